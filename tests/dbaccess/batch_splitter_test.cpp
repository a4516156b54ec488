/*
 * Checks how a script is cut into batches, on two levels. A table of single lines settles which
 * ones BatchSeparatorCount takes as a GO separator and which repeat count it reads from them.
 * Whole scripts then go through SplitScriptIntoBatches and are checked for batch text, line
 * numbers counted from 1, and repeat count. The second level is needed because a line that reads
 * GO is still plain text inside a comment, a string or a bracketed name, which the line alone
 * cannot tell.
 */
#include "dbaccess/batch_splitter.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace kestrum;

struct SeparatorCase
{
    const char *line;
    int count; // 0: not a separator
};

class BatchSeparatorLine : public ::testing::TestWithParam<SeparatorCase>
{
};

TEST_P(BatchSeparatorLine, IsRecognisedOnlyInItsOwnForms)
{
    const SeparatorCase &c = GetParam();
    EXPECT_EQ(BatchSeparatorCount(QString::fromUtf8(c.line)), c.count) << "line: \"" << c.line << "\"";
}

// GO must stand as a word of its own, so GO5, GO; and GOTO are refused, yet GO--next part passes
// because the dashes start a comment at once. Only a line comment may follow; a block comment
// makes the line ordinary text. A count of 0 is refused, and so is 99999999999, which does not fit
// a 32-bit int and must not wrap round to some other number. A trailing carriage return is
// accepted.
INSTANTIATE_TEST_SUITE_P(Lines, BatchSeparatorLine,
                         ::testing::Values(SeparatorCase{"GO", 1}, SeparatorCase{"go", 1}, SeparatorCase{"Go", 1},
                                           SeparatorCase{"  GO  ", 1}, SeparatorCase{"\tGO\t", 1},
                                           SeparatorCase{"GO\r", 1}, SeparatorCase{"GO 3", 3},
                                           SeparatorCase{"GO   12  ", 12}, SeparatorCase{"GO -- next part", 1},
                                           SeparatorCase{"GO--next part", 1}, SeparatorCase{"GO 2 -- twice", 2},
                                           SeparatorCase{"GO 2--twice", 2}, SeparatorCase{"GOTO finish", 0},
                                           SeparatorCase{"GOTO", 0}, SeparatorCase{"Goods", 0},
                                           SeparatorCase{"GO;", 0}, SeparatorCase{"GO5", 0},
                                           SeparatorCase{"GO 0", 0}, SeparatorCase{"GO x", 0},
                                           SeparatorCase{"GO 3 x", 0}, SeparatorCase{"GO /* c */", 0},
                                           SeparatorCase{"GO 99999999999", 0}, SeparatorCase{"-- GO", 0},
                                           SeparatorCase{"G O", 0}, SeparatorCase{"SELECT 1 GO", 0},
                                           SeparatorCase{"", 0}, SeparatorCase{"G", 0}));

namespace {

QStringList texts(const std::vector<TScriptBatch> &batches)
{
    QStringList list;
    for (const TScriptBatch &batch : batches)
        list << batch.Text;
    return list;
}

} // namespace

TEST(SplitScriptIntoBatches, CutsAtSeparatorLinesAndDropsTheirLineEnds)
{
    const auto batches = SplitScriptIntoBatches(QStringLiteral("CREATE TABLE a (x int)\r\nGO\r\nDROP TABLE b\r\ngo\r\n"));
    EXPECT_EQ(texts(batches), (QStringList{QStringLiteral("CREATE TABLE a (x int)"), QStringLiteral("DROP TABLE b")}));
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].FirstLine, 1);
    EXPECT_EQ(batches[1].FirstLine, 3);
}

// Several lines start with the letters GO in some case, among them the label GO_ON, where an
// underscore follows. The procedure must come back character for character, line ends included.
TEST(SplitScriptIntoBatches, KeepsAProcedureWholeThatHasGotoAndGoWordsAtLineStarts)
{
    const QString procedure = QStringLiteral(
        "CREATE PROCEDURE p AS\r\n"
        "GOTO finish\r\n"
        "Goods_Received:\r\n"
        "  SELECT 1\r\n"
        "GO_ON: -- label\r\n"
        "finish:\r\n"
        "RETURN");
    const auto batches = SplitScriptIntoBatches(QStringLiteral("DROP PROCEDURE p\r\nGO\r\n") + procedure + QStringLiteral("\r\nGO\r\n"));
    EXPECT_EQ(texts(batches), (QStringList{QStringLiteral("DROP PROCEDURE p"), procedure}));
}

TEST(SplitScriptIntoBatches, SeparatorsInsideCommentsStringsAndNamesAreText)
{
    const QString first = QStringLiteral(
        "/* a comment\n"
        "GO\n"
        "/* nested */ still comment\n"
        "GO\n"
        "*/ SELECT 'a string\n"
        "GO\n"
        "end', [a name\n"
        "GO\n"
        "] -- it's a comment, the quote does not open a string");
    const auto batches = SplitScriptIntoBatches(first + QStringLiteral("\nGO\nSELECT 2\n"));
    EXPECT_EQ(texts(batches), (QStringList{first, QStringLiteral("SELECT 2")}));
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1].FirstLine, 11);
    EXPECT_EQ(batches[0].LastLine, 9);
}

TEST(SplitScriptIntoBatches, LeavesOutBlankBatchesAndKeepsLineNumbers)
{
    const auto batches = SplitScriptIntoBatches(QStringLiteral("GO\n\n  \nGO\n\nSELECT 1\nSELECT 2\nGO 3\nGO"));
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].Text, QStringLiteral("\nSELECT 1\nSELECT 2"));
    EXPECT_EQ(batches[0].FirstLine, 5);
    EXPECT_EQ(batches[0].LastLine, 7);
    EXPECT_EQ(batches[0].RepeatCount, 3);
}

TEST(SplitScriptIntoBatches, ScriptWithoutSeparatorIsOneBatch)
{
    EXPECT_EQ(texts(SplitScriptIntoBatches(QStringLiteral("SELECT 1\r\nSELECT 2"))),
              (QStringList{QStringLiteral("SELECT 1\r\nSELECT 2")}));
    EXPECT_TRUE(SplitScriptIntoBatches(QString()).empty());
    EXPECT_TRUE(SplitScriptIntoBatches(QStringLiteral("\r\n  \r\n")).empty());
}
