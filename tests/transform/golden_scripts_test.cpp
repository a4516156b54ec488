// Fixture pairs: each folder under fixtures/ holds source.sql, target.sql and the expected full
// change script expected.sql (written on the first run, or with KESTRUM_UPDATE_GOLDEN=1).
#include "transform_support.h"

#include <QDir>
#include <QSaveFile>
#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

struct GoldenCase
{
    const char *folder;
    TMSSQLVersionCode version;
    // Statements of the change script that the target refuses, as the read-back finds them.
    std::vector<const char *> refused = {};
};

class GoldenScripts : public ::testing::TestWithParam<GoldenCase>
{
};

QString fixture(const QString &folder, const char *file)
{
    return QStringLiteral(KESTRUM_FIXTURES "/") + folder + QLatin1Char('/') + QLatin1String(file);
}

} // namespace

TEST_P(GoldenScripts, FullScriptMatchesGoldenAndReadsBackClean)
{
    const GoldenCase c = GetParam();
    const QString folder = QString::fromLatin1(c.folder);
    TransformFixture f(fixture(folder, "source.sql"), fixture(folder, "target.sql"), TSQLScripter(c.version));
    ASSERT_TRUE(f.messages.isEmpty()) << f.messages.join(u'\n').toStdString();
    const QString script = f.fullScript();
    const QString expectedFile = fixture(folder, "expected.sql");
    if (!QFile::exists(expectedFile) || qEnvironmentVariableIsSet("KESTRUM_UPDATE_GOLDEN")) {
        QSaveFile out(expectedFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(script.toUtf8());
        ASSERT_TRUE(out.commit());
    }
    EXPECT_EQ(script.toStdString(), readFileText(expectedFile).toStdString());
    const TReadBackCheck check = f.readBackEverything(script);
    QStringList refused;
    for (const char *line : c.refused)
        refused << QString::fromUtf8(line);
    EXPECT_TRUE(check.Failure.isEmpty()) << check.Failure.toStdString();
    EXPECT_EQ(check.StillDiffering.join(u'\n').toStdString(), "");
    EXPECT_EQ(check.Refused.join(u'\n').toStdString(), refused.join(u'\n').toStdString());
    // The check sees what is left undone.
    EXPECT_FALSE(f.readBackEverything(QString()).StillDiffering.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenScripts,
                         ::testing::Values(GoldenCase{"routines", TMSSQLVersionCode::sv2000},
                                           // The changed type Items.phone uses is renamed, replaced, the
                                           // table re-created on the new one, and the old type dropped.
                                           GoldenCase{"bound", TMSSQLVersionCode::sv2000},
                                           // The same on SQL Server 6.5, whose procedures take names
                                           // without brackets or quotes.
                                           GoldenCase{"bound_sv65", TMSSQLVersionCode::sv65},
                                           // Changed types the target's keys, indexes, computed columns and
                                           // routines use, with their bound rules and defaults.
                                           GoldenCase{"udt_keys", TMSSQLVersionCode::sv2005},
                                           GoldenCase{"udt_bound", TMSSQLVersionCode::sv2000},
                                           GoldenCase{"udt_sv65", TMSSQLVersionCode::sv65},
                                           GoldenCase{"bindings_replaced", TMSSQLVersionCode::sv2000},
                                           // A schema and a role that hold objects or members change owner;
                                           // an XML schema collection typed columns use changes.
                                           GoldenCase{"schema_owner", TMSSQLVersionCode::sv2005},
                                           GoldenCase{"xml_collection", TMSSQLVersionCode::sv2005},
                                           GoldenCase{"code_objects", TMSSQLVersionCode::sv2005},
                                           GoldenCase{"role_members", TMSSQLVersionCode::sv2005},
                                           GoldenCase{"server2005", TMSSQLVersionCode::sv2005},
                                           GoldenCase{"names", TMSSQLVersionCode::sv2005},
                                           // A changed table type procedure and function parameters use:
                                           // the routines dropped, the type dropped and created, the
                                           // routines created again.
                                           GoldenCase{"table_type", TMSSQLVersionCode::sv2005},
                                           // A changed alias type a table type's column uses: the table
                                           // type and its routines are made again on the new type.
                                           GoldenCase{"udt_table_type", TMSSQLVersionCode::sv2005}),
                         [](const auto &info) { return std::string(info.param.folder); });


// The script of a changed type's, schema's or XML schema collection's node alone (and of its
// category) moves what uses the object as the full script does: the objects it changes and
// every object that was equal read back as the source has them, and the server refuses nothing.
TEST(FoundationNodeScripts, NodeAloneMovesWhatUsesTheObject)
{
    struct Case
    {
        const char *folder;
        TMSSQLVersionCode version;
        TCompareNodeType group;
    };
    const Case cases[] = {
        {"udt_keys", TMSSQLVersionCode::sv2005, TCompareNodeType::UDTs},
        {"udt_bound", TMSSQLVersionCode::sv2000, TCompareNodeType::UDTs},
        {"udt_sv65", TMSSQLVersionCode::sv65, TCompareNodeType::UDTs},
        {"table_type", TMSSQLVersionCode::sv2005, TCompareNodeType::UDTs},
        {"udt_table_type", TMSSQLVersionCode::sv2005, TCompareNodeType::UDTs},
        {"xml_collection", TMSSQLVersionCode::sv2005, TCompareNodeType::XmlSchemaCollections},
        {"schema_owner", TMSSQLVersionCode::sv2005, TCompareNodeType::Schemas},
        {"schema_owner", TMSSQLVersionCode::sv2005, TCompareNodeType::Roles},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString name = QString::fromLatin1(c.folder);
        TransformFixture f(fixture(name, "source.sql"), fixture(name, "target.sql"), TSQLScripter(c.version));
        ASSERT_TRUE(f.messages.isEmpty()) << f.messages.join(u'\n').toStdString();
        const TCompareTreeNode *group = nullptr;
        const TCompareTreeNode &root = f.comparison.Tree->Root();
        for (int i = 0; i < root.ChildCount(); ++i)
            if (root.Child(i)->Record() && root.Child(i)->Record()->NodeType == c.group)
                group = root.Child(i);
        ASSERT_NE(group, nullptr);
        const TCompareTreeNode *changed = nullptr;
        for (int i = 0; i < group->ChildCount(); ++i)
            if (group->Child(i)->Record() && group->Child(i)->Record()->Status != TItemEqualStatus::Equal)
                changed = group->Child(i);
        ASSERT_NE(changed, nullptr);
        for (const TCompareTreeNode *node : {changed, group}) {
            const QString script = f.script(node);
            SCOPED_TRACE(script.toStdString());
            EXPECT_FALSE(script.isEmpty());
            const TReadBackCheck check = f.readBackWithUnchanged(node, script);
            EXPECT_TRUE(check.IsClean()) << check.ReportLines().join(u'\n').toStdString();
        }
        EXPECT_TRUE(f.warnings.isEmpty()) << f.warnings.join(u'\n').toStdString();
    }
}

// A table type cannot be dropped while a routine's READONLY parameter uses it: its script drops
// those routines first, and only the type's own routines are re-created.
TEST(TypeNodeScripts, TableTypeGoesBetweenItsRoutinesDropsAndCreations)
{
    const QString folder = QStringLiteral("table_type");
    TransformFixture f(fixture(folder, "source.sql"), fixture(folder, "target.sql"), TSQLScripter::Sql2005());
    const TReadBackCheck bare = f.readBackEverything(QStringLiteral("DROP TYPE [dbo].[OrderLines]\r\nGO\r\n"));
    EXPECT_EQ(bare.Refused.size(), 1) << bare.ReportLines().join(u'\n').toStdString();
    const TCompareTreeNode *types = f.comparison.Tree->Group(TCompareNodeType::UDTs);
    ASSERT_NE(types, nullptr);
    const TCompareTreeNode *lines = nullptr;
    for (int i = 0; i < types->ChildCount(); ++i)
        if (types->Child(i)->Text == QStringLiteral("dbo.OrderLines"))
            lines = types->Child(i);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->Record()->Status, TItemEqualStatus::Different);
    const QString script = f.script(lines);
    const qsizetype dropProcedure = script.indexOf(QStringLiteral("DROP PROCEDURE [dbo].[AddLines]"));
    const qsizetype dropType = script.indexOf(QStringLiteral("DROP TYPE [dbo].[OrderLines]"));
    const qsizetype createType = script.indexOf(QStringLiteral("CREATE TYPE dbo.OrderLines"));
    const qsizetype createProcedure = script.indexOf(QStringLiteral("CREATE PROCEDURE dbo.AddLines"));
    EXPECT_TRUE(dropProcedure >= 0 && dropProcedure < dropType && dropType < createType && createType < createProcedure)
        << script.toStdString();
    EXPECT_FALSE(script.contains(QStringLiteral("TagCount"))) << script.toStdString();
}

// The rows of the moved tables convert to the new base type: a narrower one may cut them.
TEST(TypeNodeScripts, NarrowerTypeWarnsOfTheConversion)
{
    const QString keys = QStringLiteral("udt_keys");
    for (const bool narrower : {false, true}) {
        const QString source = fixture(keys, narrower ? "target.sql" : "source.sql");
        const QString target = fixture(keys, narrower ? "source.sql" : "target.sql");
        TransformFixture f(source, target, TSQLScripter::Sql2005());
        TQFSQLStatements statements;
        bool warning = false;
        GetChangeScriptForNode(&f.comparison.Tree->Root(), f.context(), statements, warning);
        EXPECT_EQ(warning, narrower);
        TTransformContext discarding = f.context();
        discarding.Options.DoNotPreserveData = true;
        GetChangeScriptForNode(&f.comparison.Tree->Root(), discarding, statements, warning);
        EXPECT_FALSE(warning);
    }
}

// A category's script takes each changed default or rule in turn; a column or type bound to two
// of them in the target is unbound once, before the first, so that no later unbind takes off a
// binding the script has just made.
TEST(GoldenScripts, CategoryScriptUnbindsEachColumnAndTypeOnce)
{
    TransformFixture f(fixture(QStringLiteral("bindings_replaced"), "source.sql"),
                       fixture(QStringLiteral("bindings_replaced"), "target.sql"), TSQLScripter(TMSSQLVersionCode::sv2000));
    for (const auto &[group, procedure] : {std::pair{TCompareNodeType::Rules, QStringLiteral("SP_UNBINDRULE")},
                                           std::pair{TCompareNodeType::Defaults, QStringLiteral("SP_UNBINDEFAULT")}}) {
        const TCompareTreeNode *node = f.comparison.Tree->Group(group);
        ASSERT_NE(node, nullptr);
        const QString script = f.script(node);
        SCOPED_TRACE(script.toStdString());
        EXPECT_EQ(script.count(QStringLiteral("EXEC %1 '[Orders].[qty]'").arg(procedure)), 1);
        EXPECT_EQ(script.count(QStringLiteral("EXEC %1 '[Code]'").arg(procedure)), 1);
        const TReadBackCheck check = f.readBack(node, script);
        EXPECT_TRUE(check.IsClean()) << check.ReportLines().join(u'\n').toStdString();
    }
}

// One numbered procedure's own script drops its group and creates every member again: the
// server drops the group only as a whole.
TEST(GoldenScripts, NumberedProcedureScriptRebuildsItsGroup)
{
    TransformFixture f(fixture(QStringLiteral("code_objects"), "source.sql"),
                       fixture(QStringLiteral("code_objects"), "target.sql"), TSQLScripter::Sql2005());
    const TCompareTreeNode *procedures = f.comparison.Tree->Group(TCompareNodeType::StoredProcedures);
    ASSERT_NE(procedures, nullptr);
    const TCompareTreeNode *member = nullptr;
    for (int i = 0; i < procedures->ChildCount(); ++i)
        if (procedures->Child(i)->Text.endsWith(QStringLiteral("Grp;2")))
            member = procedures->Child(i);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(f.script(member).toStdString(), "DROP PROCEDURE [dbo].[Grp]\r\nGO\r\n"
                                              "CREATE PROCEDURE dbo.Grp;1 AS SELECT 1\r\nGO\r\n"
                                              "CREATE PROCEDURE dbo.Grp;2 AS SELECT 22\r\nGO\r\n");
}

// A function a check constraint calls is dropped only once the constraint is gone, in its own
// script and its category's as in the full script; the constraint comes back after it.
TEST(GoldenScripts, FunctionScriptTakesTheCheckThatCallsItAroundIt)
{
    TransformFixture f(fixture(QStringLiteral("code_objects"), "source.sql"),
                       fixture(QStringLiteral("code_objects"), "target.sql"), TSQLScripter::Sql2005());
    const TCompareTreeNode *functions = f.comparison.Tree->Group(TCompareNodeType::Functions);
    ASSERT_NE(functions, nullptr);
    ASSERT_EQ(functions->ChildCount(), 1);
    const std::string expected = "ALTER TABLE [dbo].[Checked] DROP CONSTRAINT [CK_Checked]\r\nGO\r\n"
                                 "DROP FUNCTION [dbo].[fCheck]\r\nGO\r\n"
                                 "CREATE FUNCTION dbo.fCheck (@v int) RETURNS bit WITH SCHEMABINDING AS BEGIN RETURN 0 END\r\nGO\r\n"
                                 "ALTER TABLE [dbo].[Checked] ADD CONSTRAINT [CK_Checked] CHECK (dbo.fCheck(v) = 1)\r\nGO\r\n";
    EXPECT_EQ(f.script(functions->Child(0)).toStdString(), expected);
    EXPECT_EQ(f.script(functions).toStdString(), expected);
}

// DROP VIEW takes the view's INSTEAD OF trigger along: the view's own script creates the
// unchanged trigger again after the view.
TEST(GoldenScripts, ViewScriptCreatesItsTriggerAgain)
{
    TransformFixture f(fixture(QStringLiteral("code_objects"), "source.sql"),
                       fixture(QStringLiteral("code_objects"), "target.sql"), TSQLScripter::Sql2005());
    const TCompareTreeNode *views = f.comparison.Tree->Group(TCompareNodeType::Views);
    ASSERT_NE(views, nullptr);
    const TCompareTreeNode *view = nullptr;
    for (int i = 0; i < views->ChildCount(); ++i)
        if (views->Child(i)->Text.endsWith(QStringLiteral("vRows")))
            view = views->Child(i);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(f.script(view).toStdString(),
              "DROP VIEW [dbo].[vRows]\r\nGO\r\n"
              "CREATE VIEW dbo.vRows AS SELECT id, 1 AS one FROM dbo.Rows\r\nGO\r\n"
              "CREATE TRIGGER dbo.trRows ON dbo.vRows INSTEAD OF INSERT AS INSERT INTO dbo.Rows (id) SELECT id FROM inserted\r\nGO\r\n");
}
