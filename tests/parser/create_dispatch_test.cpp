// CREATE: the object kinds, unsupported statements, the keyword messages, system tables, and
// EXEC of statements held in strings.
#include "statement_support.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

TEST(CreateDispatch, EveryObjectKindGetsItsOperation)
{
    const auto parsed = StatementScript::Fixture(QStringLiteral("statements/create_kinds.sql"));
    EXPECT_EQ(parsed->operations(), (QStringList{
                                         QStringLiteral("Create View dbo.v 1-1"),
                                         QStringLiteral("Create Procedure dbo.p 3-3"),
                                         QStringLiteral("Create Procedure q 5-5"),
                                         QStringLiteral("Create Function dbo.f 7-7"),
                                         QStringLiteral("Create Trigger tr 9-9"),
                                         QStringLiteral("Create Rule r 11-11"),
                                         QStringLiteral("Create Default d 13-13"),
                                         QStringLiteral("Create UDT ty 15-15"),
                                         QStringLiteral("Create Schema s 17-17"),
                                         QStringLiteral("Create Role ro 19-19"),
                                         QStringLiteral("Create User u 21-21"),
                                         QStringLiteral("Create XMLSchemaCollection dbo.xc 23-23"),
                                     }));

    // Assemblies and Service Broker objects are kept as text with a description.
    QStringList unsupported;
    for (int i = 0; i < parsed->structure.UnsupportedCount(); ++i) {
        const TDBUnsupportedObject &object = *parsed->structure.UnsupportedAt(i);
        unsupported << object.Description + QStringLiteral(" | ") + object.StatementText.Get();
    }
    const auto name = [](const char *text) { return TQFSQLObjectName(QString::fromLatin1(text)).DisplayText(); };
    EXPECT_EQ(unsupported,
              (QStringList{
                  QStringLiteral("Create Assembly: ") + name("asm") + QStringLiteral(" | CREATE ASSEMBLY asm FROM 'c:\\a.dll'"),
                  QStringLiteral("Create Message Type: ") + name("//m") +
                      QStringLiteral(" | CREATE MESSAGE TYPE [//m] VALIDATION = NONE"),
                  QStringLiteral("Create Queue: ") + TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("qu")).DisplayText() +
                      QStringLiteral(" | CREATE QUEUE dbo.qu"),
                  QStringLiteral("Create Contract: ") + name("//c") +
                      QStringLiteral(" | CREATE CONTRACT [//c] ([//m] SENT BY ANY)"),
                  QStringLiteral("Unknown: ") + name("sv") + QStringLiteral(" | CREATE SERVICE sv ON QUEUE dbo.qu"),
              }));
    EXPECT_EQ(parsed->structure.UnknownCount(), 0);
}

TEST(CreateDispatch, KeywordMessages)
{
    const auto parsed = StatementScript::Fixture(QStringLiteral("statements/create_errors.sql"));
    EXPECT_EQ(parsed->messageTexts(),
              (QStringList{
                  QStringLiteral("Parse Error: \"CREATE \"FOO\" WHERE TABLE/VIEW/PROCEDURE/PROC/INDEX/TRIGGER/RULE/"
                                 "DEFAULT/UNIQUE/CLUSTERED/NONCLUSTERED/FUNCTION/TYPE/SCHEMA/XML/PRIMARY/ROLE/USER/"
                                 "ASSEMBLY EXPECTED\" (line: 1)"),
                  QStringLiteral("Parse Error: \"CREATE XML \"SCHEMA\" EXPECTED, \"FOO\" FOUND INSTEAD\" (line: 3)"),
                  QStringLiteral("Parse Error: \"CREATE XML SCHEMA \"COLLECTION\" EXPECTED, \"FOO\" FOUND INSTEAD\" (line: 5)"),
                  QStringLiteral("Parse Error: \"CREATE [PRIMARY] \"XML\" EXPECTED, \"FOO\" FOUND INSTEAD\" (line: 7)"),
                  QStringLiteral("Parse Error: \"CREATE [PRIMARY] XML \"INDEX\" EXPECTED, \"FOO\" FOUND INSTEAD\" (line: 9)"),
                  QStringLiteral("Parse Error: \"CREATE MESSAGE \"TYPE\" EXPECTED, \"FOO\" FOUND INSTEAD\" (line: 11)"),
                  QStringLiteral("Parse Warning: \"CREATE SCHEMA AUTHORIZATION is not supported - it will be ignored.\" (line: 13)"),
                  QStringLiteral("Parse Error: \"CREATE [UNIQUE] [CLUSTERED|NONCLUSTERED] \"INDEX\" EXPECTED, \"FOO\" FOUND "
                                 "INSTEAD\" (line: 15)"),
              }));
    // CREATE MESSAGE without TYPE still reads the statement as a message type.
    ASSERT_EQ(parsed->structure.UnsupportedCount(), 1);
    EXPECT_EQ(parsed->structure.UnsupportedAt(0)->Description,
              QStringLiteral("Create Message Type: ") + TQFSQLObjectName(QStringLiteral("FOO")).DisplayText());
    EXPECT_EQ(parsed->operations(), QStringList{QStringLiteral("Create View after_errors 17-17")});
}

