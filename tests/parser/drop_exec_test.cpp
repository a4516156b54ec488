// DROP in its plain and wrapped forms, and the EXEC dispatch.
#include "parser/parameter_lists.h"
#include "statement_support.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

TEST(DropStatements, PlainDropsRecordTheirObjectKind)
{
    const auto parsed = StatementScript::Fixture(QStringLiteral("statements/drops.sql"));
    EXPECT_EQ(parsed->operations(), (QStringList{
                                         QStringLiteral("Drop Table dbo.t1 1-1"),
                                         QStringLiteral("Drop Procedure p1 3-3"),
                                         QStringLiteral("Drop Procedure p2 4-4"),
                                         QStringLiteral("Drop View dbo.v1 6-6"),
                                         QStringLiteral("Drop Trigger tr1 8-8"),
                                         QStringLiteral("Drop Rule r1 10-10"),
                                         QStringLiteral("Drop Default d1 12-12"),
                                         QStringLiteral("Drop Function f1 14-14"),
                                         QStringLiteral("Drop Role ro1 16-16"),
                                         QStringLiteral("Drop UDT ty1 18-18"),
                                         QStringLiteral("Drop Schema s1 20-20"),
                                         QStringLiteral("Drop XMLSchemaCollection xc1 22-22"),
                                         QStringLiteral("Drop Table a 24-24"),
                                         QStringLiteral("Drop Table dbo.b 24-24"),
                                         QStringLiteral("Drop Table c 26-26"),
                                         QStringLiteral("Drop Table dtproperties 38-38"),
                                     }));
    // A statement may follow another without GO (p1, p2); DROP INDEX records nothing.
    EXPECT_EQ(parsed->messageTexts(),
              (QStringList{
                  QStringLiteral("Parse Error: \"\"DROP TABLE/PROCEDURE/TRIGGER/VIEW/RULE/DEFAULT/FUNCTION/PROC/ROLE/TYPE/"
                                 "SCHEMA/XML\" EXPECTED , \"DROP FOO FOUND INSTEAD\" (line: 32)"),
                  QStringLiteral("Parse Error: \"DROP XML \"SCHEMA\" EXPECTED , \"DROP XML FOO FOUND INSTEAD\" (line: 34)"),
                  QStringLiteral("Parse Error: \"DROP XML SCHEMA \"COLLECTION\" EXPECTED , \"DROP XML SCHEMA FOO FOUND "
                                 "INSTEAD\" (line: 36)"),
              }));
    EXPECT_TRUE(parsed->structure.OperationAt(parsed->structure.OperationCount() - 1)->IsSystemObject);

    const auto skipping = StatementScript::Fixture(QStringLiteral("statements/drops.sql"), {}, true);
    EXPECT_EQ(skipping->structure.OperationCount(), parsed->structure.OperationCount() - 1);
}

