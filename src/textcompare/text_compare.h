#pragma once

#include "compare_block.h"
#include "line_result.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace kestrum {

// Anchor level codes of a collected line and their ranks; a mark only replaces a lower rank.
namespace anchor_level {
constexpr std::uint8_t NotMatched = 0;
constexpr std::uint8_t SourceOnly = 1;
constexpr std::uint8_t OneNeighbour = 2;   // unique line with exactly one identical neighbour
constexpr std::uint8_t Weak = 3;           // 2 to 5 identical neighbours
constexpr std::uint8_t Reserved = 4;
constexpr std::uint8_t Strong = 5;         // 6 or more identical neighbours
constexpr std::uint8_t WeakNeighbour = 6;
constexpr std::uint8_t StrongNeighbour = 7;
} // namespace anchor_level

// Rank of a level code; EQFInternalError for a code that is none.
int GetStatusLevel(std::uint8_t level);

// What the comparison knows about one collected line.
struct TQFLineInfoObject
{
    int LineNumber = -1;           // zero-based line number in its file
    std::uint8_t Level = 0;        // anchor level code
    int Counterpart = -1;          // index of the matched line in the other working list
    std::uint8_t Used = 0;         // 2 once a row was made for the line
};

// The lines of one side from the first difference on: the line numbered n sits at n - A.
struct TQFWorkingLine
{
    QString Text;
    TQFLineInfoObject Info;
};
using TQFWorkingLines = std::vector<TQFWorkingLine>;

// Compares two text files line by line and fills rows (empty on entry) with one row per line
// pair, moved text shown on both sides. File errors propagate (EInOutError).
void CompareTextFiles(const QString &sourceFileName, const QString &targetFileName, TQFLineResultList &rows,
                      bool ignoreTrailingWhitespace);

// The same comparison on lines already read.
void CompareTexts(const QStringList &sourceLines, const QStringList &targetLines, TQFLineResultList &rows,
                  bool ignoreTrailingWhitespace);

// The lines of a text file as the comparison reads them: a final line end leaves an empty
// last line, an empty file has none.
QStringList ReadComparisonLines(const QString &fileName);

// The stages, open for tests.
namespace textcompare_stages {

// Marks the anchors of the two working lists (levels and counterparts).
void FindAnchors(TQFWorkingLines &source, TQFWorkingLines &target);

// Rows for the source lines with an anchor level, in source order.
void AddAnchoredRows(TQFWorkingLines &source, TQFWorkingLines &target,
                     std::vector<std::unique_ptr<TQFCompareLineResult>> &rows);

// Turns the leading equal rows followed by the anchored rows into the final rows and blocks.
void BuildFinalLineResults(const TQFWorkingLines &source, const TQFWorkingLines &target,
                           std::vector<std::unique_ptr<TQFCompareLineResult>> anchoredRows, TQFLineResultList &rows,
                           int leadingCount, TQFBlockResultList &blocks);

// Re-describes stretches where a short equal block is crossed by longer moved blocks.
void OptimizeMovedBlocks(TQFLineResultList &rows, TQFBlockResultList &blocks);

} // namespace textcompare_stages

// Comparison set: the lines between two anchors that still have to be placed.
struct TQFComparisonSetLine
{
    int SetIndex = -1;
    int LineNumber = -1;
    int PartnerIndex = -1;
    int PartnerLine = -1;
    QString Text;
    std::uint8_t MatchType = 0; // 0 unpaired, 1 similar, 2 similarity exactly 1.0
};

struct TQFComparisonSet
{
    std::vector<TQFComparisonSetLine> Source;
    std::vector<TQFComparisonSetLine> Target;
    void Clear()
    {
        Source.clear();
        Target.clear();
    }
    int MinCount() const { return int(std::min(Source.size(), Target.size())); }
};

// Pairs similar lines of a set (forward with a short look-ahead, else backward from the end).
void PairComparisonSet(TQFComparisonSet &set);

// True when the inclusive ranges share a value; the shared range in overlapFirst/Last.
bool RangesOverlap(int aFirst, int aLast, int bFirst, int bLast, int &overlapFirst, int &overlapLast);

} // namespace kestrum