TEST(CreateDispatch, SystemTableFollowsTheSkipOption)
{
    const QByteArray script = crlf({"CREATE TABLE [dbo].[dtproperties] (id int NOT NULL)", "GO",
                                    "DROP TABLE dtproperties", "GO", "CREATE TABLE t (a int)", "GO"});
    StatementScript kept(script, {}, false);
    EXPECT_EQ(kept.operations(), (QStringList{QStringLiteral("Create Table dbo.dtproperties 1-1"),
                                              QStringLiteral("Drop Table dtproperties 3-3"),
                                              QStringLiteral("Create Table t 5-5")}));
    EXPECT_TRUE(kept.structure.OperationAt(0)->IsSystemObject);
    EXPECT_EQ(kept.structure.Tables.Count(), 2);

    StatementScript skipped(script, {}, true);
    EXPECT_EQ(skipped.operations(), QStringList{QStringLiteral("Create Table t 5-5")});
    EXPECT_EQ(skipped.structure.Tables.Count(), 1);
    EXPECT_TRUE(skipped.messages.empty());
}

TEST(CreateDispatch, IndexesRecordNoOperationOfTheirOwn)
{
    StatementScript parsed(crlf({"CREATE TABLE t (a int, b xml)", "GO",
                              "CREATE\tUNIQUE\tNONCLUSTERED\tINDEX ix ON t (a)", "GO",
                              "CREATE CLUSTERED INDEX cx ON t (a)", "GO", "CREATE INDEX plain ON t (a)", "GO",
                              "CREATE PRIMARY XML INDEX px ON t (b)", "GO"}));
    EXPECT_EQ(parsed.operations(), QStringList{QStringLiteral("Create Table t 1-1")});
    EXPECT_TRUE(parsed.messages.empty()) << parsed.messageTexts().join(u'\n').toStdString();
}

TEST(CreateDispatch, CommentsInsideExecutedStringsEndWithTheString)
{
    // A line comment and an unclosed block comment inside the string must not run past its
    // closing quote into the next batches.
    const auto parsed = StatementScript::Fixture(QStringLiteral("statements/executesql_comments.sql"));
    EXPECT_EQ(parsed->operations(), (QStringList{QStringLiteral("Create View v1 1-1"),
                                                 QStringLiteral("Create View after1 3-3"),
                                                 QStringLiteral("Create View after2 7-7"),
                                                 QStringLiteral("Create View after3 11-11")}));
    EXPECT_EQ(parsed->structure.UnknownCount(), 0);
    EXPECT_TRUE(parsed->messages.empty()) << parsed->messageTexts().join(u'\n').toStdString();
}

TEST(CreateDispatch, StatementsWithADefiniteEndShareTheirBatch)
{
    // Scripts written by hand put several tables and their indexes in one batch.
    // Routines and views run to GO; a statement the reader skips (INSERT) ends where the next
    // statement begins.
    StatementScript parsed(crlf({"CREATE TABLE a (x int)", "CREATE TABLE b (y int)", "CREATE INDEX ix ON b (y)",
                                 "CREATE TABLE c (z int);", "CREATE TABLE d (w int)", "INSERT INTO a VALUES (1)",
                                 "CREATE TABLE after_insert (v int)", "GO", "CREATE VIEW v AS SELECT 1 AS one",
                                 "CREATE TABLE not_read (q int)", "GO"}));
    EXPECT_EQ(parsed.operations(),
              (QStringList{QStringLiteral("Create Table a 1-1"), QStringLiteral("Create Table b 2-2"),
                           QStringLiteral("Create Table c 4-4"), QStringLiteral("Create Table d 5-5"),
                           QStringLiteral("Create Table after_insert 7-7"), QStringLiteral("Create View v 9-10")}));
    ASSERT_EQ(parsed.structure.Tables.Count(), 5);
    EXPECT_EQ(parsed.structure.Tables.At(1)->ConstraintCount(), 1);
    EXPECT_EQ(parsed.structure.OperationAt(0)->SQLText.Get(), QStringLiteral("CREATE TABLE a (x int)"));
}

TEST(CreateDispatch, AMissingNameIsAnErrorAndCreatesNothing)
{
    // GO, AS or the end of the script where the name belongs: read as a name, the GO would
    // become a procedure dbo.GO.
    StatementScript parsed(crlf({"CREATE PROCEDURE", "GO", "CREATE PROC AS SELECT 1", "GO", "CREATE TABLE;", "GO",
                                 "CREATE VIEW after_errors AS SELECT 1 AS one", "GO", "CREATE FUNCTION"}));
    EXPECT_EQ(parsed.messageTexts(),
              (QStringList{
                  QStringLiteral("Parse Error: \"CREATE PROCEDURE \"<NAME>\" EXPECTED, \"GO\" FOUND INSTEAD\" (line: 2)"),
                  QStringLiteral("Parse Error: \"CREATE PROC \"<NAME>\" EXPECTED, \"AS\" FOUND INSTEAD\" (line: 3)"),
                  QStringLiteral("Parse Error: \"CREATE TABLE \"<NAME>\" EXPECTED, \";\" FOUND INSTEAD\" (line: 5)"),
                  QStringLiteral("Parse Error: \"CREATE FUNCTION \"<NAME>\" EXPECTED, \"\" FOUND INSTEAD\" (line: 9)"),
              }));
    EXPECT_EQ(parsed.operations(), QStringList{QStringLiteral("Create View after_errors 7-7")});
    EXPECT_EQ(parsed.structure.StoredProcs.Count(), 0);
    EXPECT_EQ(parsed.structure.Tables.Count(), 0);
    EXPECT_EQ(parsed.structure.Functions.Count(), 0);
}
