/*
 * Checks how the tokenizer cuts a script outside embedded strings: words, delimiters, whitespace,
 * comments, literals and line ends. Most tests run a table of small scripts, each opened afresh,
 * and compare the tokens, or one literal and the token after it. The peek tests read on afterwards
 * to show that the position has not moved past the first token. The character classes are tested
 * directly, without a parser.
 */
#include "parser/char_classes.h"
#include "tokenizer_support.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kestrum;
using kestrum::test::OpenedScript;
using kestrum::test::W;

// ---- Tokens --------------------------------------------------------------------------------

struct TokenCase
{
    const char *name;
    QByteArray script;
    QStringList tokens;
    friend void PrintTo(const TokenCase &c, std::ostream *os) { *os << c.name; }
};

class TokenSplitting : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenSplitting, GetsTheTokensInOrder)
{
    const TokenCase &c = GetParam();
    OpenedScript s(c.script);
    EXPECT_EQ(s.allTokens(), c.tokens);
    // An empty token alone does not prove the end was reached; trailing blanks and comments must
    // have been consumed as well.
    EXPECT_TRUE(s.p().AtEndOfScript());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TokenSplitting,
    ::testing::Values(
        TokenCase{"LineCommentAfterWord", "a--comment\r\nb\r\n", {"a", "b"}},
        TokenCase{"MinusBetweenWords", "a-b", {"a", "-", "b"}},
        TokenCase{"CommentsDoNotNest", "/* a /* b */ c */", {"c", "*", "/"}},
        TokenCase{"OpeningStarCannotClose", "/*/ x */ d", {"d"}},
        TokenCase{"CommentsBetweenTokens", "x/*1*/y -- z\r\n/*2*/\r\n--3\r\nw", {"x", "y", "w"}},
        TokenCase{"WordCharacters", "@name #temp dbo 123 sp_help $x", {"@name", "#temp", "dbo", "123", "sp_help", "$x"}},
        TokenCase{"DelimitersSplit", "[dbo].[t](N'x')", {"[", "dbo", "]", ".", "[", "t", "]", "(", "N", "'", "x", "'", ")"}},
        TokenCase{"OperatorsAreSingleCharacters", "a<>b>=1.5", {"a", "<", ">", "b", ">", "=", "1", ".", "5"}},
        TokenCase{"WhitespaceKinds", "a\tb\rc\nd\r\ne  f", {"a", "b", "c", "d", "e", "f"}},
        TokenCase{"LastLineWithoutTerminator", "GO\r\nx", {"GO", "x"}},
        TokenCase{"Windows1252Letters", "M\xFCller a\xD7" "b \x80x", {"M\u00FCller", "a", "\u00D7", "b", "\u20ACx"}},
        TokenCase{"NulIsAWordCharacter", QByteArray("a\0b c", 5), {W(u"a") + QChar(0) + u"b", "c"}},
        TokenCase{"UnclosedBlockCommentEndsWithTheScript", "a /* never\r\nclosed", {"a"}},
        TokenCase{"LineCommentAtTheVeryEnd", "a --", {"a"}},
        TokenCase{"MinusAtTheEnd", "a -", {"a", "-"}},
        TokenCase{"EmptyFile", "", {}},
        TokenCase{"OnlyWhitespace", " \r\n\t\n\r", {}}));

TEST(TokenReader, PeekDoesNotConsumeAndGetDoes)
{
    OpenedScript s("  CREATE TABLE t");
    EXPECT_EQ(s.peek(), "CREATE");
    EXPECT_EQ(s.peek(), "CREATE");
    EXPECT_EQ(s.get(), "CREATE");
    // The view forms share their position with the string forms, so the two can be mixed.
    EXPECT_EQ(s.p().PeekTokenView(), u"TABLE");
    EXPECT_EQ(s.p().GetTokenView(), u"TABLE");
    EXPECT_EQ(s.get(), "t");
    EXPECT_EQ(s.get(), "");
    EXPECT_EQ(s.peek(), "");
}

struct LeadingSpaceCase
{
    const char *name;
    QByteArray script;
    QString token;
    QString leadingSpace;
    bool spaceBefore;
};

// Whitespace after a comment does not count. In BeforeComment the blank and the line break before
// the comment are reported, but not the two blanks behind it; in CommentFirst nothing is, although
// a line break and blanks stand directly before x.
TEST(TokenReader, LeadingSpaceIsTheWhitespaceBeforeTheFirstComment)
{
    const LeadingSpaceCase cases[] = {
        {"None", "x", "x", "", false},
        {"Blanks", "  \tx", "x", "  \t", true},
        {"LineBreaks", "\r\n\n x", "x", "\r\n\n ", true},
        {"BeforeComment", " \r\n/* c */  x", "x", " \r\n", true},
        {"CommentFirst", "-- c\r\n  x", "x", "", false},
    };
    for (const LeadingSpaceCase &c : cases) {
        OpenedScript s(c.script);
        EXPECT_EQ(s.peek(), c.token) << c.name;
        QString space;
        // Describes the token peeked last, so the peek has to come first.
        s.p().TokenLeadingSpace(space);
        EXPECT_EQ(space, c.leadingSpace) << c.name;
        EXPECT_EQ(s.p().SpaceBeforeToken(), c.spaceBefore) << c.name;
    }
}

