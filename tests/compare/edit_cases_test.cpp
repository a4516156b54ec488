// One edit at a time to a small script, compared with the original as a user would compare an
// edited copy: each case lists every row of the result tree below the groups (object nodes
// and their sub-nodes) with its status code, so a phantom row, a lost difference or a
// difference on the wrong object shows at once. No case may report a comparison problem.
#include "compare/structure_compare.h"
#include "compare_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace kestrum;
using namespace kestrum::test;

namespace {

QString batches(std::initializer_list<const char *> statements)
{
    QString text;
    for (const char *statement : statements)
        text += QString::fromUtf8(statement) + QStringLiteral("\r\nGO\r\n");
    return text;
}

// Every object row and sub-node row as "code text", sub-nodes indented by two blanks.
QStringList rows(const TCompareResultTree &tree)
{
    QStringList lines;
    tree.Walk([&](const TCompareTreeNode &node, int level) {
        if (level < 2)
            return true;
        const QString code = node.Record() ? StatusCode(node.Record()->Status) : QStringLiteral("--");
        lines << QString((level - 2) * 2, u' ') + code + u' ' + node.Text;
        return true;
    });
    return lines;
}

struct EditCase
{
    const char *what;
    QString edited;   // the source of the comparison
    QString original; // its target
    QStringList expected;
    std::function<void(TAppOptions &)> options = {};
};

std::ostream &operator<<(std::ostream &os, const EditCase &c)
{
    return os << c.what;
}

class EditCases : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(EditCases, GiveExactlyTheseRows)
{
    const EditCase &c = GetParam();
    TAppOptions options;
    if (c.options)
        c.options(options);
    ParsedStructure source(c.edited);
    ParsedStructure target(c.original);
    EXPECT_TRUE(source.messages.isEmpty()) << source.messages.join(u'\n').toStdString();
    EXPECT_TRUE(target.messages.isEmpty()) << target.messages.join(u'\n').toStdString();
    QStringList problems;
    const TStructureComparison result =
        CompareStructures(source.structure, target.structure, options, TCompareRequest{},
                          [&](const QStringList &lines) { problems << lines; });
    EXPECT_EQ(rows(*result.Tree), c.expected);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

const char *const kFlushGuard = "if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[Flush]') and "
                                "OBJECTPROPERTY(id, N'IsProcedure') = 1)\r\ndrop procedure [dbo].[Flush]";
const char *const kFlush = "CREATE PROCEDURE dbo.Flush\r\nAS\r\nDELETE FROM CacheData";

// dbo.T with the column id, the given columns and constraints, and a statement after it.
QString table(const char *columns, const char *after = nullptr)
{
    QString text = QStringLiteral("CREATE TABLE dbo.T (id int NOT NULL") + QString::fromUtf8(columns)
                   + QStringLiteral(")\r\nGO\r\n");
    if (after)
        text += QString::fromUtf8(after) + QStringLiteral("\r\nGO\r\n");
    return text;
}

QStringList expect(std::initializer_list<const char *> lines)
{
    QStringList list;
    for (const char *line : lines)
        list << QString::fromUtf8(line);
    return list;
}

void ignoreIdentity(TAppOptions &options)
{
    options.IgnoreIdentitySeedAndIncrement = true;
}

void ignoreCollations(TAppOptions &options)
{
    options.IgnoreColumnCollations = true;
}

void compareFileGroups(TAppOptions &options)
{
    options.IncludeFileGroupsInCompare = true;
}

INSTANTIATE_TEST_SUITE_P(
    DropGuards, EditCases,
    ::testing::Values(
        EditCase{"a guarded procedure moved to another schema",
                 batches({kFlushGuard, "CREATE PROCEDURE cache.Flush\r\nAS\r\nDELETE FROM CacheData"}),
                 batches({kFlushGuard, kFlush}), expect({"S+ cache.Flush", "T- dbo.Flush"})},
        EditCase{"a guard whose CREATE was removed", batches({kFlushGuard}), batches({kFlushGuard, kFlush}),
                 expect({"T- dbo.Flush"})},
        EditCase{"a procedure guarded twice", batches({kFlushGuard, kFlushGuard, kFlush}),
                 batches({kFlushGuard, kFlush}), expect({"=  dbo.Flush"})},
        EditCase{"drops of objects neither script creates", batches({kFlushGuard, "DROP TABLE dbo.Gone"}),
                 batches({"DROP VIEW dbo.Gone", kFlushGuard}), expect({})}));

INSTANTIATE_TEST_SUITE_P(
    CheckForms, EditCases,
    ::testing::Values(
        EditCase{"IN list blanks", table(", g char(1) CONSTRAINT CK CHECK (g IN ('M', 'F'))"),
                 table(", g char(1) CONSTRAINT CK CHECK (g IN ('M','F'))"),
                 expect({"~  dbo.T", "  =  id", "  =  g", "  ~  CK"})},
        EditCase{"parenthesised operand", table(", q int CONSTRAINT CK CHECK ((q) > 0)"),
                 table(", q int CONSTRAINT CK CHECK (q > 0)"), expect({"~  dbo.T", "  =  id", "  =  q", "  ~  CK"})},
        EditCase{"the server's stored form", table(", CONSTRAINT CK CHECK (id >= 10)"),
                 table(", CONSTRAINT CK CHECK (([id]>=(10)))"), expect({"~  dbo.T", "  =  id", "  ~  CK"})},
        EditCase{"BETWEEN, LIKE with ESCAPE, IS NOT NULL",
                 table(", c varchar(9) NULL CONSTRAINT CK CHECK (c LIKE 'a!%' ESCAPE '!' AND id BETWEEN 1 AND 9 "
                       "AND c IS NOT NULL)"),
                 table(", c varchar(9) NULL CONSTRAINT CK CHECK (([c] like 'a!%' escape '!' and [id] between (1) "
                       "and (9) and [c] is not null))"),
                 expect({"~  dbo.T", "  =  id", "  =  c", "  ~  CK"})},
        EditCase{"a value of the list changed", table(", g char(1) CONSTRAINT CK CHECK (g IN ('M','X'))"),
                 table(", g char(1) CONSTRAINT CK CHECK (g IN ('M','F'))"),
                 expect({"<> dbo.T", "  =  id", "  =  g", "  <> CK"})},
        EditCase{"an unnamed check reformatted", table(", g char(1) CHECK (g IN ('M', 'F'))"),
                 table(", g char(1) CHECK ([g] IN ('M','F'))"),
                 expect({"~  dbo.T", "  =  id", "  =  g", "  ~  << unnamed >>"})},
        EditCase{"an unnamed check changed", table(", g char(1) CHECK (g IN ('M', 'X'))"),
                 table(", g char(1) CHECK ([g] IN ('M','F'))"),
                 expect({"<> dbo.T", "  =  id", "  =  g", "  <> << unnamed >>"})},
        EditCase{"a check moved from its column to the table", table(", g char(1) CONSTRAINT CK CHECK (g IN ('M','F'))"),
                 table(", g char(1), CONSTRAINT CK CHECK (g IN ('M','F'))"), expect({"=  dbo.T", "  =  id", "  =  g", "  =  CK"})},
        EditCase{"an unnamed check moved from its column to the table", table(", g char(1) CHECK (g IN ('M','F'))"),
                 table(", g char(1), CHECK (g IN ('M','F'))"),
                 expect({"=  dbo.T", "  =  id", "  =  g", "  =  << unnamed >>"})}));

INSTANTIATE_TEST_SUITE_P(
    IndexesAndProperties, EditCases,
    ::testing::Values(
        EditCase{"a filtered index's WHERE changed", table(", f int", "CREATE INDEX IX ON dbo.T (id) WHERE f = 1"),
                 table(", f int", "CREATE INDEX IX ON dbo.T (id) WHERE f = 0"),
                 expect({"<> dbo.T", "  =  id", "  =  f", "  <> IX"})},
        EditCase{"a filtered index's WHERE reformatted", table(", f int", "CREATE INDEX IX ON dbo.T (id) WHERE ([f]=(0))"),
                 table(", f int", "CREATE INDEX IX ON dbo.T (id) WHERE f = 0"),
                 expect({"~  dbo.T", "  =  id", "  =  f", "  ~  IX"})},
        EditCase{"a table's own property changed",
                 table("", "EXEC sp_addextendedproperty N'MS_Description', N'Orders', N'user', N'dbo', N'table', N'T'"),
                 table("", "EXEC sp_addextendedproperty N'MS_Description', N'Order', N'user', N'dbo', N'table', N'T'"),
                 expect({"~M dbo.T", "  =  id"})},
        EditCase{"a table's partition column changed", batches({"CREATE TABLE dbo.T (id int NOT NULL, d int) ON ps(d)"}),
                 batches({"CREATE TABLE dbo.T (id int NOT NULL, d int) ON ps(id)"}),
                 expect({"~  dbo.T", "  =  id", "  =  d"}), compareFileGroups},
        EditCase{"a table's partition column changed, filegroups not compared",
                 batches({"CREATE TABLE dbo.T (id int NOT NULL, d int) ON ps(d)"}),
                 batches({"CREATE TABLE dbo.T (id int NOT NULL, d int) ON ps(id)"}), expect({"=  dbo.T", "  =  id", "  =  d"})},
        EditCase{"an index's partition column changed",
                 table(", d int", "CREATE INDEX IX ON dbo.T (id) ON ps(d)"),
                 table(", d int", "CREATE INDEX IX ON dbo.T (id) ON ps(id)"),
                 expect({"~  dbo.T", "  =  id", "  =  d", "  ~  IX"}), compareFileGroups}));

INSTANTIATE_TEST_SUITE_P(
    IdentityAndCollation, EditCases,
    ::testing::Values(
        EditCase{"identity seed changed", batches({"CREATE TABLE dbo.T (id int IDENTITY(100,1) NOT NULL)"}),
                 batches({"CREATE TABLE dbo.T (id int IDENTITY(1,1) NOT NULL)"}), expect({"<> dbo.T", "  <> id"})},
        EditCase{"identity seed changed, ignored", batches({"CREATE TABLE dbo.T (id int IDENTITY(100,1) NOT NULL)"}),
                 batches({"CREATE TABLE dbo.T (id int IDENTITY(1,1) NOT NULL)"}), expect({"=  dbo.T", "  =  id"}),
                 ignoreIdentity},
        EditCase{"identity stated against the default", batches({"CREATE TABLE dbo.T (id int IDENTITY NOT NULL)"}),
                 batches({"CREATE TABLE dbo.T (id int IDENTITY(1,1) NOT NULL)"}), expect({"=  dbo.T", "  =  id"})},
        EditCase{"collation changed", table(", n varchar(9) COLLATE Latin1_General_CS_AS"),
                 table(", n varchar(9) COLLATE Latin1_General_CI_AS"), expect({"<> dbo.T", "  =  id", "  <> n"})},
        EditCase{"collation changed, ignored", table(", n varchar(9) COLLATE Latin1_General_CS_AS"),
                 table(", n varchar(9) COLLATE Latin1_General_CI_AS"), expect({"=  dbo.T", "  =  id", "  =  n"}),
                 ignoreCollations},
        EditCase{"collation added, no database default", table(", n varchar(9) COLLATE Latin1_General_CI_AS"),
                 table(", n varchar(9)"), expect({"<> dbo.T", "  =  id", "  <> n"})},
        EditCase{"collation added, the database default",
                 table(", n varchar(9) COLLATE Latin1_General_CI_AS"),
                 QStringLiteral("CREATE DATABASE Shop COLLATE Latin1_General_CI_AS\r\nGO\r\n") + table(", n varchar(9)"),
                 expect({"=  dbo.T", "  =  id", "  =  n"})},
        EditCase{"collation added, not the database default",
                 table(", n varchar(9) COLLATE Latin1_General_CS_AS"),
                 QStringLiteral("ALTER DATABASE CURRENT COLLATE Latin1_General_CI_AS\r\nGO\r\n") + table(", n varchar(9)"),
                 expect({"<> dbo.T", "  =  id", "  <> n"})},
        EditCase{"both unstated, database defaults differ",
                 QStringLiteral("CREATE DATABASE Shop COLLATE Latin1_General_CS_AS\r\nGO\r\n") + table(", n varchar(9)"),
                 QStringLiteral("CREATE DATABASE Shop COLLATE Latin1_General_CI_AS\r\nGO\r\n") + table(", n varchar(9)"),
                 expect({"=  dbo.T", "  =  id", "  =  n"})},
        EditCase{"COLLATE DATABASE_DEFAULT against none", table(", n varchar(9) COLLATE DATABASE_DEFAULT"),
                 table(", n varchar(9)"), expect({"=  dbo.T", "  =  id", "  =  n"})},
        EditCase{"collation added, ignored", table(", n varchar(9) COLLATE Latin1_General_CI_AS"),
                 table(", n varchar(9)"), expect({"=  dbo.T", "  =  id", "  =  n"}), ignoreCollations}));

TEST(EditCaseDescriptions, NameBothValues)
{
    ParsedStructure source(batches({"CREATE TABLE dbo.T (id int IDENTITY(100,5) NOT NULL, n varchar(9) COLLATE "
                                    "Latin1_General_CS_AS)"}));
    ParsedStructure target(batches({"CREATE TABLE dbo.T (id int IDENTITY NOT NULL, n varchar(9))"}));
    const TStructureComparison result =
        CompareStructures(source.structure, target.structure, TAppOptions{}, TCompareRequest{});
    const TCompareTreeNode *table = result.Tree->Group(TCompareNodeType::Tables)->Child(0);
    ASSERT_EQ(table->ChildCount(), 2);
    EXPECT_EQ(table->Child(0)->Description(),
              QStringLiteral("Identity seed and increment are (100,5) in source script and (1,1) in target script"));
    EXPECT_EQ(table->Child(1)->Description(),
              QStringLiteral("Field collation is \"Latin1_General_CS_AS\" in source script and \"(database default)\" in "
                             "target script"));
}

} // namespace
