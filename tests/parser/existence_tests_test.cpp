// The IF wrappers of SQL Server 7.0/2000 and 2005+ scripts: what each form leaves in the
// structure, what a malformed one reports, and that no wrapper can stall the reader.
#include "wrapper_support.h"

#include "model/defaults.h"
#include "model/fulltext_catalog.h"
#include "model/sql_index.h"
#include "model/sql_table.h"
#include "model/db_constraint.h"

using namespace kestrum;
using namespace kestrum::test;
using namespace kestrum::test::wrappers;

namespace {

QString fixture(const char *name)
{
    return fixturePath(KESTRUM_FIXTURES, QStringLiteral("wrappers/") + QString::fromUtf8(name));
}

} // namespace

TEST(ExistenceTests, Sql2000ScriptReadsEveryWrappedStatement)
{
    const Script s = Script::File(fixture("sql2000_style.sql"));
    EXPECT_EQ(lines(s.messages), "");
    EXPECT_EQ(lines(s.operations()), lines({"Drop Function dbo.OrderCount", "Drop Procedure dbo.GetOrder",
                                            "Drop Table dbo.Lines", "Drop Table dbo.Orders", "Drop UDT OrderNo",
                                            "Create UDT OrderNo", "Create Table dbo.Orders", "Create Table dbo.Lines",
                                            "Create Procedure dbo.GetOrder", "Create Function dbo.OrderCount"}));
    EXPECT_EQ(lines(s.unsupported()), lines({"User Account: clerk", "User Account: reporter", "Add User: clerk",
                                             "Add Group: Auditors", "Grant Access: guest"}));
    EXPECT_EQ(s.structure.UnknownCount(), 0);

    TQFSQLTable *orders = s.structure.TableByBareName(u"Orders");
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(orders->FieldByName(QStringLiteral("Placed")), nullptr);
    EXPECT_EQ(orders->FieldByName(QStringLiteral("Placed"))->DefaultName(), QStringLiteral("DF_Orders_Placed"));
    EXPECT_NE(orders->ConstraintByName(QStringLiteral("IX_Orders_Placed")), nullptr);
    TQFSQLTable *lines_ = s.structure.TableByBareName(u"Lines");
    ASSERT_NE(lines_, nullptr);
    EXPECT_NE(lines_->ConstraintByName(QStringLiteral("FK_Lines_Orders")), nullptr);
    EXPECT_EQ(orders->Properties.Count(), 1);
    EXPECT_EQ(s.structure.FullTextState, TFullTextState::Enabled);
    EXPECT_EQ(s.structure.PendingCount(), 0);
}

TEST(ExistenceTests, Sql2005ScriptReadsEveryWrappedStatement)
{
    const Script s = Script::File(fixture("sql2005_style.sql"));
    EXPECT_EQ(lines(s.messages), "");
    EXPECT_EQ(lines(s.operations()),
              lines({"Drop Trigger dbo.trg_Orders", "Drop View dbo.vOrders", "Drop Procedure dbo.GetOrder",
                     "Drop Table dbo.Orders", "Drop XMLSchemaCollection dbo.OrderNotes", "Drop UDT dbo.OrderNo",
                     "Drop Role Auditors", "Drop Schema shop", "Create Role Auditors", "Create User clerk",
                     "Create Schema shop", "Create UDT dbo.OrderNo", "Create XMLSchemaCollection dbo.OrderNotes",
                     "Create Table dbo.Orders", "Create Table dbo.Lines", "Create Procedure dbo.GetOrder",
                     "Create View dbo.vOrders", "Create Trigger dbo.trg_Orders"}));
    EXPECT_EQ(s.structure.UnknownCount(), 0);

    TQFSQLTable *orders = s.structure.TableByBareName(u"Orders");
    TQFSQLTable *lines_ = s.structure.TableByBareName(u"Lines");
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(lines_, nullptr);
    ASSERT_NE(orders->FieldByName(QStringLiteral("Placed")), nullptr);
    EXPECT_EQ(orders->FieldByName(QStringLiteral("Placed"))->DefaultName(), QStringLiteral("DF_Orders_Placed"));
    EXPECT_NE(lines_->ConstraintByName(QStringLiteral("FK_Lines_Orders")), nullptr);
    EXPECT_NE(lines_->ConstraintByName(QStringLiteral("CK_Lines_Qty")), nullptr);
    EXPECT_NE(orders->ConstraintByName(QStringLiteral("IX_Orders_Placed")), nullptr);
    EXPECT_EQ(orders->IndexCount(), 1); // the full-text index
    EXPECT_EQ(orders->Properties.Count(), 1);
    EXPECT_EQ(s.structure.FullTextCatalogs.Count(), 1);
    EXPECT_EQ(s.structure.FullTextState, TFullTextState::Enabled);
    // The XML comment inside the collection is data: it survives whole.
    ASSERT_EQ(s.structure.XmlSchemaCollections.Count(), 1);
    EXPECT_TRUE(s.structure.XmlSchemaCollections.At(0)->SchemaText.contains(QStringLiteral("<!-- a note -- of any length -->")));
    EXPECT_EQ(s.structure.StoredProcs.Count(), 1);
    EXPECT_EQ(s.structure.Views.Count(), 1);
    EXPECT_EQ(s.structure.Triggers.Count(), 1);
}

