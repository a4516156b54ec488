/*
 * Compares two texts line by line and turns the outcome into rows that pair source and target
 * lines. Equal lines at the start and the end are split off first, so the later stages work on the
 * differing middle alone. There, lines unique to both sides become anchors together with their
 * equal neighbours, and the anchored rows feed the building of the final rows and blocks. The
 * stages share two working lists, in which FindAnchors leaves the levels and counterparts that
 * AddAnchoredRows reads, so their order is fixed.
 */
#include "text_compare.h"

#include "foundation/text_file.h"

#include <QHash>

#include <algorithm>

namespace kestrum {

// The codes are not in rank order, so two marks must be compared through this function and not by
// value: code 6 has rank 3 and yields to code 3 with rank 4. A new level code needs a case here,
// or marking a line with it throws.
int GetStatusLevel(std::uint8_t level)
{
    switch (level) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 6: return 3;
    case 3: return 4;
    case 4: return 5;
    case 7: return 6;
    case 5: return 7;
    default:
        throw EQFInternalError(QStringLiteral("GetStatusLevel: Unexpected value (%1)").arg(int(level)));
    }
}

QStringList ReadComparisonLines(const QString &fileName)
{
    TQFTextFile file(fileName);
    QStringList lines;
    file.OpenRead();
    try {
        QString line;
        while (!file.EndOfFile()) {
            file.ReadLine(line);
            lines.append(line);
        }
        // A file with nothing in it has no lines (the reader returns one empty line for it).
        if (lines.size() == 1 && lines.first().isEmpty() && file.LastLineEnd() == LineEnd::None)
            lines.clear();
    } catch (...) {
        file.Close();
        throw;
    }
    file.Close();
    return lines;
}

void CompareTextFiles(const QString &sourceFileName, const QString &targetFileName, TQFLineResultList &rows,
                      bool ignoreTrailingWhitespace)
{
    const QStringList source = ReadComparisonLines(sourceFileName);
    const QStringList target = ReadComparisonLines(targetFileName);
    CompareTexts(source, target, rows, ignoreTrailingWhitespace);
}

namespace {

// Cuts trailing code units up to 0x20, so tabs and other control characters go as well as spaces,
// while a no-break space (0xA0) stays.
QString rightTrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() <= 0x20)
        --end;
    return end == text.size() ? text : text.left(end);
}

std::unique_ptr<TQFCompareLineResult> equalRow(const QString &sourceText, int sourceLine, const QString &targetText,
                                               int targetLine)
{
    auto row = std::make_unique<TQFCompareLineResult>();
    row->SourceText = sourceText;
    row->TargetText = targetText;
    row->SourceLine = sourceLine;
    row->TargetLine = targetLine;
    row->Status = TQFCompareLineStatus::clsEqual;
    return row;
}

} // namespace

