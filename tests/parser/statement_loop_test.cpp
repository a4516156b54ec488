// The statement loop: operations with their lines and texts, skipped statements, SET, the
// message format, Unicode notices, the project filter and failing readers.
#include "statement_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrum;
using namespace kestrum::test;

TEST(StatementLoop, RecordsOperationsWithLinesTextsAndSetOptions)
{
    const auto parsed = StatementScript::Fixture(QStringLiteral("statements/loop_basic.sql"));
    EXPECT_EQ(parsed->operations(), (QStringList{
                                         QStringLiteral("Create Table dbo.Customers 4-7"),
                                         QStringLiteral("Create View dbo.V 16-16"),
                                         QStringLiteral("Drop Procedure dbo.p 18-18"),
                                         QStringLiteral("Create Procedure p 22-22"),
                                     }));
    EXPECT_TRUE(parsed->messages.empty()) << parsed->messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(parsed->structure.UnknownCount(), 0);

    const TScriptOperation &table = *parsed->structure.OperationAt(0);
    // The comment before the statement belongs to it; blanks around it do not.
    EXPECT_EQ(table.SQLText.Get(),
              QStringLiteral("/* The customers */\r\nCREATE TABLE [dbo].[Customers] (\r\n    [Id] int NOT NULL\r\n)"));
    ASSERT_NE(table.Object, nullptr);
    EXPECT_EQ(table.Object, parsed->structure.Tables.At(0));
    EXPECT_EQ(parsed->structure.OperationAt(3)->SQLText.Get(), QStringLiteral("CREATE PROC p AS SELECT 2"));

    // SET QUOTED_IDENTIFIER is remembered for the statements that follow it.
    EXPECT_TRUE(table.SetOptions.Has(TSQLSetOptions::QuotedIdentifier));
    EXPECT_TRUE(parsed->structure.OperationAt(1)->SetOptions.Has(TSQLSetOptions::QuotedIdentifier));
    EXPECT_FALSE(parsed->structure.OperationAt(3)->SetOptions.Has(TSQLSetOptions::QuotedIdentifier));

    // Progress: 0 first, then the line reached after each statement, never going back.
    ASSERT_FALSE(parsed->progress.empty());
    EXPECT_EQ(parsed->progress.front(), 0);
    EXPECT_TRUE(std::is_sorted(parsed->progress.begin(), parsed->progress.end()));
    EXPECT_LE(parsed->progress.back(), 24);
}

TEST(StatementLoop, ScriptsThatDefineNothingLeaveNothing)
{
    for (const char *name : {"statements/go_only.sql", "statements/skipped_silently.sql"}) {
        SCOPED_TRACE(name);
        const auto parsed = StatementScript::Fixture(QString::fromLatin1(name));
        EXPECT_EQ(parsed->structure.OperationCount(), 0);
        EXPECT_EQ(parsed->structure.UnknownCount(), 0);
        EXPECT_EQ(parsed->structure.UnsupportedCount(), 0);
        EXPECT_TRUE(parsed->messages.empty()) << parsed->messageTexts().join(u'\n').toStdString();
    }
    // An empty file too.
    StatementScript empty{QByteArray()};
    EXPECT_EQ(empty.structure.OperationCount(), 0);
    EXPECT_TRUE(empty.messages.empty());
}

TEST(StatementLoop, MessagesNameKindTextAndLine)
{
    StatementScript parsed(crlf({"GO", "", "CREATE FOO x", "GO", "CREATE VIEW v AS SELECT 1", "GO"}));
    ASSERT_EQ(parsed.messages.size(), 1u);
    const TQFParseMessage &message = parsed.messages[0];
    EXPECT_EQ(message.Text,
              QStringLiteral("Parse Error: \"CREATE \"FOO\" WHERE TABLE/VIEW/PROCEDURE/PROC/INDEX/TRIGGER/RULE/DEFAULT/"
                             "UNIQUE/CLUSTERED/NONCLUSTERED/FUNCTION/TYPE/SCHEMA/XML/PRIMARY/ROLE/USER/ASSEMBLY "
                             "EXPECTED\" (line: 3)"));
    EXPECT_EQ(message.Info.Line, 3);
    EXPECT_TRUE(message.IsError);
    // Nothing is recorded for the statement, and the next one is read as usual.
    EXPECT_EQ(parsed.operations(), QStringList{QStringLiteral("Create View v 5-5")});
    EXPECT_EQ(parsed.structure.UnknownCount(), 0);
}

