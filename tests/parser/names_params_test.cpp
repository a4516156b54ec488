// Identifiers, object names, string constants, keyword matching and procedure argument lists.
#include "parser/parameter_lists.h"
#include "statement_support.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

QString parts(const TQFSQLObjectName &name)
{
    return QStringList{name.Server(), name.Database(), name.Owner, name.Name}.join(u'|');
}

} // namespace

TEST(Names, IdentifiersKeepWhatTheirDelimitersHold)
{
    struct Case
    {
        const char *script;
        TDBSQLParser::TQuoteKind quote;
        const char *text;
        const char *rest;
    };
    using Q = TDBSQLParser::TQuoteKind;
    const Case cases[] = {
        {"Orders x", Q::None, "Orders", "x"},
        {"[Order Details] x", Q::Brackets, "Order Details", "x"},
        {"[  two  spaces ]", Q::Brackets, "  two  spaces ", ""},
        {"[a]]b] x", Q::Brackets, "a]b", "x"},
        {"[a]]]", Q::Brackets, "a]", ""},
        {"[a.b-c]", Q::Brackets, "a.b-c", ""},
        {"\"say \"\"hi\"\"\" x", Q::DoubleQuotes, "say \"hi\"", "x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        ReaderHarness h(QByteArray(c.script));
        Q quote = Q::None;
        QString text;
        h.parser.ReadIdentifier(quote, text);
        EXPECT_EQ(quote, c.quote);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        EXPECT_EQ(h.rest(), QString::fromLatin1(c.rest));
    }
    // A name never closed gives up its statement (the tokenizer reported it).
    ReaderHarness h(QByteArray("[unclosed"));
    Q quote = Q::None;
    QString text;
    EXPECT_THROW(h.parser.ReadIdentifier(quote, text), EQFStatementAbandoned);
}

TEST(Names, ObjectNamesOfOneToFourParts)
{
    const std::pair<const char *, const char *> cases[] = {
        {"t", "|||t"},
        {"dbo.t", "||dbo|t"},
        {"[dbo] . [my table]", "||dbo|my table"},
        {"db.dbo.t", "|db|dbo|t"},
        {"x..y", "|x||y"},
        {"srv.db.dbo.t", "srv|db|dbo|t"},
        {"\"s\".[t]", "||s|t"},
    };
    for (const auto &[script, expected] : cases) {
        SCOPED_TRACE(script);
        ReaderHarness h(QByteArray(script) + " (");
        TQFSQLObjectName name;
        h.parser.ReadObjectName(name);
        EXPECT_EQ(parts(name), QString::fromLatin1(expected));
        EXPECT_EQ(h.rest(), QStringLiteral("("));
    }
}

TEST(Names, NamesInsideStringConstants)
{
    const std::pair<const char *, const char *> cases[] = {
        {"N'[dbo].[t]'", "||dbo|t"},
        {"'dbo.t'", "||dbo|t"},
        {"'t'", "|||t"},
        {"N'[a.b].[c d]'", "||a.b|c d"},
        {"'db..t'", "|db||t"},
        {"'[O''Brien]'", "|||O'Brien"},
        {"n'x.y'", "||x|y"},
    };
    for (const auto &[script, expected] : cases) {
        SCOPED_TRACE(script);
        ReaderHarness h(QByteArray(script) + ")");
        TQFSQLObjectName name;
        EXPECT_TRUE(h.parser.ReadNameFromConstant(name));
        EXPECT_EQ(parts(name), QString::fromLatin1(expected));
        EXPECT_EQ(h.rest(), QStringLiteral(")"));
    }
    // Not a constant: nothing is read.
    ReaderHarness h(QByteArray("Name = 1"));
    TQFSQLObjectName name;
    EXPECT_FALSE(h.parser.ReadNameFromConstant(name));
    EXPECT_EQ(h.rest(), QStringLiteral("Name = 1"));
}

TEST(Names, BindingNamesAndBrackets)
{
    TQFSQLObjectName name;
    EXPECT_TRUE(TDBSQLParser::BindingNameFromConstant(QStringLiteral("'[dbo].[my.rule]'"), name));
    EXPECT_EQ(parts(name), QStringLiteral("||dbo|my.rule"));
    EXPECT_TRUE(TDBSQLParser::BindingNameFromConstant(QStringLiteral("'r'"), name));
    EXPECT_EQ(parts(name), QStringLiteral("|||r"));
    EXPECT_TRUE(TDBSQLParser::BindingNameFromConstant(QStringLiteral("'[a]]b]'"), name));
    EXPECT_EQ(name.Name, QStringLiteral("a]b"));
    EXPECT_FALSE(TDBSQLParser::BindingNameFromConstant(QStringLiteral("r"), name));
    EXPECT_FALSE(TDBSQLParser::BindingNameFromConstant(QStringLiteral("'"), name));
    EXPECT_FALSE(TDBSQLParser::BindingNameFromConstant(QStringLiteral("'dbo.'"), name));

    EXPECT_EQ(TDBSQLParser::StripBrackets(QStringLiteral("[a''b]")), QStringLiteral("a'b"));
    EXPECT_EQ(TDBSQLParser::StripBrackets(QStringLiteral("a''b")), QStringLiteral("a''b"));
    EXPECT_EQ(TDBSQLParser::StripBrackets(QStringLiteral("[")), QStringLiteral("["));
}

// Names written inside strings, as the system procedures take them.
TEST(Names, NamePartsOfANameInAString)
{
    const std::pair<const char *, QStringList> cases[] = {
        {"dbo.t.c", {"dbo", "t", "c"}},
        {"[dbo].[my.table]", {"dbo", "my.table"}},
        {"\"t\".\"c\"", {"t", "c"}},
        {"[a]]b].c", {"a]b", "c"}},
        {" dbo . t ", {"dbo", "t"}},
        {"[ spaced ].x", {" spaced ", "x"}},
        {"t", {"t"}},
        {"", {""}},
        {"t.", {"t", ""}},
    };
    for (const auto &[text, parts] : cases)
        EXPECT_EQ(TDBSQLParser::NameParts(QString::fromLatin1(text)), parts) << text;
}

TEST(Names, StringConstantsKeepTheirQuotesAndReportN)
{
    ReaderHarness h(QByteArray("N'It''s' 'x' n'y' 12"));
    bool unicode = false;
    QString text;
    h.parser.ReadStringConstant(unicode, true, text);
    EXPECT_TRUE(unicode);
    EXPECT_EQ(text, QStringLiteral("'It's'"));
    h.parser.ReadStringConstant(unicode, false, text);
    EXPECT_FALSE(unicode);
    EXPECT_EQ(text, QStringLiteral("'x'"));
    h.parser.ReadStringConstant(unicode, false, text);
    EXPECT_TRUE(unicode);
    EXPECT_EQ(text, QStringLiteral("'y'"));
    h.parser.ReadStringConstant(unicode, false, text);
    EXPECT_FALSE(unicode);
    EXPECT_EQ(text, QStringLiteral("12"));
}

TEST(Names, KeywordSequences)
{
    ReaderHarness h(QByteArray("IF\tEXISTS/*c*/(SELECT\r\n* FROM x"));
    EXPECT_TRUE(h.parser.NextTokensAre({u"if", u"exists", u"(", u"select"}));
    EXPECT_FALSE(h.parser.NextTokensAre({u"IF", u"NOT"}));
    EXPECT_TRUE(h.parser.NextTokenIs(u"if"));

    QString message;
    int index = 7;
    EXPECT_TRUE(h.parser.ExpectTokens(QStringLiteral("ctx"), {QStringLiteral("IF"), QStringLiteral("EXISTS")}, message, index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(h.parser.ExpectTokens(QStringLiteral("IF EXISTS"), {QStringLiteral("("), QStringLiteral("SELECT"),
                                                                      QStringLiteral("1")},
                                       message, index));
    EXPECT_EQ(message, QStringLiteral("IF EXISTS ( SELECT \"1\" EXPECTED, BUT \"*\" FOUND INSTEAD"));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(h.parser.ExpectTokens(QStringLiteral("x"), {QStringLiteral("FROM")}, message, index));
    EXPECT_EQ(message, QStringLiteral("x  \"FROM\" EXPECTED, BUT \"*\" FOUND INSTEAD"));
    EXPECT_TRUE(h.parser.SkipKeyword(u"*"));
    EXPECT_FALSE(h.parser.SkipKeyword(u"*"));
    EXPECT_EQ(h.rest(), QStringLiteral("FROM x"));
}

TEST(ParameterLists, NamedAndPositionalArguments)
{
    ReaderHarness h(QByteArray("@rolename = N'r', 'm', 'a''b', @empty, -12, NULL\r\nGO"));
    TQFSQLParams params;
    h.parser.ReadParameterList(params);
    // What each value stands for (a doubled quote is one quote), and each as written.
    EXPECT_EQ(params.Values, (QStringList{"r", "m", "a'b", "", "-12", "NULL"}));
    EXPECT_EQ(params.WrittenValues, (QStringList{"N'r'", "'m'", "'a''b'", "", "-12", "NULL"}));
    EXPECT_EQ(params.QuotedValue(0), QStringLiteral("'r'"));
    EXPECT_EQ(params.QuotedValue(4), QStringLiteral("-12"));
    EXPECT_EQ(params.IndexOf(QStringLiteral("@ROLENAME"), 3), 0);
    EXPECT_EQ(params.IndexOf(QStringLiteral("@membername"), 1), 1);
    // Position 3 holds a named argument, so no positional one stands there.
    EXPECT_EQ(params.IndexOf(QStringLiteral("@other"), 3), -1);
    EXPECT_EQ(params.Names(), (QStringList{"@rolename", "@empty"}));
    EXPECT_EQ(params.Value(TQFSQLParamValueIndex::ByName(QStringLiteral("@ROLENAME"))), QStringLiteral("r"));
    EXPECT_EQ(params.Value(TQFSQLParamValueIndex::ByPosition(1)), QStringLiteral("m"));
    EXPECT_EQ(params.NamedOrPositional(QStringLiteral("@membername"), 1), QStringLiteral("m"));
    EXPECT_TRUE(params.HasName(QStringLiteral("@Empty")));
    EXPECT_EQ(h.rest(), QStringLiteral("GO"));

    try {
        params.Value(TQFSQLParamValueIndex::ByName(QStringLiteral("@membername")));
        ADD_FAILURE() << "no exception";
    } catch (const EQFSQLParamsError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid name index: \"@membername\""));
    }
    EXPECT_THROW(params.Value(TQFSQLParamValueIndex::ByPosition(6)), EQFIndexOutOfBounds);
    TQFSQLParamValueIndex odd;
    odd.Kind = 9;
    EXPECT_THROW(params.Value(odd), EQFSQLParamsError);
    try {
        params.AddNamed(QStringLiteral("@x"), QString());
        params.AddNamed(QStringLiteral("@x"), QString());
        ADD_FAILURE() << "no exception";
    } catch (const EQFSQLParamsError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A value is already associated with the name \"@x\""));
    }
    // Parameter names are compared as the server compares them: case ignored.
    EXPECT_TRUE(params.HasName(QStringLiteral("@X")));
    params.Clear();
    EXPECT_EQ(params.Count(), 0);
    EXPECT_FALSE(params.HasName(QStringLiteral("@x")));
}