namespace textcompare_stages {

void FindAnchors(TQFWorkingLines &source, TQFWorkingLines &target)
{
    // Lines that occur exactly once in each text, found by hashing the wide (UTF-16) texts.
    // The candidates are processed in source order, which is deterministic.
    struct Occurrences
    {
        int sourceCount = 0;
        int targetCount = 0;
        int targetIndex = -1;
    };
    // The keys are views into the Text of the source lines and own no characters, so those strings
    // must stay unchanged while the table is in use.
    QHash<QStringView, Occurrences> occurrences;
    occurrences.reserve(qsizetype(source.size() + target.size()));
    for (const TQFWorkingLine &line : source)
        ++occurrences[QStringView(line.Text)].sourceCount;
    for (size_t t = 0; t < target.size(); ++t) {
        auto found = occurrences.find(QStringView(target[t].Text));
        if (found == occurrences.end())
            continue;
        // Keeps the first position; it is read further down just when targetCount ended at 1,
        // where it is the sole one.
        if (found->targetCount++ == 0)
            found->targetIndex = int(t);
    }
    struct Pair
    {
        int source;
        int target;
    };
    std::vector<Pair> candidates;
    for (size_t s = 0; s < source.size(); ++s) {
        const Occurrences found = occurrences.value(QStringView(source[s].Text));
        if (found.sourceCount == 1 && found.targetCount == 1)
            candidates.push_back(Pair{int(s), found.targetIndex});
    }

    const int sourceCount = int(source.size());
    const int targetCount = int(target.size());
    auto mark = [&](int s, int t, std::uint8_t level) {
        TQFLineInfoObject &sourceInfo = source[size_t(s)].Info;
        TQFLineInfoObject &targetInfo = target[size_t(t)].Info;
        if (GetStatusLevel(level) > GetStatusLevel(sourceInfo.Level)) {
            sourceInfo.Level = level;
            sourceInfo.Counterpart = t;
        }
        if (GetStatusLevel(level) > GetStatusLevel(targetInfo.Level)) {
            targetInfo.Level = level;
            targetInfo.Counterpart = s;
        }
    };
    for (const Pair &pair : candidates) {
        const int s = pair.source;
        const int t = pair.target;
        // A candidate already claimed as a neighbour of an earlier anchor is done. In a run of ten
        // equal unique lines the first claims the other nine, so the run yields one anchor.
        if (source[size_t(s)].Info.Level != 0 || target[size_t(t)].Info.Level != 0)
            continue;
        // Neighbours need not be unique, just equal and still unmarked on both sides, so a run
        // ends at a line an earlier anchor claimed.
        auto neighbourMatches = [&](int si, int ti) {
            return si >= 0 && ti >= 0 && si < sourceCount && ti < targetCount
                && source[size_t(si)].Info.Level == 0 && target[size_t(ti)].Info.Level == 0
                && source[size_t(si)].Text == target[size_t(ti)].Text;
        };
        int before = 0;
        while (neighbourMatches(s - before - 1, t - before - 1))
            ++before;
        int after = 0;
        while (neighbourMatches(s + after + 1, t + after + 1))
            ++after;
        const int count = before + after;
        if (count == 0)
            continue;
        std::uint8_t anchorCode = anchor_level::OneNeighbour;
        std::uint8_t neighbourCode = anchor_level::WeakNeighbour;
        // With 2 equal lines before and 4 after, count is 6: the anchor gets code 5 and its
        // neighbours code 7. A count of 3 gives codes 3 and 6, a count of 1 gives codes 2 and 6.
        if (count >= 6) {
            anchorCode = anchor_level::Strong;
            neighbourCode = anchor_level::StrongNeighbour;
        } else if (count >= 2) {
            anchorCode = anchor_level::Weak;
        }
        for (int k = before; k >= 1; --k)
            mark(s - k, t - k, neighbourCode);
        mark(s, t, anchorCode);
        for (int k = 1; k <= after; ++k)
            mark(s + k, t + k, neighbourCode);
    }
}

void AddAnchoredRows(TQFWorkingLines &source, TQFWorkingLines &target,
                     std::vector<std::unique_ptr<TQFCompareLineResult>> &rows)
{
    for (TQFWorkingLine &line : source) {
        if (line.Info.Level == 0)
            continue;
        auto row = std::make_unique<TQFCompareLineResult>();
        row->SourceText = line.Text;
        row->SourceLine = line.Info.LineNumber;
        // Counterpart is an index into the target list, not a line number; the two differ by the
        // number of leading equal lines.
        if (line.Info.Counterpart >= 0) {
            TQFWorkingLine &other = target[size_t(line.Info.Counterpart)];
            row->TargetText = other.Text;
            row->TargetLine = other.Info.LineNumber;
            other.Info.Used = 2;
        }
        row->Status = line.Info.Level == anchor_level::SourceOnly ? TQFCompareLineStatus::clsDeleted
                                                                  : TQFCompareLineStatus::clsEqual;
        line.Info.Used = 2;
        rows.push_back(std::move(row));
    }
}

} // namespace textcompare_stages