TEST(StatementLoop, StrayCommentPiecesAreSkipped)
{
    const auto parsed = StatementScript::Fixture(QStringLiteral("statements/stray_comments.sql"));
    EXPECT_EQ(parsed->operations(), (QStringList{QStringLiteral("Create View v1 1-3"),
                                                 QStringLiteral("Create View v2 5-6"),
                                                 QStringLiteral("Create View v3 12-12")}));
    EXPECT_EQ(parsed->messageTexts(),
              (QStringList{QStringLiteral("Parse Error: \"EXPECTED \"/*\", ENCOUNTERED \"/x\" INSTEAD\" (line: 8)"),
                           QStringLiteral("Parse Error: \"\"-\" encountered, expected \"--\" but not found\" (line: 10)")}));
}

TEST(StatementLoop, FailingReaderBecomesParseErrorAndUnknownStatement)
{
    // A procedure argument named twice cannot be read as an argument list; the parse goes on.
    const auto parsed = StatementScript::Fixture(QStringLiteral("statements/failures.sql"));
    EXPECT_EQ(parsed->messageTexts(),
              (QStringList{
                  QStringLiteral("Parse Error: \"A value is already associated with the name \"@rolename\"\" (line: 1)"),
                  QStringLiteral("Parse Error: \"A value is already associated with the name \"@ACTION\"\" (line: 5)"),
              }));
    EXPECT_EQ(parsed->unknownTexts(),
              (QStringList{QStringLiteral("EXEC sp_addrolemember @rolename = N'r', @rolename = N'm'"),
                           QStringLiteral("EXEC sp_fulltext_database @action = 'enable', @ACTION = 'disable'")}));
    EXPECT_EQ(parsed->operations(),
              (QStringList{QStringLiteral("Create Table t 3-3"), QStringLiteral("Create View v 7-7")}));
}

namespace {

// Fails whenever the script reader meets a character above code 255: stands for any reader
// that gives up half-way through a statement.
class FailingParser : public TDBSQLParser
{
public:
    using TDBSQLParser::TDBSQLParser;

protected:
    void UnicodeCharFound(const QString &lineSoFar, int line, int column) override
    {
        TDBSQLParser::UnicodeCharFound(lineSoFar, line, column);
        throw EQFInternalError(QStringLiteral("reader gave up on line %1").arg(line));
    }
};

} // namespace

TEST(StatementLoop, ExceptionInsideAStatementEndsOnlyThatStatement)
{
    ScratchDir dir;
    const QString path = dir.write(
        QStringLiteral("s.sql"),
        utf16File(QStringLiteral("CREATE TABLE t1 (a int)\r\nGO\r\nCREATE VIEW v AS\r\nSELECT N'") + QChar(0x03A9) +
                  QStringLiteral("' AS x\r\nGO\r\nCREATE TABLE t2 (a int)\r\nGO\r\n")));
    TDBStructure structure;
    FailingParser parser(&structure);
    bool unicode = false;
    parser.OpenScript(path, unicode);
    ASSERT_NO_THROW(parser.ParseScript(false));
    parser.CloseScript();

    ASSERT_EQ(parser.Messages().size(), 1u);
    EXPECT_TRUE(parser.Messages()[0].Text.startsWith(QStringLiteral("Parse Error: \"reader gave up on line 4\" (line: ")))
        << parser.Messages()[0].Text.toStdString();
    ASSERT_EQ(structure.UnknownCount(), 1);
    EXPECT_TRUE(structure.UnknownAt(0)->StatementText.Get().startsWith(QStringLiteral("CREATE VIEW v AS")));
    QStringList names;
    for (const auto &operation : structure.Operations())
        names << operation->ObjectName()->Name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("t1"), QStringLiteral("t2")}));
    EXPECT_EQ(structure.Views.Count(), 0);
}

