// Scripts in the encodings and line ends editors write, unterminated comments and names, files
// that are not text, and nesting deeper than the reader follows.
#include "foundation/nesting_limit.h"
#include "statement_support.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

// "CREATE TABLE t<i> (a int)" for i = 1..count, each followed by GO, joined by the line end.
QString tables(int count, const QString &lineEnd)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("-- table %1%2CREATE TABLE t%1 (a int)%2GO%2").arg(i).arg(lineEnd);
    return text;
}

QStringList tableNames(const TDBStructure &structure)
{
    QStringList names;
    for (int i = 0; i < structure.OperationCount(); ++i)
        if (const TScriptOperation *op = structure.OperationAt(i); op->ObjectName())
            names << op->ObjectName()->Name;
    return names;
}

QByteArray utf16BigEndian(const QString &text)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

bool hasMessage(const StatementScript &script, const QString &text)
{
    return script.messageTexts().contains(text);
}

} // namespace

TEST(ScriptInput, Utf16BigEndianIsRead)
{
    const StatementScript script(utf16BigEndian(QStringLiteral("CREATE TABLE [t\u00E9] (a int)\r\nGO\r\nCREATE TABLE u (b int)\r\n")));
    EXPECT_EQ(tableNames(script.structure), (QStringList{QString::fromUtf8("té"), "u"}));
    EXPECT_TRUE(script.messages.empty()) << script.messageTexts().join('\n').toStdString();
    EXPECT_EQ(script.encodingNotice, QString());
}

TEST(ScriptInput, Utf8WithoutMarkIsReadAsUtf8AndSaidSo)
{
    const StatementScript script(QStringLiteral("CREATE TABLE [caf\u00E9] (a int)\nGO\n").toUtf8());
    EXPECT_EQ(tableNames(script.structure), (QStringList{QString::fromUtf8("café")}));
    EXPECT_EQ(script.encodingNotice, QStringLiteral("The script has no byte-order mark: it was read as UTF-8"));
    // A notice, not a problem of the script.
    EXPECT_TRUE(script.messages.empty()) << script.messageTexts().join('\n').toStdString();
}

TEST(ScriptInput, InvalidUtf8WithoutMarkIsWindows1252AndSaidSo)
{
    const StatementScript script(QByteArray("CREATE TABLE [caf\xE9] (a int)\r\nGO\r\n"));
    EXPECT_EQ(tableNames(script.structure), (QStringList{QString::fromUtf8("café")}));
    EXPECT_EQ(script.encodingNotice,
              QStringLiteral("The script has no byte-order mark and is not valid UTF-8: it was read as Windows-1252"));
    EXPECT_TRUE(script.messages.empty()) << script.messageTexts().join('\n').toStdString();
}

TEST(ScriptInput, AsciiScriptSaysNothingAboutItsEncoding)
{
    const StatementScript script(QByteArray("CREATE TABLE t (a int)\r\nGO\r\n"));
    EXPECT_TRUE(script.messages.empty());
    EXPECT_EQ(script.encodingNotice, QString());
}

TEST(ScriptInput, LoneCrEndsLinesAndComments)
{
    // Old Mac line ends: a «--» comment ends at the CR, and every table is read.
    const StatementScript script(tables(300, QStringLiteral("\r")).toLatin1());
    ASSERT_EQ(script.structure.OperationCount(), 300);
    // Each statement's text starts with its comment line.
    EXPECT_EQ(script.operations().front(), "Create Table t1 1-2");
    EXPECT_EQ(script.operations().back(), "Create Table t300 898-899");
    EXPECT_TRUE(script.messages.empty()) << script.messageTexts().join('\n').toStdString();
}

TEST(ScriptInput, LoneCrInUtf16)
{
    const StatementScript script(utf16File(tables(3, QStringLiteral("\r"))));
    EXPECT_EQ(tableNames(script.structure), (QStringList{"t1", "t2", "t3"}));
}

struct UnterminatedCase
{
    const char *name;
    QByteArray script;
    QString message;
    QStringList tables;
    friend void PrintTo(const UnterminatedCase &c, std::ostream *os) { *os << c.name; }
};

