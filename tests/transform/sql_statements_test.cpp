/*
 * Checks how statement lists group SQL text into batches and turn them into a script. Add extends
 * the open batch, while AddAsBatch gives a statement a batch of its own, so the order of calls
 * decides where separators fall. The tests build small lists, then compare the rendered text,
 * counts and kinds after inserting, copying, filtering, formatting and clearing.
 */
#include "transform/sql_statements.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {
constexpr auto kCreate = TSQLStatementKind::skCreateObject;
constexpr auto kDrop = TSQLStatementKind::skDropObject;
constexpr auto kSet = TSQLStatementKind::skSetOption;
constexpr auto kSub = TSQLStatementKind::skCreateSubObject;

// Visible one-line marks replace the line ends, so an expected string shows each boundary: ";"
// between statements of a batch, "|GO|" after every batch, the last included.
QString script(const TQFSQLStatements &s)
{
    return s.GetScriptText(QStringLiteral("|GO|"), QStringLiteral(";"));
}
} // namespace

TEST(SQLStatements, BatchesSeparateTheScript)
{
    TQFSQLStatements s;
    s.Add("a", kCreate);
    s.Add("b", kCreate);
    s.AddAsBatch("c", kDrop);
    s.AddAsBatch("", kDrop); // nothing
    // The batch of "c" is already closed, so "d" starts a third one; the empty text before it adds
    // none.
    s.Add("d", kSub);
    EXPECT_EQ(script(s), "a;b|GO|c|GO|d|GO|");
    EXPECT_EQ(s.BatchCount(), 3);
    EXPECT_EQ(s.ScriptText(), "a\r\nb\r\nGO\r\nc\r\nGO\r\nd\r\nGO\r\n");
}

TEST(SQLStatements, AddStatementsKeepsBatchesAndOpensGroups)
{
    TQFSQLStatements inner;
    inner.AddAsBatch("x", kCreate);
    inner.AddAsBatch("y", kCreate);
    TQFSQLSimpleStatements plain;
    plain.Add("p1", kSub);
    plain.Add("p2", kSub);

    TQFSQLStatements s;
    s.Add("a", kCreate);
    s.AddStatements(inner);
    s.AddStatements(plain);
    s.Add("z", kCreate);
    EXPECT_EQ(script(s), "a|GO|x|GO|y|GO|p1;p2|GO|z|GO|");
    // Groups are counted apart from batches: the script above has five batches but four groups.
    EXPECT_EQ(s.GroupCount(), 4);
}

TEST(SQLStatements, InsertStatementsMovesExistingBatches)
{
    TQFSQLStatements s;
    s.AddAsBatch("b", kCreate);
    s.Add("c", kCreate);
    TQFSQLStatements front;
    front.AddAsBatch("a1", kDrop);
    front.AddAsBatch("a2", kDrop);
    s.InsertStatements(front);
    // Each insertion goes to the very front, so the one made last comes first in the script.
    s.InsertStatement("first", kSet);
    EXPECT_EQ(script(s), "first|GO|a1|GO|a2|GO|b|GO|c|GO|");
    EXPECT_EQ(s.Kind(0), kSet);
    EXPECT_EQ(s.Kind(1), kDrop);
    // "c" came from a plain Add and its batch is still open after the insertions, so "d" joins it.
    s.Add("d", kCreate);
    EXPECT_EQ(script(s), "first|GO|a1|GO|a2|GO|b|GO|c;d|GO|");
}

TEST(SQLStatements, CopyDropStatementsKeepsOnlyDropKinds)
{
    TQFSQLStatements source;
    source.Add("SET X", kSet);
    source.Add("CREATE", kCreate);
    source.NewBatch();
    source.Add("DROP", kDrop);
    source.Add("ALTER", TSQLStatementKind::skAddColumn);
    TQFSQLStatements drops;
    drops.CopyDropStatements(source);
    // The SET statement is kept along with the drop, and the batch break between them survives.
    EXPECT_EQ(script(drops), "SET X|GO|DROP|GO|");
    // The list must be empty before the call; here it already holds two statements.
    EXPECT_THROW(drops.CopyDropStatements(source), EQFInvalidState);
    TQFSQLStatements empty;
    TQFSQLStatements none;
    none.CopyDropStatements(empty);
    EXPECT_EQ(none.Count(), 0);
}

TEST(SQLStatements, AppendToLastAndEmptyChecks)
{
    TQFSQLStatements s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_THROW(s.AppendToLast("x"), EQFInvalidForEmptyList);
    s.Add("", kCreate);
    // An entry without text still leaves the list empty, yet it gives AppendToLast something to
    // extend.
    EXPECT_TRUE(s.IsEmpty());
    s.AppendToLast("abc");
    EXPECT_FALSE(s.IsEmpty());
    EXPECT_EQ(s.Text(0), "abc");
    EXPECT_FALSE(s.ContainsWideChars());
    s.Add(QString::fromUtf8("\xc3\xa9"), kCreate); // é fits in 8 bits
    EXPECT_FALSE(s.ContainsWideChars());
    s.Add(QString::fromUtf8("\xe2\x82\xac"), kCreate); // the euro sign does not
    EXPECT_TRUE(s.ContainsWideChars());
}

TEST(SQLStatements, SplitAddFormatFromAndJoin)
{
    TQFSQLSimpleStatements lines;
    lines.SplitAdd("CREATE TABLE %s|  (a int)|", "|", kCreate);
    // The text after the final "|" counts as a third, empty line.
    EXPECT_EQ(lines.Count(), 3);
    TQFSQLSimpleStatements named;
    named.FormatFrom(lines, "[dbo].[T]", TSQLStatementKind::skCreateTempTable);
    EXPECT_EQ(named.Text(0), "CREATE TABLE [dbo].[T]");
    EXPECT_EQ(named.Kind(2), TSQLStatementKind::skCreateTempTable);
    EXPECT_EQ(named.JoinText(",", false), "CREATE TABLE [dbo].[T],  (a int),");
    // With true a separator also follows the last line, which is empty here, hence the two commas
    // at the end.
    EXPECT_EQ(named.JoinText(",", true), "CREATE TABLE [dbo].[T],  (a int),,");
}

TEST(SQLStatements, ClearedListStartsAFreshBatch)
{
    TQFSQLStatements s;
    s.AddAsBatch("old", kCreate);
    s.Clear();
    // Clear must also forget that "old" closed its batch.
    s.Add("a", kCreate);
    s.Add("b", kCreate);
    EXPECT_EQ(script(s), "a;b|GO|");
    TQFSQLStatements copy;
    copy.Assign(s);
    EXPECT_EQ(script(copy), "a;b|GO|");
}
