// Where statements end inside one batch: the statements passed over (USE, PRINT, INSERT,
// GRANT, ...) end at ";", GO or the next statement, and never take a schema statement with
// them; IF statements of setup scripts have their statements read; unknown statements are
// reported and kept.
#include "statement_support.h"

#include "model/sql_table.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

QStringList tableNames(const TDBStructure &structure)
{
    QStringList names;
    for (const auto &table : structure.Tables)
        names << table->BareName();
    return names;
}

struct BoundaryCase
{
    const char *script;
    QStringList tables;
};

} // namespace

TEST(StatementBounds, PassedOverStatementsEndWhereTheNextBegins)
{
    const BoundaryCase cases[] = {
        {"USE Shop;\nCREATE TABLE a (x int)\n", {"a"}},
        {"USE Shop\nCREATE TABLE a (x int)\nGO\n", {"a"}},
        {"USE [Shop Data] CREATE TABLE a (x int) CREATE TABLE b (y int)", {"a", "b"}},
        {"PRINT 'a; CREATE TABLE lost (x int)' CREATE TABLE a (x int)", {"a"}},
        {"PRINT N'it''s GO time'\nCREATE TABLE a (x int)", {"a"}},
        {"INSERT INTO t (a, [create]) VALUES (1, 'x') CREATE TABLE a (x int)", {"a"}},
        {"INSERT t SELECT 1 UNION SELECT 2 CREATE TABLE a (x int)", {"a"}},
        {"INSERT t EXEC dbo.fill CREATE TABLE a (x int)", {"a"}},
        {"UPDATE t SET a = 1 WHERE b = (SELECT MAX(c) FROM d) CREATE TABLE a (x int)", {"a"}},
        {"DECLARE @n int SELECT @n = 1 SET @n = 2 CREATE TABLE a (x int)", {"a"}},
        {"SELECT CASE WHEN 1 = 1 THEN 'a' ELSE 'b' END FROM t CREATE TABLE a (x int)", {"a"}},
        {"GRANT SELECT, INSERT, UPDATE, DELETE ON t TO public CREATE TABLE a (x int)", {"a"}},
        {"GRANT CREATE TABLE, ALTER ANY SCHEMA TO u DENY EXECUTE ON p TO u CREATE TABLE a (x int)", {"a"}},
        {"REVOKE ALTER ON t FROM u; CREATE TABLE a (x int)", {"a"}},
        {"DBCC CHECKIDENT ('t', RESEED, 0) WITH NO_INFOMSGS CREATE TABLE a (x int)", {"a"}},
        {"RAISERROR ('x', 10, 1) WITH NOWAIT CREATE TABLE a (x int)", {"a"}},
        {"BEGIN TRANSACTION CREATE TABLE a (x int) COMMIT TRANSACTION CREATE TABLE b (y int)", {"a", "b"}},
        {"CHECKPOINT CREATE TABLE a (x int)", {"a"}},
        {"TRUNCATE TABLE t CREATE TABLE a (x int)", {"a"}},
        {"ALTER DATABASE d SET RECOVERY SIMPLE WITH ROLLBACK IMMEDIATE CREATE TABLE a (x int)", {"a"}},
        {"CREATE DATABASE d CREATE TABLE a (x int)", {"a"}},
        {"DROP DATABASE IF EXISTS d CREATE TABLE a (x int)", {"a"}},
        {"EXEC sp_configure 'show advanced options', 1 RECONFIGURE CREATE TABLE a (x int)", {"a"}},
        {"SET NOCOUNT ON SET XACT_ABORT ON CREATE TABLE a (x int)", {"a"}},
        {"CREATE TABLE a (x int) WITH (DATA_COMPRESSION = PAGE) CREATE TABLE b (y int)", {"a", "b"}},
        {"DECLARE c CURSOR FOR SELECT a FROM t FOR UPDATE OF a CREATE TABLE a (x int)", {"a"}},
    };
    for (const BoundaryCase &c : cases) {
        SCOPED_TRACE(c.script);
        StatementScript parsed{QByteArray(c.script)};
        EXPECT_EQ(tableNames(parsed.structure), c.tables);
        EXPECT_EQ(parsed.structure.UnknownCount(), 0) << parsed.unknownTexts().join(u'\n').toStdString();
    }
}

TEST(StatementBounds, ExistenceTestBlocksEndWithTheirEnd)
{
    const BoundaryCase cases[] = {
        {"IF NOT EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[a]') AND type in (N'U'))\n"
         "BEGIN\nCREATE TABLE dbo.a (x int);\nEND\nCREATE TABLE dbo.b (y int)\n",
         {"a", "b"}},
        {"IF NOT EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[a]') AND type in (N'U'))\n"
         "BEGIN\nCREATE TABLE dbo.a (x int)\nEND\nCREATE TABLE dbo.b (y int)\n",
         {"a", "b"}},
        {"IF OBJECT_ID(N'dbo.a', N'U') IS NULL\nBEGIN\nCREATE TABLE dbo.a (x int)\nEND\nCREATE TABLE dbo.b (y int)\n",
         {"a", "b"}},
    };
    for (const BoundaryCase &c : cases) {
        SCOPED_TRACE(c.script);
        StatementScript parsed{QByteArray(c.script)};
        EXPECT_EQ(tableNames(parsed.structure), c.tables);
        EXPECT_TRUE(parsed.messages.empty()) << parsed.messageTexts().join(u'\n').toStdString();
    }
}