TEST(DropStatements, WrappedStatementsAfterAnExistenceTest)
{
    struct Case
    {
        const char *script;
        const char *operation; // "" for none
        const char *message;   // "" for none
        const char *rest;      // what the reader leaves unread
    };
    const Case cases[] = {
        {"DROP TABLE [dbo].[t]\r\nGO", "Drop Table dbo.t", "", "GO"},
        {"EXEC sp_droptype N'[ssn]'\r\nGO", "Drop UDT ssn", "", "GO"},
        {"EXECUTE dbo.sp_droptype N'zip'\r\nGO", "Drop UDT zip", "", "GO"},
        {"EXEC sys.sp_dropextendedproperty @name=N'MS_Description', @level0type=N'SCHEMA'\r\nGO", "", "", "GO"},
        {"EXEC dbo.sp_fulltext_catalog N'cat', N'drop'\r\nGO", "", "", "GO"},
        {"ALTER TABLE [dbo].[t] DROP CONSTRAINT [FK_x]\r\nGO", "", "", "GO"},
        {"DISABLE TRIGGER [tr] ON DATABASE\r\nGO", "", "", "GO"},
        {"DISABLE TRIGGER tr ON ALL SERVER\r\nGO", "", "", "GO"},
        {"DISABLE TRIGGER tr ON dbo.t\r\nGO", "", "", "GO"},
        {"DISABLE TRIGGER tr ON ALL FOO\r\nGO", "",
         "Parse Error: \"DISABLE TRIGGER ... ON ALL \"SERVER\" EXPECTED, \"FOO\" FOUND INSTEAD.\" (line: 1)", "FOO GO"},
        {"PRINT 'x'\r\nGO", "", "Parse Error: \"EXPECTED IF EXISTS ... \"EXEC(UTE)\", BUT \"PRINT\" FOUND INSTEAD.\" (line: 1)",
         "PRINT ' x ' GO"},
        {"EXEC dbo.usp_x\r\nGO", "",
         "Parse Error: \"EXPECTED EXEC dbo. \"sp_fulltext_catalog\", BUT \"usp_x\" FOUND INSTEAD.\" (line: 1)", "GO"},
        {"EXEC sys.sp_x\r\nGO", "",
         "Parse Error: \"EXPECTED EXEC sys. \"sp_dropextendedproperty\", BUT \"sp_x\" FOUND INSTEAD.\" (line: 1)", "GO"},
        {"EXEC usp_x\r\nGO", "",
         "Parse Error: \"EXPECTED EXEC \"SP_DROPTYPE\"/\"dbo\"/\"sys\", BUT \"usp_x\" FOUND INSTEAD.\" (line: 1)", "GO"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        ReaderHarness h(QByteArray(c.script));
        TScriptOperation *operation = nullptr;
        h.parser.ParseDrop(false, &operation);
        if (*c.operation) {
            ASSERT_NE(operation, nullptr);
            ASSERT_EQ(h.structure.OperationCount(), 1);
            EXPECT_EQ(operation, h.structure.OperationAt(0));
            EXPECT_EQ(QStringLiteral("%1 %2 %3")
                          .arg(operation->OperationKindText(), StatementScript::kindText(operation->ObjectType),
                               StatementScript::nameText(*operation->ObjectName())),
                      QString::fromLatin1(c.operation));
        } else {
            EXPECT_EQ(operation, nullptr);
            EXPECT_EQ(h.structure.OperationCount(), 0);
        }
        EXPECT_EQ(h.parser.MessageTexts().join(u'\n'), QString::fromLatin1(c.message));
        EXPECT_EQ(h.rest(), QString::fromLatin1(c.rest));
    }
}

TEST(ExecDispatch, SystemProceduresGoToTheirReadersAndOthersAreKeptAsText)
{
    const auto parsed = StatementScript::Fixture(QStringLiteral("statements/exec_dispatch.sql"));
    EXPECT_EQ(parsed->messageTexts(),
              (QStringList{
                  QStringLiteral("Parse Warning: \"EXEC \"SP_BINDEFAULT\"/\"SP_ADDTYPE\"/\"SP_BINDRULE\"/"
                                 "\"SP_ADDEXTENDEDPROPERTY\"/\"SP_EXECUTESQL\"/\"SP_ADDROLEMEMBER\" EXPECTED, "
                                 "\"usp_Load\" FOUND INSTEAD\" (line: 13)"),
                  QStringLiteral("Parse Error: \"EXEC dbo \".\" EXPECTED, \"sp_droprole\" FOUND INSTEAD.\" (line: 15)"),
              }));
    // dbo. and sys. prefixes, bracketed names; a procedure that defines nothing leaves nothing.
    EXPECT_EQ(parsed->operations(), (QStringList{QStringLiteral("Create UDT ssn 1-1"), QStringLiteral("Drop Role r1 3-3"),
                                                 QStringLiteral("Drop Role r2 15-15"),
                                                 QStringLiteral("Create View last_one 17-17")}));
    EXPECT_EQ(parsed->structure.DatabaseProperties.Count(), 2);
    EXPECT_EQ(parsed->unknownTexts(), QStringList{QStringLiteral("EXEC dbo.usp_Load 1")});
}

TEST(ExecDispatch, InsideBeginTheClosingEndIsConsumed)
{
    ReaderHarness h(QByteArray("sp_droprole N'r' END\r\nGO"));
    h.parser.ParseExec(true);
    EXPECT_EQ(h.rest(), QStringLiteral("GO"));
    EXPECT_TRUE(h.parser.Messages().empty());
}