class Unterminated : public ::testing::TestWithParam<UnterminatedCase> {};

TEST_P(Unterminated, IsReportedAndReadingGoesOnAtTheNextGo)
{
    const UnterminatedCase &c = GetParam();
    const StatementScript script(c.script);
    EXPECT_TRUE(hasMessage(script, c.message)) << script.messageTexts().join('\n').toStdString();
    EXPECT_EQ(tableNames(script.structure), c.tables);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Unterminated,
    ::testing::Values(
        UnterminatedCase{"Comment",
                         crlf({"CREATE TABLE a (x int)", "GO", "/* a comment never closed", "CREATE TABLE b (x int)", "GO",
                               "CREATE TABLE c (x int)", "GO"}),
                         "Parse Error: \"Unterminated comment: the \"/*\" on line 3 has no closing \"*/\"; reading goes on at "
                         "the GO on line 5\" (line: 3)",
                         {"a", "c"}},
        UnterminatedCase{"CommentWithoutGoAfterIt", crlf({"CREATE TABLE a (x int)", "GO", "/* open", "CREATE TABLE b (x int)"}),
                         "Parse Error: \"Unterminated comment: the \"/*\" on line 3 has no closing \"*/\"; it takes the rest of "
                         "the script\" (line: 3)",
                         {"a"}},
        UnterminatedCase{"SecondCommentAfterTheFirst",
                         crlf({"/* one", "GO", "CREATE TABLE a (x int) /* two", "GO", "CREATE TABLE b (x int)", "GO"}),
                         "Parse Error: \"Unterminated comment: the \"/*\" on line 3 has no closing \"*/\"; reading goes on at "
                         "the GO on line 4\" (line: 3)",
                         {"a", "b"}},
        UnterminatedCase{"BracketName",
                         crlf({"CREATE TABLE [a (x int)", "GO", "CREATE TABLE b (x int)", "GO"}),
                         "Parse Error: \"Unterminated name: the \"[\" on line 1 has no closing \"]\"; reading goes on at the GO "
                         "on line 2\" (line: 1)",
                         {"b"}},
        UnterminatedCase{"QuotedName",
                         crlf({"CREATE TABLE t (x int)", "GO", "CREATE TABLE \"a (x int)", "GO", "CREATE TABLE b (x int)", "GO"}),
                         "Parse Error: \"Unterminated name: the \"\"\" on line 3 has no closing \"\"\"; reading goes on at the "
                         "GO on line 4\" (line: 3)",
                         {"t", "b"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ScriptInput, ClosedCommentAndNamesThatHoldGoOrCommentMarks)
{
    // A comment that holds GO lines and is closed later is one comment; "--" and "/*" inside a
    // delimited name are part of the name.
    const StatementScript script(crlf({"/* old", "GO", "CREATE TABLE x (a int)", "GO", "*/", "CREATE TABLE [a--b] (x int)", "GO",
                                       "CREATE TABLE [c/*d] (x int)", "GO", "CREATE TABLE [e]]f] (x int)", "GO"}));
    EXPECT_EQ(tableNames(script.structure), (QStringList{"a--b", "c/*d", "e]f"}));
    EXPECT_TRUE(script.messages.empty()) << script.messageTexts().join('\n').toStdString();
}

TEST(ScriptInput, FilesThatAreNotTextAreRefused)
{
    ScratchDir dir;
    QByteArray random;
    quint32 state = 7;
    for (int i = 0; i < 2048; ++i) {
        state = state * 1103515245u + 12345u;
        random += char(state >> 16);
    }
    for (const QByteArray &bytes : {QByteArray("CREATE TABLE t (a int)\0\r\nGO\r\n", 28), random}) {
        TDBStructure structure;
        const QString path = dir.write(QStringLiteral("bin.sql"), bytes);
        try {
            ParseStructureFile(structure, path, {}, false);
            ADD_FAILURE() << "no exception";
        } catch (const EQFNotTextScript &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("\"%1\" is not a text script: ").arg(path))) << e.message().toStdString();
        }
    }
}

TEST(ScriptInput, CheckNestedTooDeeplyIsAParseError)
{
    const int depth = 100000;
    const QString condition = QString(depth, QLatin1Char('(')) + QStringLiteral("x > 0") + QString(depth, QLatin1Char(')'));
    const StatementScript script(crlf({"CREATE TABLE t (x int,", "CONSTRAINT ck CHECK (" + condition + "))", "GO",
                                       "CREATE TABLE u (a int)", "GO"}));
    EXPECT_TRUE(hasMessage(script, QStringLiteral("Parse Error: \"nested too deeply\" (line: 2)")))
        << script.messageTexts().join('\n').toStdString();
    EXPECT_EQ(tableNames(script.structure), (QStringList{"t", "u"}));
}

TEST(ScriptInput, DeepComputedColumnsDefaultsAndViewsAreRead)
{
    const int depth = 100000;
    const QString value = QString(depth, QLatin1Char('(')) + QStringLiteral("1") + QString(depth, QLatin1Char(')'));
    const StatementScript script(crlf({"CREATE TABLE t (x int CONSTRAINT df DEFAULT " + value + ", y AS " + value + ")", "GO",
                                       "CREATE VIEW v AS SELECT " + value + " AS c", "GO", "CREATE TABLE u (a int)", "GO"}));
    EXPECT_EQ(tableNames(script.structure), (QStringList{"t", "v", "u"}));
}

TEST(ScriptInput, DeepQueriesAreSteppedOver)
{
    const int depth = 100000;
    QString ctes;
    QString derived = QStringLiteral("SELECT a FROM t");
    for (int i = 0; i < depth; ++i)
        ctes += QStringLiteral("WITH c AS (");
    ctes += QStringLiteral("SELECT 1 AS a") + QString(depth, QLatin1Char(')')) + QStringLiteral(" SELECT a FROM c");
    QString tables = QStringLiteral("SELECT x.a FROM ");
    for (int i = 0; i < depth; ++i)
        tables += QStringLiteral("(SELECT a FROM ");
    tables += QStringLiteral("t") + QString(depth, QLatin1Char(')')).replace(QStringLiteral(")"), QStringLiteral(") y")) +
              QStringLiteral(" x");
    const StatementScript script(crlf({"CREATE VIEW v1 AS " + ctes, "GO", "CREATE VIEW v2 AS " + tables, "GO",
                                       "CREATE TABLE u (a int)", "GO"}));
    EXPECT_EQ(tableNames(script.structure), (QStringList{"v1", "v2", "u"}));
}

TEST(ScriptInput, NestedBlocksBeyondTheLimitAreAParseError)
{
    const int depth = 100000;
    QString blocks = QStringLiteral("IF NOT EXISTS (SELECT 1 FROM sysobjects WHERE name = 't') ");
    for (int i = 0; i < depth; ++i)
        blocks += QStringLiteral("BEGIN ");
    QString positive = QStringLiteral("IF EXISTS (SELECT 1 FROM sysobjects WHERE name = 't') ");
    for (int i = 0; i < depth; ++i)
        positive += QStringLiteral("BEGIN ");
    QString ifs;
    for (int i = 0; i < depth; ++i)
        ifs += QStringLiteral("IF EXISTS (SELECT 1 FROM sysobjects WHERE name = 't') ");
    const StatementScript script(crlf({blocks, "GO", positive, "GO", ifs + "DROP TABLE t", "GO", "CREATE TABLE u (a int)", "GO"}));
    EXPECT_TRUE(hasMessage(script, QStringLiteral("Parse Error: \"nested too deeply\" (line: 3)")))
        << script.messageTexts().mid(0, 5).join('\n').toStdString();
    EXPECT_TRUE(hasMessage(script, QStringLiteral("Parse Error: \"nested too deeply\" (line: 5)")))
        << script.messageTexts().mid(0, 5).join('\n').toStdString();
    EXPECT_EQ(tableNames(script.structure).last(), "u");
}