TEST(StatementBounds, SetupConditionsArePassedOverAndTheirStatementsRead)
{
    const BoundaryCase cases[] = {
        {"IF EXISTS (SELECT name FROM master.dbo.sysdatabases WHERE name = N'Shop') DROP DATABASE Shop\n"
         "CREATE TABLE a (x int)",
         {"a"}},
        {"IF EXISTS (SELECT name FROM sys.databases WHERE name = N'Shop')\nBEGIN\n"
         "  ALTER DATABASE Shop SET SINGLE_USER WITH ROLLBACK IMMEDIATE;\n  DROP DATABASE Shop;\nEND\n"
         "CREATE TABLE a (x int)",
         {"a"}},
        {"IF DB_ID(N'Shop') IS NULL CREATE DATABASE Shop\nCREATE TABLE a (x int)", {"a"}},
        {"IF SERVERPROPERTY('EngineEdition') = 5 PRINT 'azure' ELSE PRINT 'box'\nCREATE TABLE a (x int)", {"a"}},
        {"IF CAST(SERVERPROPERTY('ProductMajorVersion') AS int) >= 13 CREATE TABLE a (x int)", {"a"}},
        {"IF @@ERROR <> 0 AND @@TRANCOUNT > 0 BEGIN PRINT 'failed'; ROLLBACK; END\nCREATE TABLE a (x int)", {"a"}},
        {"IF db_name() <> N'Shop' RAISERROR ('wrong database', 16, 127)\nCREATE TABLE a (x int)", {"a"}},
        {"IF '$(Mode)' = 'full'\nBEGIN\n  CREATE TABLE a (x int)\n  CREATE TABLE b (y int)\nEND\nELSE\n  CREATE TABLE c (z int)",
         {"a", "b", "c"}},
        {"IF NOT EXISTS (SELECT 1 FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'a') CREATE TABLE a (x int)", {"a"}},
        {"IF @x = 1 BEGIN SELECT CASE WHEN 1 = 1 THEN 1 END END CREATE TABLE a (x int)", {"a"}},
        {":setvar DatabaseName \"Shop\"\n:on error exit\nUSE [$(DatabaseName)];\nCREATE TABLE a (x int)", {"a"}},
        // TRY and CATCH blocks inside a block: their END TRY / END CATCH close them, not the
        // block around them.
        {"IF DB_ID() < 5 PRINT 'no'\nELSE\nBEGIN\n  BEGIN TRY\n    CREATE TABLE a (x int)\n  END TRY\n"
         "  BEGIN CATCH\n    PRINT N'failed';\n    THROW;\n  END CATCH;\n  CREATE TABLE b (y int)\nEND;\n"
         "CREATE TABLE c (z int)",
         {"a", "b", "c"}},
        {"BEGIN TRY\n  CREATE TABLE a (x int)\nEND TRY\nBEGIN CATCH\n  SELECT ERROR_MESSAGE()\nEND CATCH\n"
         "CREATE TABLE b (y int)",
         {"a", "b"}},
        {"IF @x = 1 BEGIN BEGIN TRY BEGIN TRANSACTION; CREATE TABLE a (x int); COMMIT END TRY BEGIN CATCH ROLLBACK "
         "END CATCH END CREATE TABLE b (y int)",
         {"a", "b"}},
    };
    for (const BoundaryCase &c : cases) {
        SCOPED_TRACE(c.script);
        StatementScript parsed{QByteArray(c.script)};
        EXPECT_EQ(tableNames(parsed.structure), c.tables);
        EXPECT_TRUE(parsed.messages.empty()) << parsed.messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(parsed.structure.UnknownCount(), 0);
    }
}

TEST(StatementBounds, CallsOfOtherProceduresAreKeptAsUnknownUpToTheirEnd)
{
    for (const char *script : {"EXEC dbo.some_procedure @a = 1 CREATE TABLE a (x int)",
                               "EXEC some_procedure 'x', 2; CREATE TABLE a (x int)"}) {
        SCOPED_TRACE(script);
        StatementScript parsed{QByteArray(script)};
        EXPECT_EQ(tableNames(parsed.structure), QStringList{"a"});
        ASSERT_EQ(parsed.structure.UnknownCount(), 1);
        EXPECT_TRUE(parsed.unknownTexts().front().startsWith(QStringLiteral("EXEC ")));
        EXPECT_FALSE(parsed.unknownTexts().front().contains(QStringLiteral("CREATE")));
        ASSERT_EQ(parsed.messages.size(), 1u);
        EXPECT_FALSE(parsed.messages.front().IsError);
    }
    // A bracketed name is read to the end of its call too.
    StatementScript bracketed{QByteArray("EXEC [dbo].[some_procedure] 1, 2\nCREATE TABLE a (x int)")};
    EXPECT_EQ(tableNames(bracketed.structure), QStringList{"a"});
}

TEST(StatementBounds, UnknownStatementsAreReportedAndKept)
{
    StatementScript parsed{QByteArray("FROBNICATE the_table WITH (x = 1)\nCREATE TABLE a (x int)\n")};
    EXPECT_EQ(tableNames(parsed.structure), QStringList{"a"});
    ASSERT_EQ(parsed.structure.UnknownCount(), 1);
    EXPECT_EQ(parsed.unknownTexts().front(), QStringLiteral("FROBNICATE the_table WITH (x = 1)"));
    EXPECT_EQ(parsed.messageTexts(),
              QStringList{QStringLiteral("Parse Warning: \"UNRECOGNISED STATEMENT \"FROBNICATE\" SKIPPED\" (line: 1)")});
}