// One wrapper each, with what it must leave behind.
struct WrapperCase
{
    const char *title;
    const char *sql;
    const char *operations; // "\n"-joined operation lines
};

class WrapperForms : public ::testing::TestWithParam<WrapperCase>
{
};

TEST_P(WrapperForms, RecordTheWrappedStatementQuietly)
{
    const WrapperCase &c = GetParam();
    const Script s{QByteArray(c.sql)};
    EXPECT_EQ(lines(s.messages), "") << c.title;
    EXPECT_EQ(lines(s.operations()), c.operations) << c.title;
    EXPECT_EQ(s.structure.UnknownCount(), 0) << c.title;
}

INSTANTIATE_TEST_SUITE_P(
    BothEras, WrapperForms,
    ::testing::Values(
        WrapperCase{"sysobjects with sysstat",
                    "if exists (select * from sysobjects where id = object_id('dbo.Sales by Year') and sysstat & 0xf = 4)\n"
                    "\tdrop procedure \"dbo\".\"Sales by Year\"\nGO\n",
                    "Drop Procedure dbo.Sales by Year"},
        WrapperCase{"OBJECT_ID with a type", "IF OBJECT_ID(N'dbo.t', N'U') IS NOT NULL DROP TABLE dbo.t\nGO\n",
                    "Drop Table dbo.t"},
        WrapperCase{"OBJECT_ID IS NULL guards a create",
                    "IF OBJECT_ID('dbo.t', 'U') IS NULL CREATE TABLE dbo.t (a int)\nGO\n", "Create Table dbo.t"},
        WrapperCase{"sys.objects by type and name, a single statement",
                    "IF NOT EXISTS(SELECT * FROM sys.objects WHERE type = N'U' AND name = N't')\n"
                    "CREATE TABLE [policy].[t]([a] [int] NULL)\nGO\n",
                    "Create Table policy.t"},
        WrapperCase{"sys.objects BEGIN ... END", 
                    "IF NOT EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[T]') AND type in (N'U'))\n"
                    "BEGIN\nCREATE TABLE [dbo].[T]([a] [int] NULL)\nEND\nGO\n",
                    "Create Table dbo.T"},
        WrapperCase{"SELECT 1 and EXEC of a string",
                    "IF NOT EXISTS (SELECT 1 FROM sys.schemas WHERE name = 'OnDisk') EXEC ('CREATE SCHEMA OnDisk AUTHORIZATION dbo')\nGO\n",
                    "Create Schema OnDisk"},
        WrapperCase{"an unknown condition before a CREATE",
                    "IF NOT EXISTS (SELECT TOP 1 1 FROM sys.tables WHERE name = N'T')\nCREATE TABLE T (a int)\nGO\n",
                    "Create Table T"},
        WrapperCase{"an unknown condition before no schema",
                    "IF NOT EXISTS (SELECT TOP 1 1 FROM sys.databases WHERE name = N'Shop')\nBEGIN\nPRINT 'x'\n"
                    "CREATE DATABASE Shop\nEND\nGO\n",
                    ""},
        WrapperCase{"nested test inside a positive test",
                    "IF EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'a'))\n"
                    "IF EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'b')) DROP VIEW b\nGO\n",
                    "Drop View b"},
        WrapperCase{"positive test with several drops in a block",
                    "IF EXISTS (SELECT 1 FROM sys.views WHERE name = N'v')\nBEGIN\n  PRINT 'dropping';\n"
                    "  DROP VIEW dbo.v;\n  DROP TABLE dbo.t\nEND\nGO\n",
                    "Drop View dbo.v\nDrop Table dbo.t"},
        WrapperCase{"positive test before calls that change no schema",
                    "if exists (select * from dbo.sysusers where name = N'clerk' and uid < 16382)\n"
                    "EXEC dbo.sp_revokedbaccess N'clerk'\nGO\n"
                    "IF EXISTS (SELECT * FROM sys.databases WHERE name = N'Shop')\nBEGIN\n"
                    "ALTER DATABASE [Shop] SET OFFLINE WITH ROLLBACK IMMEDIATE;\nEND\nGO\n",
                    ""},
        WrapperCase{"a tab between the keywords",
                    "IF\tEXISTS\t(SELECT\t*\tFROM\tsys.objects\tWHERE\tobject_id\t=\tOBJECT_ID(N't'))\tDROP\tTABLE\tt\nGO\n"
                    "IF\tNOT\tEXISTS\t(SELECT\t*\tFROM\tsys.schemas\tWHERE\tname\t=\tN's')\tEXEC\tsys.sp_executesql\t"
                    "N'CREATE SCHEMA s'\nGO\n",
                    "Drop Table t\nCreate Schema s"}));