TEST(TokenReader, AGetAfterAPeekKeepsThePeeksLeadingSpace)
{
    OpenedScript s("a \t b/*c*/d");
    TQFParser &p = s.p();
    QString space;
    EXPECT_EQ(s.get(), "a");
    EXPECT_EQ(s.peek(), "b");
    EXPECT_EQ(s.get(), "b");
    p.TokenLeadingSpace(space);
    // The blank, tab and blank found by the peek must survive the get that follows it.
    EXPECT_EQ(space, " \t ");
    EXPECT_TRUE(p.SpaceBeforeToken());
    EXPECT_EQ(s.peekTokens(2), "d");
    EXPECT_EQ(s.get(), "d");
    // The comment directly before d leaves no leading space, and the value kept for b must not
    // linger.
    p.TokenLeadingSpace(space);
    EXPECT_EQ(space, "");
    EXPECT_FALSE(p.SpaceBeforeToken());
}

// ---- PeekTokens ----------------------------------------------------------------------------

struct PeekTokensCase
{
    const char *name;
    QByteArray script;
    int count;
    QString joined;
};

// Any gap, be it blanks, line breaks or comments, becomes one blank, and tokens that touch are
// joined without one: IF, EXISTS and ( give "IF EXISTS(". Space before the first token is dropped,
// and a script that runs out early gives the tokens it has.
TEST(PeekTokens, JoinsWithOneBlankWhereTheTokensWereApart)
{
    const PeekTokensCase cases[] = {
        {"Blanks", "IF   EXISTS(SELECT", 3, "IF EXISTS("},
        {"NoGaps", "dbo.t", 3, "dbo.t"},
        {"TabOnly", "IF\tEXISTS(", 3, "IF EXISTS("},
        {"CrLf", "IF\r\nEXISTS (", 3, "IF EXISTS ("},
        {"LoneLf", "IF\nEXISTS", 2, "IF EXISTS"},
        {"Comment", "IF/* why */EXISTS", 2, "IF EXISTS"},
        {"LineCommentAcrossLines", "CREATE -- note\r\n\r\n  TABLE", 2, "CREATE TABLE"},
        {"FewerTokensThanAsked", "SET ANSI_NULLS", 5, "SET ANSI_NULLS"},
        {"One", "  GO  ", 1, "GO"},
        {"Nothing", "   ", 3, ""},
    };
    for (const PeekTokensCase &c : cases) {
        OpenedScript s(c.script);
        EXPECT_EQ(s.peekTokens(c.count), c.joined) << c.name;
        // Nothing after the first token's gap was consumed.
        const QString first = c.joined.section(QRegularExpression("[ (.]"), 0, 0);
        // The first token is the joined text up to a blank, parenthesis or dot, so dbo.t gives
        // dbo. It is empty where the script holds no token.
        if (!first.isEmpty()) {
            EXPECT_EQ(s.get(), first) << c.name;
        }
        // Looking ahead must leave no mark behind, or a later recall would go back to the wrong
        // place.
        EXPECT_EQ(s.p().MarkDepth(), 0) << c.name;
    }
}

// ---- ReadLiteral ---------------------------------------------------------------------------

struct LiteralCase
{
    const char *name;
    QByteArray script;
    // Folds each doubled quote into one, so It''s becomes It's.
    bool collapse;
    // Keeps the enclosing quotes and the N prefix. It is independent of collapse, and the four
    // Unicode cases cover every combination.
    bool raw;
    QString literal;
    // The token read next shows where the literal stopped; a reader that took too much would have
    // swallowed it.
    QString nextToken;
    friend void PrintTo(const LiteralCase &c, std::ostream *os) { *os << c.name; }
};

class Literals : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(Literals, ReadAndStopWhereTheConstantEnds)
{
    const LiteralCase &c = GetParam();
    OpenedScript s(c.script);
    EXPECT_EQ(s.literal(c.collapse, c.raw), c.literal);
    EXPECT_EQ(s.get(), c.nextToken);
}

