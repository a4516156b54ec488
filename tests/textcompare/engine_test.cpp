#include "compare_support.h"
#include "textcompare/line_similarity.h"
#include "textcompare/moved_blocks.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace kestrum::test {
namespace {

using Status = TQFCompareLineStatus;

TEST(TrailingWhitespace, EqualOnlyWithTheOption)
{
    const QStringList source{QStringLiteral("select 1"), QStringLiteral("from t  "), QStringLiteral("go")};
    const QStringList target{QStringLiteral("select 1"), QStringLiteral("from t\t"), QStringLiteral("go")};
    TQFLineResultList ignoring;
    CompareTexts(source, target, ignoring, true);
    EXPECT_EQ(Describe(ignoring), "=select 1 select 1|=from t from t|=go go");

    TQFLineResultList strict;
    CompareTexts(source, target, strict, false);
    ASSERT_EQ(strict.Count(), 3);
    EXPECT_EQ(strict.Get(1)->Status, Status::clsChanged);
    EXPECT_EQ(strict.Get(1)->SourceText, QStringLiteral("from t  "));
}

// Lines that differ only in one non-Latin character are different lines in every stage: the
// anchors find the right partner although an 8-bit code page would make both lines "x?".
TEST(Unicode, LinesDifferingInOneNonLatinCharacterStayApart)
{
    const QString a = QStringLiteral("name = N'\u4e2d'");
    const QString b = QStringLiteral("name = N'\u6587'");
    const QStringList source{QStringLiteral("create table t ("), a, QStringLiteral("x int"), b,
                             QStringLiteral("y int"), QStringLiteral(")")};
    const QStringList target{QStringLiteral("create table t ("), b, QStringLiteral("y int"), a,
                             QStringLiteral("x int"), QStringLiteral(")")};
    TQFLineResultList rows;
    CompareTexts(source, target, rows, false);
    for (int r = 0; r < rows.Count(); ++r) {
        const TQFCompareLineResult *row = rows.Get(r);
        if (row->Status == Status::clsEqual) {
            EXPECT_EQ(row->SourceText, row->TargetText);
        }
    }
    // Both pairs are anchored (unique with one identical neighbour): one side shown equal, the
    // other as moved, never a line paired with its look-alike.
    int equalA = 0;
    for (int r = 0; r < rows.Count(); ++r)
        if (rows.Get(r)->Status == Status::clsEqual && rows.Get(r)->SourceText == a)
            ++equalA;
    int moved = 0;
    for (int r = 0; r < rows.Count(); ++r)
        if (IsMovedStatus(rows.Get(r)->Status))
            ++moved;
    EXPECT_EQ(moved, 4);
    EXPECT_LE(equalA, 1);

    TQFLineResultList direct;
    CompareTexts(QStringList{a}, QStringList{b}, direct, false);
    ASSERT_EQ(direct.Count(), 1);
    EXPECT_EQ(direct.Get(0)->Status, Status::clsChanged);
}

TEST(Files, LastRowWithBothTextsEmptyIsDropped)
{
    ScratchDir dir;
    const QString source = dir.write(QStringLiteral("s.sql"), "a\r\nb\r\n");
    const QString target = dir.write(QStringLiteral("t.sql"), "a\r\nc\r\n");
    TQFLineResultList rows;
    CompareTextFiles(source, target, rows, false);
    EXPECT_EQ(Describe(rows), "=a a|-b |+ c");
}

TEST(Files, EmptyFileHasNoLines)
{
    ScratchDir dir;
    const QString source = dir.write(QStringLiteral("s.sql"), "");
    const QString target = dir.write(QStringLiteral("t.sql"), "x\r\ny");
    TQFLineResultList rows;
    CompareTextFiles(source, target, rows, false);
    EXPECT_EQ(Describe(rows), "+ x|+ y");
}

TEST(Files, Utf16AgainstAnsi)
{
    ScratchDir dir;
    const QString source = dir.write(QStringLiteral("s.sql"), utf16File(QStringLiteral("a\r\n\u00e9t\u00e9\r\nz")));
    const QString target = dir.write(QStringLiteral("t.sql"), QByteArray("a\r\n\xe9t\xe9\r\nz"));
    TQFLineResultList rows;
    CompareTextFiles(source, target, rows, false);
    ASSERT_EQ(rows.Count(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(rows.Get(r)->Status, Status::clsEqual);
}

TEST(Files, MissingFileRaises)
{
    TQFLineResultList rows;
    EXPECT_THROW(CompareTextFiles(QStringLiteral("/nonexistent/a.sql"), QStringLiteral("/nonexistent/b.sql"), rows,
                                  false),
                 EQFException);
}

struct LevelCase
{
    const char *name;
    const char *source;
    const char *target;
    std::vector<int> sourceLevels;
};

class AnchorLevels : public ::testing::TestWithParam<LevelCase>
{
};

TQFWorkingLines working(const QStringList &lines)
{
    TQFWorkingLines out;
    for (int n = 0; n < lines.size(); ++n)
        out.push_back(TQFWorkingLine{lines[n], TQFLineInfoObject{n, 0, -1, 0}});
    return out;
}

TEST_P(AnchorLevels, MarksAsDocumented)
{
    TQFWorkingLines source = working(Lines(GetParam().source));
    TQFWorkingLines target = working(Lines(GetParam().target));
    textcompare_stages::FindAnchors(source, target);
    std::vector<int> levels;
    for (const auto &line : source)
        levels.push_back(line.Info.Level);
    EXPECT_EQ(levels, GetParam().sourceLevels);
}

const LevelCase kLevels[] = {
    // Unique, but no identical neighbour: not trusted.
    {"NoNeighbour", "p u q", "r u s", {0, 0, 0}},
    // One identical neighbour: code 2, its neighbour 6.
    {"OneNeighbour", "x u v", "y u v", {0, 2, 6}},
    // Six identical neighbours: code 5, neighbours 7 (the first of a run of unique lines in
    // text order is the anchor).
    {"SixNeighbours", "a b c d e f g z", "a b c d e f g y", {5, 7, 7, 7, 7, 7, 7, 0}},
    // A line repeated in one text is never an anchor, wherever its copies sort.
    {"DuplicatedInOneText", "p zz q", "r zz zz s", {0, 0, 0}},
    // ... also when its copies sort after the last entry of the other text.
    {"DuplicatedAfterTheOtherTextsLastEntry", "zz b", "zz b zz b", {0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Table, AnchorLevels, ::testing::ValuesIn(kLevels),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AnchorLevels, UnexpectedCodeRaises)
{
    EXPECT_THROW(GetStatusLevel(8), EQFInternalError);
    EXPECT_EQ(GetStatusLevel(5), 7);
    EXPECT_EQ(GetStatusLevel(6), 3);
}

TEST(LineSimilarity, DocumentedValues)
{
    TQFSimilarityKind kind;
    EXPECT_DOUBLE_EQ(LineSimilarity(u"abc", u"abc", kind), 1.0);
    EXPECT_EQ(kind, TQFSimilarityKind::Identical);
    EXPECT_DOUBLE_EQ(LineSimilarity(u"abc", u"abcd", kind), 1.5);
    EXPECT_EQ(kind, TQFSimilarityKind::ExtraMiddle);
    EXPECT_DOUBLE_EQ(LineSimilarity(u"ab", u"ba", kind), 0.0);
    EXPECT_EQ(kind, TQFSimilarityKind::DifferentMiddle);
    // A transposed pair with no identical neighbour matches nothing.
    EXPECT_DOUBLE_EQ(CharacterMatchRatio(u"xy", u"yx"), 0.0);
    // Unique characters with neighbours: all of the first text matched.
    EXPECT_DOUBLE_EQ(CharacterMatchRatio(u"abcd", u"cdab"), 1.0);
    // Non-Latin characters are compared as themselves.
    EXPECT_LT(LineSimilarity(u"\u4e2d", u"\u6587"), 0.5);
}

TEST(CommonAffixes, SuffixNeverReachesIntoThePrefix)
{
    int prefix = -1;
    int suffix = -1;
    CommonAffixes(u"abcXYde", u"abcZde", prefix, suffix);
    EXPECT_EQ(prefix, 3);
    EXPECT_EQ(suffix, 2);
    CommonAffixes(u"aaa", u"aaaa", prefix, suffix);
    EXPECT_EQ(prefix, 3);
    EXPECT_EQ(suffix, 0);
    CommonAffixes(u"", u"x", prefix, suffix);
    EXPECT_EQ(prefix + suffix, 0);
}

TEST(Blocks, RowIndexEqualToTheSizeIsRejected)
{
    TQFLineResultList rows;
    for (int k = 0; k < 3; ++k) {
        auto row = std::make_unique<TQFCompareLineResult>();
        row->SourceLine = k;
        rows.Add(std::move(row));
    }
    TQFCompareResultBlock block;
    block.BlockType = Status::clsDeleted;
    block.SourceFirst = 0;
    block.SourceLast = 1;
    block.FirstSourceRow = rows.Get(0);
    block.LastSourceRow = rows.Get(1);
    EXPECT_EQ(block.SourceRow(1), rows.Get(1));
    EXPECT_THROW(block.SourceRow(2), ERangeError);
    EXPECT_THROW(block.SourceRow(-1), ERangeError);
    EXPECT_THROW(block.TargetRow(0), ERangeError);
    TQFCompareResultBlock empty;
    EXPECT_THROW(empty.Size(), EQFInvalidCompareBlock);
    block.BlockType = TQFCompareLineStatus::clsNone;
    EXPECT_THROW(block.FirstPosition(), EQFNotImplemented);
}

TEST(Blocks, CutFrontAndBack)
{
    TQFLineResultList rows;
    for (int k = 0; k < 5; ++k) {
        auto row = std::make_unique<TQFCompareLineResult>();
        row->TargetLine = 10 + k;
        rows.Add(std::move(row));
    }
    TQFCompareResultBlock block;
    block.BlockType = Status::clsInserted;
    block.TargetFirst = 10;
    block.TargetLast = 14;
    block.FirstTargetRow = rows.Get(0);
    block.LastTargetRow = rows.Get(4);
    auto front = block.CutFront(2);
    ASSERT_TRUE(front);
    EXPECT_EQ(front->TargetLast, 11);
    EXPECT_EQ(front->LastTargetRow, rows.Get(1));
    EXPECT_EQ(block.TargetFirst, 12);
    EXPECT_EQ(block.FirstTargetRow, rows.Get(2));
    auto back = block.CutBack(1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->TargetFirst, 14);
    EXPECT_EQ(block.TargetLast, 13);
    EXPECT_EQ(block.LastTargetRow, rows.Get(3));
    EXPECT_FALSE(block.CutFront(2));
}

TEST(RowList, LinesBetweenAndOffsets)
{
    TQFLineResultList rows;
    for (int k = 0; k < 4; ++k)
        rows.AddNew();
    EXPECT_EQ(rows.LinesBetween(rows.Get(1), rows.Get(3)), 3);
    EXPECT_THROW(rows.LinesBetween(nullptr, rows.Get(3)), EQFInvalidCall);
    EXPECT_THROW(rows.LinesBetween(nullptr, nullptr), EQFInvalidCall);
    EXPECT_EQ(rows.OffsetOf(rows.Get(1), 2), rows.Get(3));
    EXPECT_EQ(rows.OffsetOf(nullptr, 2), nullptr);
    int index = 2;
    EXPECT_EQ(rows.NextRow(index), rows.Get(3));
    EXPECT_EQ(rows.NextRow(index), nullptr);
}

TEST(MovedBlocks, CostsOfTheShortEqualBlock)
{
    // Source E1 E2 M1..M5 against target M1..M5 E1 E2, analysed before the rebuild.
    const QStringList source = Lines("E1 E2 M1 M2 M3 M4 M5");
    const QStringList target = Lines("M1 M2 M3 M4 M5 E1 E2");
    TQFWorkingLines s = working(source);
    TQFWorkingLines t = working(target);
    textcompare_stages::FindAnchors(s, t);
    std::vector<std::unique_ptr<TQFCompareLineResult>> anchored;
    textcompare_stages::AddAnchoredRows(s, t, anchored);
    TQFLineResultList rows;
    TQFBlockResultList blocks;
    textcompare_stages::BuildFinalLineResults(s, t, std::move(anchored), rows, 0, blocks);
    EXPECT_EQ(Describe(rows), "u M1|u M2|u M3|u M4|u M5|=E1 E1|=E2 E2|UM1 |UM2 |UM3 |UM4 |UM5 ");
    const std::vector<TQFEqualBlockInfo> infos = AnalyseMovedBlocks(rows, blocks);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].MovedLines, 5);
    EXPECT_EQ(infos[0].Before, 0);
    EXPECT_EQ(infos[0].After, 0);
    EXPECT_EQ(infos[0].KeepCost, 12);
    EXPECT_EQ(infos[0].RearrangeCost, 9);
    EXPECT_DOUBLE_EQ(infos[0].Ratio, 0.75);
    EXPECT_EQ(infos[0].State, TQFEqualBlockState::Rearrange);
}

TEST(MovedBlocks, EqualBlockNotCrossedKeepsRatioOne)
{
    TQFLineResultList rows;
    CompareTexts(Lines("a b c x y"), Lines("a b c x z"), rows, false);
    TQFLineResultList again;
    TQFBlockResultList blocks;
    TQFWorkingLines s = working(Lines("p a b q"));
    TQFWorkingLines t = working(Lines("r a b s"));
    textcompare_stages::FindAnchors(s, t);
    std::vector<std::unique_ptr<TQFCompareLineResult>> anchored;
    textcompare_stages::AddAnchoredRows(s, t, anchored);
    textcompare_stages::BuildFinalLineResults(s, t, std::move(anchored), again, 0, blocks);
    const std::vector<TQFEqualBlockInfo> infos = AnalyseMovedBlocks(again, blocks);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_DOUBLE_EQ(infos[0].Ratio, 1.0);
    EXPECT_NE(infos[0].State, TQFEqualBlockState::Rearrange);
}

TEST(RangesOverlap, SharedRangeAndChecks)
{
    int first = 0;
    int last = 0;
    EXPECT_TRUE(RangesOverlap(1, 5, 4, 9, first, last));
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 5);
    EXPECT_FALSE(RangesOverlap(1, 3, 4, 9, first, last));
    EXPECT_THROW(RangesOverlap(3, 1, 4, 9, first, last), EQFInternalError);
    EXPECT_THROW(RangesOverlap(1, 3, 9, 4, first, last), EQFInternalError);
}

} // namespace
} // namespace kestrum::test