TEST(ExistenceTests, PositiveTestWithAnotherColumnListIsReportedButItsDropStillRead)
{
    const Script s("IF EXISTS (SELECT name FROM sys.objects WHERE name = N't') DROP TABLE t\nGO\n");
    EXPECT_EQ(lines(s.bare), lines({"Parse Error: \"Expected SELECT \"*\" or \"1\" at this point.  Encountered \"name\"\""}));
    EXPECT_EQ(lines(s.operations()), "Drop Table t");
}

TEST(ExistenceTests, MalformedTestsAreReportedAndKeptAsUnknown)
{
    struct Case
    {
        const char *sql;
        const char *message;
    };
    const Case cases[] = {
        {"IF FOO\nGO\n", "Parse Error: \"IF \"EXISTS\"/\"NOT\"/\"(\" EXPECTED, \"FOO\" FOUND INSTEAD.\""},
        {"IF NOT EXISTS (SELECT * FROM sys.widgets WHERE name = N'x')\nCREATE TABLE x (a int)\nGO\n",
         "Parse Error: \"IF NOT EXISTS (SELECT * FROM sys. \"schemas\"/\"types\"/\"objects\"/\"indexes\"/\"check_constraints\"/"
         "\"xml_schema_collections\"/\"foreign_keys\"/\"database_principals\"/\"fulltext_indexes\" EXPECTED, \"widgets\" FOUND INSTEAD.\""},
        {"IF NOT EXISTS (SELECT * FROM dbo.sysfiles WHERE name = N'x')\nCREATE TABLE x (a int)\nGO\n",
         "Parse Error: \"IF NOT EXISTS (SELECT * FROM dbo. \"sysindexes\"/\"sysobjects\"/\"systypes\" EXPECTED, \"sysfiles\" FOUND INSTEAD.\""},
        {"IF NOT EXISTS (SELECT * FROM sys.schemas WHERE name = N's' CREATE SCHEMA s\nGO\n",
         "Parse Error: \"IF NOT EXISTS (SELECT * FROM sys.schemas WHERE name = N'...' \")\" EXPECTED, \"CREATE\" FOUND INSTEAD.\""},
        {"IF NOT EXISTS (SELECT * FROM sys.schemas WHERE name = N's') PRINT 's'\nGO\n",
         "Parse Error: \"IF NOT EXISTS (...) BEGIN \"CREATE\"/\"EXEC\"/\"EXECUTE\"/\"ALTER\" EXPECTED, \"PRINT\" FOUND INSTEAD.\""},
        {"IF NOT EXISTS (SELECT * FROM ::fn_listextendedproperty(N'MS_Description', N'user', N'dbo', N'table', N't'))\n"
         "EXEC sp_addextendedproperty N'MS_Description', N'x'\nGO\n",
         "Parse Error: \"IF NOT EXISTS (SELECT * FROM ::fn_listextendedproperty ( <7 params> ) EXPECTED, \"5\" FOUND INSTEAD.\""},
        {"IF fulltextserviceproperty(N'IsFulltextInstalled') = 1 PRINT 'x'\nGO\n",
         "Parse Error: \"IF fulltextserviceproperty(N'IsFulltextInstalled') = 1 \"EXEC(UTE)\" expected, \"PRINT\" found instead.\""},
        {"IF OBJECT_ID(N't', N'U') IS NOT 1 DROP TABLE t\nGO\n",
         "Parse Error: \"IF OBJECT_ID(<object name>, <object type>) IS NOT \"NULL\" EXPECTED, BUT \"1\" FOUND INSTEAD\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const Script s{QByteArray(c.sql)};
        EXPECT_EQ(lines(s.bare), c.message);
        EXPECT_EQ(s.structure.OperationCount(), 0);
        EXPECT_EQ(s.structure.UnknownCount(), 1);
    }
}

TEST(ExistenceTests, ParentObjectOfAViewThatHasNoneIsAWarning)
{
    const Script s("CREATE TABLE t (a int)\nGO\n"
                   "IF NOT EXISTS (SELECT * FROM sys.views WHERE object_id = OBJECT_ID(N'v') AND parent_object_id = OBJECT_ID(N't'))\n"
                   "EXEC sp_executesql N'CREATE VIEW v AS SELECT 1 AS a'\nGO\n"
                   "IF NOT EXISTS (SELECT * FROM sys.check_constraints WHERE object_id = OBJECT_ID(N'c') AND parent_object_id = OBJECT_ID(N't'))\n"
                   "ALTER TABLE t ADD CONSTRAINT c CHECK (a > 0)\nGO\n");
    EXPECT_EQ(lines(s.bare), "Parse Warning: \"parent_object_id ENCOUNTERED FOR views (N't')\"");
    EXPECT_EQ(lines(s.operations()), lines({"Create Table t", "Create View v"}));
}

TEST(ExistenceTests, MessagesOfPositiveTestsNameTheFault)
{
    struct Case
    {
        const char *sql;
        const char *message;
    };
    const Case cases[] = {
        {"if exists (select * from dbo.sysobjects where id = object_id(N'f') and OBJECTPROPERTY(id, N'IsWidget') = 1)\n"
         "drop table f\nGO\n",
         "Parse Error: \"OBJECTPROPERTY(id, ... 'Is?\?\?\?\?' EXPECTED, BUT \"N'IsWidget'\" FOUND INSTEAD\""},
        {"if exists (select * from dbo.sysobjects where id = object_id(N'f') and xtype in (N'FN', N'IF'))\ndrop function f\nGO\n",
         "Parse Error: \"IF EXISTS UDF DEFINITION APPEARS TO BE NON-STANDARD, XTYPE IN ( ... \",\" EXPECTED, BUT \")\" ENCOUNTED - TOO FEW CONSTANTS - 3 EXPECTED.\""},
        {"if exists (select * from shop.sysobjects where id = object_id(N'f'))\ndrop table f\nGO\n",
         "Parse Error: \"IF EXISTS (SELECT <cols> FROM \"dbo\" or \"sys\" expected.  \"shop\" found instead.\""},
        {"if exists (select * from sysobjects where id = object_id(N'f')\ndrop table f\nGO\n",
         "Parse Error: \"CLOSING PARENTHESIS MISSING, \"drop\" ENCOUNTERED INSTEAD.\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const Script s{QByteArray(c.sql)};
        EXPECT_EQ(lines(s.bare), c.message);
    }
}

// A BEGIN block that GO cuts short, and statements that end the script inside a test: the
// reader must go on with the next batch (these tests only have to finish).
TEST(ExistenceTests, BlocksEndAtGoAndAtTheEndOfTheScript)
{
    const Script s("IF EXISTS(SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N't')) BEGIN PRINT 'x'\nGO\n"
                   "CREATE TABLE t2 (a int)\nGO\n");
    EXPECT_EQ(lines(s.operations()), "Create Table t2");
    EXPECT_EQ(s.structure.UnknownCount(), 0);

    for (const char *sql : {"IF EXISTS (SELECT * FROM sys.objects WHERE", "IF NOT EXISTS (SELECT * FROM sys.objects WHERE object_id = ",
                            "IF EXISTS (SELECT 1) BEGIN", "IF NOT EXISTS (SELECT * FROM sys.schemas WHERE name = N's') BEGIN",
                            "IF NOT EXISTS (SELECT * FROM master..syslogins WHERE name = ", "IF (", "IF OBJECT_ID(",
                            "IF NOT EXISTS (SELECT * FROM ::", "IF EXISTS (SELECT * FROM sys.objects WHERE name = 'GO"}) {
        SCOPED_TRACE(sql);
        const Script end{QByteArray(sql)};
        const Script beforeGo{QByteArray(sql) + "\nGO\nCREATE TABLE after (a int)\nGO\n"};
        // A "GO" inside a string literal that the test never closes is not a batch end.
        if (!QByteArray(sql).contains("'GO")) {
            EXPECT_EQ(lines(beforeGo.operations()), "Create Table after");
        }
    }
}