// A number is one literal here, -12.5, though GetToken would split it at the sign and the point.
// The minus belongs to the literal only at its start, so a-b stops after a. Leading blanks are
// skipped but a comment is not, which is why the last case yields its slash. An N without a quote
// right behind it is a plain word.
INSTANTIATE_TEST_SUITE_P(
    Cases, Literals,
    ::testing::Values(
        LiteralCase{"UnicodeCollapsed", "N'It''s' x", true, false, "It's", "x"},
        LiteralCase{"UnicodeDoubled", "N'It''s' x", false, false, "It''s", "x"},
        LiteralCase{"UnicodeRawDoubled", "N'It''s' x", false, true, "N'It''s'", "x"},
        LiteralCase{"UnicodeRawCollapsed", "N'It''s' x", true, true, "N'It's'", "x"},
        LiteralCase{"SignedDecimal", "  -12.5 x", false, false, "-12.5", "x"},
        LiteralCase{"StopsBeforeParenthesis", "12)", false, false, "12", ")"},
        LiteralCase{"StopsAfterClosingQuote", "'a',", false, false, "a", ","},
        LiteralCase{"RawString", "'a',", false, true, "'a'", ","},
        LiteralCase{"Hexadecimal", "0x1F,", false, false, "0x1F", ","},
        LiteralCase{"BareWord", "getdate()", false, false, "getdate", "("},
        LiteralCase{"VariableName", "@p1 = 5", false, false, "@p1", "="},
        LiteralCase{"MinusEndsALaterPart", "a-b", false, false, "a", "-"},
        LiteralCase{"LoneDelimiter", "(1)", false, false, "(", "1"},
        LiteralCase{"MultiLineString", "'one\r\ntwo\nthree' x", false, false, "one\r\ntwo\nthree", "x"},
        LiteralCase{"LoneCarriageReturnInString", "'a\rb''c\r\n' x", true, false, "a\rb'c\r\n", "x"},
        LiteralCase{"EmptyString", "'' x", true, false, "", "x"},
        LiteralCase{"OnlyDoubledQuotes", "'''' x", true, false, "'", "x"},
        LiteralCase{"BareNBeforeComma", "N , x", false, false, "N", ","},
        LiteralCase{"LowerCaseUnicodePrefix", "n'a' x", false, false, "a", "x"},
        LiteralCase{"CommentIsNotSkipped", "/* c */ 1", false, false, "/", "*"}));

TEST(Literals, UnclosedStringEndsWithTheScript)
{
    OpenedScript s("'never closed\r\nstill");
    // The script has no final line break, yet the literal ends with CR LF, because the last line
    // is given one.
    EXPECT_EQ(s.literal(false, true), "'never closed\r\nstill\r\n");
    EXPECT_TRUE(s.p().AtEndOfScript());
    // At the end of the script the result is empty, just as for the constant '', so the text alone
    // does not tell the two apart.
    EXPECT_EQ(s.literal(false, false), "");
}

// ---- Logical characters --------------------------------------------------------------------

TEST(Characters, LineBreaksAndLoneControlCharacters)
{
    // CR LF, LF and a lone CR (old Mac files) each end a line.
    OpenedScript s("a\r\nb\nc\rd");
    TQFParser &p = s.p();
    // CR LF is one logical character, and the last pair is supplied by the reader, as the script
    // ends with d.
    const QStringList expected = {"a", "\r\n", "b", "\n", "c", "\r", "d", "\r\n"};
    const bool breaks[] = {false, true, false, true, false, true, false, true};
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(p.PeekChar(), expected[i]) << i;
        EXPECT_EQ(p.AtLineBreak(), breaks[i]) << i;
        p.NextChar();
    }
    EXPECT_EQ(p.PeekChar(), "");
    EXPECT_TRUE(p.AtEndOfScript());
    p.NextChar(); // past the end: stays there
    EXPECT_EQ(p.PeekChar(), "");
    // Stepping past the end must not count a fifth line.
    EXPECT_EQ(p.LinesRead(), 4);
}

TEST(CharacterClasses, TablesForWordsAndNameStarts)
{
    // Characters from 0x100 up count as word characters here, as does the control character 1.
    for (char16_t c : {u'a', u'Z', u'_', u'#', u'$', u'@', u'7', char16_t(0xB7), char16_t(0xC0), char16_t(0xF8),
                       char16_t(0xFF), char16_t(0x100), char16_t(0x20AC), char16_t(1)})
        EXPECT_TRUE(IsWordChar(c)) << int(c);
    // 0xD7, 0xDF and 0xF7 are gaps within the accented Latin-1 range, whose neighbours 0xC0, 0xF8
    // and 0xFF are word characters.
    for (char16_t c : {u'!', u'"', u'\'', u'(', u'.', u'[', u'`', u'~', char16_t(127), char16_t(0xA0),
                       char16_t(0xD7), char16_t(0xDF), char16_t(0xF7)})
        EXPECT_FALSE(IsWordChar(c)) << int(c);
    // The digit, @ and 0xB7 may stand inside a word but cannot begin a name; the dot can do
    // neither.
    for (char16_t c : {u'7', u'@', char16_t(0xB7), u'.'})
        EXPECT_FALSE(IsNameStartChar(c)) << int(c);
    for (char16_t c : {u'a', u'_', u'#', char16_t(0xC0), char16_t(0x3A9)})
        EXPECT_TRUE(IsNameStartChar(c)) << int(c);
}