TEST(StatementLoop, UnicodeNoticesStopAfterFiftyLines)
{
    QStringList lines;
    lines << QStringLiteral("PRINT N'abcdefghijklmnopqrstuvwxyz") + QChar(0x03A9) + QStringLiteral("'");
    for (int i = 2; i <= 60; ++i)
        lines << QStringLiteral("PRINT N'") + QChar(0x4E2D) + QChar(0x6587) + QStringLiteral("'");
    lines << QStringLiteral("GO");
    const QByteArray script = utf16File(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    TDBSQLParserOptions on;
    on.UnicodeParsingErrorWarnings = true;
    StatementScript noticed(script, on);
    ASSERT_EQ(noticed.messages.size(), 51u);
    EXPECT_EQ(noticed.messages[0].Text,
              QStringLiteral("Parse Warning: \"Unicode character encountered on line #1 at column #35, line text: "
                             "\"PRINT N'abc...pqrstuvwxyz?(") +
                  QChar(0x03A9) + QStringLiteral("=#937)\" \" (line: 1)"));
    EXPECT_FALSE(noticed.messages[0].IsError);
    // One notice per line, not per character.
    EXPECT_EQ(noticed.messages[1].Text,
              QStringLiteral("Parse Warning: \"Unicode character encountered on line #2 at column #9, line text: "
                             "\"PRINT N'?(") +
                  QChar(0x4E2D) + QStringLiteral("=#20013)\" \" (line: 2)"));
    EXPECT_EQ(noticed.messages[49].Info.Line, 50);
    EXPECT_EQ(noticed.messages[50].Text,
              QStringLiteral("Parse Warning: \"Unicode characters were found on more than 50 lines - no more messages "
                             "will be logged.\" (line: 51)"));

    StatementScript quiet(script);
    EXPECT_TRUE(quiet.messages.empty());
    EXPECT_TRUE(quiet.structure.HasUnicode);
}

TEST(StatementLoop, OperationsKnowWhetherTheirStatementHeldUnicode)
{
    const QString text = QStringLiteral("CREATE VIEW a AS SELECT 1\r\nGO\r\n-- ") + QChar(0x03A9) +
                         QStringLiteral("\r\nCREATE VIEW b AS SELECT 2\r\nGO\r\nCREATE VIEW c AS SELECT 3\r\nGO\r\n");
    StatementScript parsed(utf16File(text));
    ASSERT_EQ(parsed.structure.OperationCount(), 3);
    EXPECT_FALSE(parsed.structure.OperationAt(0)->ContainsUnicode);
    EXPECT_TRUE(parsed.structure.OperationAt(1)->ContainsUnicode);
    EXPECT_FALSE(parsed.structure.OperationAt(2)->ContainsUnicode);
    EXPECT_EQ(parsed.operations().at(1), QStringLiteral("Create View b 3-4"));
}

TEST(StatementLoop, ProjectFilterDropsRejectedObjectsAndListsTheirNamesOnce)
{
    TDBSQLParserOptions options;
    options.AcceptObject = [](const TQFSQLObjectName &name) { return name.Name.compare(u"Secret", Qt::CaseInsensitive) != 0; };
    StatementScript parsed(crlf({"CREATE TABLE Secret (a int)", "GO", "CREATE TABLE Visible (a int)", "GO",
                              "DROP TABLE secret", "GO", "CREATE VIEW Secret AS SELECT 1", "GO"}),
                        options);
    EXPECT_EQ(parsed.operations(), QStringList{QStringLiteral("Create Table Visible 3-3")});
    ASSERT_EQ(parsed.structure.Tables.Count(), 1);
    EXPECT_EQ(parsed.structure.Tables.At(0)->BareName(), QStringLiteral("Visible"));
    // Once, whatever the case it was written in.
    EXPECT_EQ(parsed.excluded, QStringList{TQFSQLObjectName(QStringLiteral("Secret")).DisplayText()});
}

TEST(StatementLoop, ParseStructureFileReportsProgressAndFindings)
{
    ScratchDir dir;
    const QString path = dir.write(QStringLiteral("s.sql"),
                                   crlf({"CREATE TABLE t (a int)", "GO", "ALTER TABLE t NOCHECK CONSTRAINT ALL", "GO",
                                         "CREATE FOO x"}));
    TDBStructure structure;
    structure.HasUnicode = true;
    std::vector<int> maxima;
    QString messagesFile;
    std::vector<TQFParseMessage> messages;
    ParseStructureFile(
        structure, path, {}, false,
        [&](const std::vector<TQFParseMessage> &list, const QString &file) {
            messages = list;
            messagesFile = file;
        },
        [&](int value) { maxima.push_back(value); });
    EXPECT_EQ(maxima, (std::vector<int>{5, 5}));
    EXPECT_FALSE(structure.HasUnicode);
    EXPECT_TRUE(structure.HasDisabledConstraints);
    EXPECT_EQ(messagesFile, path);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().Info.Line, 5);

    // Line counts: UTF-16 line feeds, a last line without one, and the database rule.
    EXPECT_EQ(CountScriptLines(dir.write(QStringLiteral("u.sql"), utf16File(QStringLiteral("a\r\nb\r\nc")))), 3);
    EXPECT_EQ(CountScriptLines(dir.write(QStringLiteral("e.sql"), QByteArray())), 0);
    maxima.clear();
    TDBStructure other;
    ParseStructureFile(other, dir.write(QStringLiteral("x.mdb"), crlf({"GO", "GO"})), {}, false, {},
                       [&](int value) { maxima.push_back(value); });
    EXPECT_EQ(maxima, (std::vector<int>{1, 1}));
}