TEST(ParameterLists, ParenthesisedValues)
{
    {
        ReaderHarness h(QByteArray("(N'MS_Description', 'user', N'dbo', NULL, default, 'it''s', 1) x"));
        QStringList values;
        EXPECT_EQ(h.parser.ReadParenthesisedValues(true, values, true), QString());
        EXPECT_EQ(values, (QStringList{"N'MS_Description'", "'user'", "N'dbo'", "NULL", "default", "'it's'", "1"}));
        EXPECT_EQ(h.rest(), QStringLiteral("x"));
    }
    {
        ReaderHarness h(QByteArray("'a', 'b'"));
        QStringList values;
        EXPECT_EQ(h.parser.ReadParenthesisedValues(false, values, false), QString());
        EXPECT_EQ(values, (QStringList{"'a'", "'b'"}));
    }
    {
        ReaderHarness h(QByteArray("x"));
        QStringList values;
        EXPECT_EQ(h.parser.ReadParenthesisedValues(false, values, true),
                  QStringLiteral("\"(\" EXPECTED, BUT \"x\" FOUND INSTEAD WHILE PARSING PARAMETERS."));
        EXPECT_TRUE(values.isEmpty());
    }
    {
        ReaderHarness h(QByteArray("('a' 'b')"));
        QStringList values;
        EXPECT_EQ(h.parser.ReadParenthesisedValues(false, values, true),
                  QStringLiteral("\")\" EXPECTED, BUT \"'\" FOUND INSTEAD WHILE PARSING PARAMETERS."));
    }
}