void CompareTexts(const QStringList &sourceLines, const QStringList &targetLines, TQFLineResultList &rows,
                  bool ignoreTrailingWhitespace)
{
    using namespace textcompare_stages;
    std::vector<std::unique_ptr<TQFCompareLineResult>> pending;
    TQFWorkingLines source;
    TQFWorkingLines target;

    // Stage 1: leading equal lines become rows at once; from the first difference on, each side
    // collects its lines.
    const int sourceCount = int(sourceLines.size());
    const int targetCount = int(targetLines.size());
    auto lineText = [&](const QStringList &lines, int index) {
        return ignoreTrailingWhitespace ? rightTrimmed(lines[index]) : lines[index];
    };
    int leading = 0;
    while (leading < sourceCount && leading < targetCount) {
        const QString sourceText = lineText(sourceLines, leading);
        const QString targetText = lineText(targetLines, leading);
        if (sourceText != targetText)
            break;
        pending.push_back(equalRow(sourceText, leading, targetText, leading));
        ++leading;
    }
    source.reserve(size_t(std::max(0, sourceCount - leading)));
    for (int n = leading; n < sourceCount; ++n)
        source.push_back(TQFWorkingLine{lineText(sourceLines, n), TQFLineInfoObject{n, 0, -1, 0}});
    target.reserve(size_t(std::max(0, targetCount - leading)));
    for (int n = leading; n < targetCount; ++n)
        target.push_back(TQFWorkingLine{lineText(targetLines, n), TQFLineInfoObject{n, 0, -1, 0}});

    // Stage 1b: trailing equal lines are kept aside and appended at the end.
    std::vector<std::unique_ptr<TQFCompareLineResult>> trailing;
    // Taking lines off the back leaves the other indexes unchanged. The leading lines are already
    // out of both lists, so no line is counted at both ends: for a source of a, a and a target of
    // a, the target line goes to the leading part.
    while (!source.empty() && !target.empty() && source.back().Text == target.back().Text) {
        trailing.push_back(equalRow(source.back().Text, source.back().Info.LineNumber, target.back().Text,
                                    target.back().Info.LineNumber));
        source.pop_back();
        target.pop_back();
    }

    // Stage 2: anchors, and a row for every anchored source line.
    FindAnchors(source, target);
    AddAnchoredRows(source, target, pending);

    // Stage 3 and 4: final rows and blocks, then moved blocks re-described where shorter.
    TQFBlockResultList blocks;
    BuildFinalLineResults(source, target, std::move(pending), rows, leading, blocks);
    OptimizeMovedBlocks(rows, blocks);

    // The list was filled from the last line upwards, so it is walked backwards to restore file
    // order.
    for (auto it = trailing.rbegin(); it != trailing.rend(); ++it)
        rows.Add(std::move(*it));
    // When both texts finish with a line end, the reader gives each an empty last line; that pair
    // would show as a blank row and is removed.
    if (TQFCompareLineResult *last = rows.Last(); last && last->SourceText.isEmpty() && last->TargetText.isEmpty())
        rows.Delete(rows.Count() - 1);
}

// Both ends belong to a range: 3 to 8 and 6 to 10 share 6 to 8. For 1 to 2 and 5 to 6 the outputs
// become 5 and 2 and the result is false, so read them just when the result is true.
bool RangesOverlap(int aFirst, int aLast, int bFirst, int bLast, int &overlapFirst, int &overlapLast)
{
    if (aFirst > aLast)
        throw EQFInternalError(QStringLiteral("Range1Start > Range1End!"));
    if (bFirst > bLast)
        throw EQFInternalError(QStringLiteral("Range2Start > Range2End!"));
    overlapFirst = std::max(aFirst, bFirst);
    overlapLast = std::min(aLast, bLast);
    return overlapFirst <= overlapLast;
}

} // namespace kestrum