TEST(StatementLoop, TabsSeparateKeywordsLikeBlanks)
{
    StatementScript parsed(crlf({"IF\tEXISTS\t(SELECT\t*\tFROM\tdbo.sysobjects\tWHERE\tid\t=\tOBJECT_ID(N'[dbo].[t]')\tAND\t"
                              "OBJECTPROPERTY(id,\tN'IsUserTable')\t=\t1)\tDROP\tTABLE\t[dbo].[t]",
                              "GO", "SET\tQUOTED_IDENTIFIER\tON", "GO", "CREATE\tVIEW\tv\tAS\tSELECT\t1", "GO"}));
    EXPECT_EQ(parsed.operations(), (QStringList{QStringLiteral("Drop Table dbo.t 1-1"), QStringLiteral("Create View v 5-5")}));
    EXPECT_TRUE(parsed.structure.OperationAt(1)->SetOptions.Has(TSQLSetOptions::QuotedIdentifier));
    EXPECT_TRUE(parsed.messages.empty()) << parsed.messageTexts().join(u'\n').toStdString();
}

TEST(StatementLoop, AFailedCreateInsideABlockLeavesNeitherItsObjectNorItsOperation)
{
    // The index reader fails inside the block; the table it follows goes with its operation
    // (which reads its name from the table, so it is taken out first).
    const StatementScript parsed(QByteArray("IF\nBEGIN CREATE TABLE.Orders(I i)CREATE INDEX r ON.Orders(C\nEXEC sp_rename @)"));
    EXPECT_EQ(parsed.messageTexts(),
              (QStringList{QStringLiteral("Parse Error: \"CREATE INDEX ... ( ... \")\" EXPECTED, BUT \"EXEC\" FOUND\" (line: 3)"),
                           QStringLiteral("Parse Error: \"@ \"=\" EXPECTED, \")\" FOUND INSTEAD.\" (line: 3)")}));
    EXPECT_EQ(parsed.structure.Tables.Count(), 0);
    EXPECT_EQ(parsed.structure.OperationCount(), 0);
}
