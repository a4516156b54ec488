// Random edits and block moves applied to real scripts: whatever the comparison makes of them,
// every line of each text appears in exactly one row of its side, in file order, with its text,
// and rows shown equal hold equal texts.
#include "compare_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <random>

namespace kestrum::test {
namespace {

// Gives an empty list when the script is not there; the tests take that as the sign to skip.
QStringList corpusLines(const QString &relative)
{
    const QString path = QStringLiteral(KESTRUM_CORPUS "/") + relative;
    if (!QFileInfo::exists(path))
        return {};
    return ReadComparisonLines(path);
}

// Applies edits: changed lines, deleted lines, inserted lines and moved blocks.
QStringList edited(QStringList lines, std::mt19937 &random, int edits)
{
    // Gives a number from 0 to bound - 1, and 0 for an empty range, which would otherwise be a
    // division by zero.
    auto pick = [&](int bound) { return bound <= 0 ? 0 : int(random() % unsigned(bound)); };
    for (int e = 0; e < edits && !lines.isEmpty(); ++e) {
        // Of the ten values, 0 to 2 change a line, 3 and 4 delete one, 5 and 6 insert one, and 7
        // to 9 move a block.
        const int kind = pick(10);
        const int at = pick(int(lines.size()));
        if (kind < 3) {
            QString line = lines[at];
            line.insert(pick(int(line.size()) + 1), QLatin1Char(char('a' + pick(26))));
            lines[at] = line;
        } else if (kind < 5) {
            lines.removeAt(at);
        } else if (kind < 7) {
            // A new line, or a copy of one elsewhere (repeated lines are never anchors).
            lines.insert(at, pick(2) ? lines[pick(int(lines.size()))] : QStringLiteral("-- note %1").arg(e));
        } else {
            // The block ends at the last line at the latest: with 100 lines and at = 90 the bound
            // is 10, so the length is 1 to 10.
            const int length = 1 + pick(std::min(40, int(lines.size()) - at));
            QStringList block = lines.mid(at, length);
            lines.remove(at, length);
            // Picked after the block is taken out, so the position fits the shortened list; the +
            // 1 allows appending at the end. The block may also land where it was, which changes
            // nothing.
            const int to = pick(int(lines.size()) + 1);
            for (int k = 0; k < block.size(); ++k)
                lines.insert(to + k, block[k]);
        }
    }
    return lines;
}

// Walks the rows once with a counter for each side that holds the line number due next. A lost,
// repeated or misplaced line breaks the match at its row. The ASSERT macros leave only this
// function, so a caller that goes on afterwards has to ask for the failure itself.
void checkRows(const QStringList &source, const QStringList &target, const TQFLineResultList &rows)
{
    int nextSource = 0;
    int nextTarget = 0;
    for (int r = 0; r < rows.Count(); ++r) {
        const TQFCompareLineResult *row = rows.Get(r);
        ASSERT_NE(row->Status, TQFCompareLineStatus::clsUnknown) << "row " << r;
        if (HasSourceSide(row->Status)) {
            ASSERT_EQ(row->SourceLine, nextSource) << "row " << r;
            ASSERT_EQ(row->SourceText, source[row->SourceLine]) << "row " << r;
            ++nextSource;
        }
        if (HasTargetSide(row->Status)) {
            ASSERT_EQ(row->TargetLine, nextTarget) << "row " << r;
            ASSERT_EQ(row->TargetText, target[row->TargetLine]) << "row " << r;
            ++nextTarget;
        }
        if (row->Status == TQFCompareLineStatus::clsEqual) {
            ASSERT_EQ(row->SourceText, row->TargetText) << "row " << r;
        }
    }
    // Only an empty last line of a side may be left out (the closing row with no text).
    auto complete = [](int placed, const QStringList &lines) {
        // With ten lines of which the last is empty, nine or ten placed lines pass; if the last
        // has text, only ten do. For an empty list the first comparison already holds, so last()
        // is not reached.
        return placed == lines.size() || (placed == lines.size() - 1 && lines.last().isEmpty());
    };
    EXPECT_TRUE(complete(nextSource, source)) << nextSource << " of " << source.size();
    EXPECT_TRUE(complete(nextTarget, target)) << nextTarget << " of " << target.size();
}

struct CorpusScript
{
    const char *path;
    // Number of random excerpts of the script that are edited and compared.
    int windows;
};

class RandomEdits : public ::testing::TestWithParam<CorpusScript>
{
};

TEST_P(RandomEdits, EveryLineInOneRowOfItsSide)
{
    const QStringList lines = corpusLines(QString::fromUtf8(GetParam().path));
    if (lines.isEmpty())
        GTEST_SKIP() << "corpus script not found";
    // A fixed seed, so that a failing window comes up again when the test is repeated.
    std::mt19937 random(20);
    for (int w = 0; w < GetParam().windows; ++w) {
        // An excerpt has 50 to 1549 lines, or the whole script if that is shorter.
        const int length = std::min(int(lines.size()), 50 + int(random() % 1500));
        // The length never exceeds the script, so the divisor is at least 1; an excerpt of the
        // full length starts at 0.
        const int start = int(random() % unsigned(lines.size() - length + 1));
        const QStringList source = lines.mid(start, length);
        const QStringList target = edited(source, random, 1 + int(random() % 30));
        TQFLineResultList rows;
        CompareTexts(source, target, rows, false);
        SCOPED_TRACE(::testing::Message() << "window " << w << " from line " << start);
        checkRows(source, target, rows);
        // Stops at the first bad window; without this the loop would run on and bury its message
        // under later ones.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

const CorpusScript kScripts[] = {
    {"2-tool-generated/olahallengren_MaintenanceSolution.sql", 40},
    {"1-sample-databases/mssqlsamples_adventureworks_instawdb_2025.sql", 30},
    {"2-tool-generated/blogengine_MSSQLSetup2.0.0.0_2008.sql", 20},
    {"1-sample-databases/mssqlsamples_inmemory_CustomerOrders_utf16.sql", 10},
};

INSTANTIATE_TEST_SUITE_P(Corpus, RandomEdits, ::testing::ValuesIn(kScripts), [](const auto &info) {
    QString name = QFileInfo(QString::fromUtf8(info.param.path)).baseName();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QString());
    return name.toStdString();
});

TEST(RandomEdits, WholeScriptWithManyMoves)
{
    const QStringList source = corpusLines(QStringLiteral("2-tool-generated/olahallengren_MaintenanceSolution.sql"));
    if (source.isEmpty())
        GTEST_SKIP() << "corpus script not found";
    std::mt19937 random(7);
    // About three in ten edits are block moves, so some 120 of them cross and overlap in one text.
    const QStringList target = edited(source, random, 400);
    TQFLineResultList rows;
    CompareTexts(source, target, rows, false);
    checkRows(source, target, rows);
}

} // namespace
} // namespace kestrum::test
