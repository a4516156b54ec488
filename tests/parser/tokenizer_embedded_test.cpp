/*
 * Reads SQL held inside string literals, at one and two levels of nesting. A test takes the
 * opening quote as an ordinary token, calls EnterEmbeddedString, reads until the token is empty,
 * then calls LeaveEmbeddedString before it takes the closing quote. Each level doubles the run of
 * quotes that stands for one quote, and a shorter run ends the embedded string. Captured text is
 * compared too, since it has to keep the quotes as the script wrote them, whatever level read
 * them. The last test checks the builder that writes those runs, without a parser.
 */
#include "parser/token_text_builder.h"
#include "tokenizer_support.h"

#include <gtest/gtest.h>

using namespace kestrum;
using kestrum::test::OpenedScript;
using kestrum::test::W;

TEST(EmbeddedStrings, LevelOneFoldsDoubledQuotesAndEndsAtASingleOne)
{
    const QByteArray script = "N'CREATE VIEW v AS SELECT ''a'' AS x'\r\nGO\r\n";
    OpenedScript s(script);
    TQFParser &p = s.p();
    p.SetCaptureOn(true);
    EXPECT_EQ(s.get(), "N");
    EXPECT_EQ(s.get(), "'");
    p.EnterEmbeddedString();
    // The doubled quotes around a come back as single quote tokens, while the lone quote after x
    // ends the reading.
    EXPECT_EQ(s.allTokens(), QStringList({"CREATE", "VIEW", "v", "AS", "SELECT", "'", "a", "'", "AS", "x"}));
    // The end stays put: every further read comes back empty.
    EXPECT_EQ(p.PeekChar(), "");
    EXPECT_FALSE(p.NextCharIs(u'\'')) << "the quote that ends the embedded string is not one of its characters";
    EXPECT_EQ(s.get(), "");
    EXPECT_EQ(s.peekTokens(3), "");
    EXPECT_EQ(s.literal(false, true), "");
    // Only after leaving can the closing quote be read: at level 1 it is the end, at level 0 it is
    // a token again.
    p.LeaveEmbeddedString();
    EXPECT_EQ(p.PeekChar(), "'");
    EXPECT_TRUE(p.NextCharIs(u'\''));
    EXPECT_EQ(s.get(), "'");
    EXPECT_FALSE(p.NextCharIs(u'\r')) << "a line break is one character of its own";
    EXPECT_EQ(s.get(), "GO");
    // The capture ends at GO because the line break after it has not been read yet.
    EXPECT_EQ(p.CapturedText(), "N'CREATE VIEW v AS SELECT ''a'' AS x'\r\nGO");
}

TEST(EmbeddedStrings, LevelTwoNeedsFourQuotesForOne)
{
    // Outer literal holding «EXEC sp_executesql N'SELECT ''b'''», which holds «SELECT 'b'».
    OpenedScript s("'EXEC sp_executesql N''SELECT ''''b'''''''\r\nGO");
    TQFParser &p = s.p();
    p.SetCaptureOn(true);
    EXPECT_EQ(s.get(), "'");
    p.EnterEmbeddedString();
    EXPECT_EQ(s.get(), "EXEC");
    EXPECT_EQ(s.get(), "sp_executesql");
    EXPECT_EQ(s.get(), "N");
    EXPECT_EQ(s.get(), "'");
    p.EnterEmbeddedString();
    EXPECT_EQ(p.EmbeddedLevel(), 2);
    EXPECT_EQ(s.get(), "SELECT");
    // The seven quotes after b divide as 4 + 2 + 1: four close 'b' at level two, two close the N
    // string at level one, and the last closes the outer literal.
    EXPECT_EQ(s.literal(false, true), "'b'");
    EXPECT_EQ(s.get(), "") << "three quotes end the level-two string";
    p.LeaveEmbeddedString();
    EXPECT_EQ(s.get(), "'");
    // One quote is left, too few for a quote at level one, so that level ends here as well.
    EXPECT_EQ(s.get(), "");
    p.LeaveEmbeddedString();
    EXPECT_EQ(s.get(), "'");
    EXPECT_EQ(s.get(), "GO");
    EXPECT_EQ(p.CapturedText(), "'EXEC sp_executesql N''SELECT ''''b'''''''\r\nGO");
}

TEST(EmbeddedStrings, LiteralsInsideFoldTheirQuotes)
{
    OpenedScript s("'SELECT N''x''''y'' AS c'");
    TQFParser &p = s.p();
    EXPECT_EQ(s.get(), "'");
    p.EnterEmbeddedString();
    EXPECT_EQ(s.get(), "SELECT");
    // The mark lets the same literal be read twice, first folded without its delimiters, then raw
    // with them.
    p.MarkIndex();
    EXPECT_EQ(s.literal(true, false), "x'y");
    p.RecallIndex();
    EXPECT_EQ(s.literal(false, true), "N'x''y'");
    EXPECT_EQ(s.allTokens(), QStringList({"AS", "c"}));
}

// Comments and literals inside an embedded string that its closing quote cuts short. Each
// reading loop has to stop at the end of the embedded string; these scripts once made the
// comment readers run on for ever. At level 1, after the tokens listed, the token is empty;
// then, back at level 0, the closing quote and GO follow.
struct CutShortCase
{
    const char *name;
    QByteArray script;
    QStringList levelOneTokens;
    // Set where the text after the first token is to be read by ReadLiteral instead of being split
    // into tokens; literal is then the raw text expected.
    bool literalAfterFirstToken = false;
    QString literal;
    friend void PrintTo(const CutShortCase &c, std::ostream *os) { *os << c.name; }
};

class EmbeddedCutShort : public ::testing::TestWithParam<CutShortCase> {};

TEST_P(EmbeddedCutShort, StopsAtTheEndOfTheEmbeddedString)
{
    const CutShortCase &c = GetParam();
    OpenedScript s(c.script);
    TQFParser &p = s.p();
    p.SetCaptureOn(true);
    ASSERT_EQ(s.get(), "'");
    p.EnterEmbeddedString();
    QStringList tokens;
    tokens << s.get();
    if (c.literalAfterFirstToken) {
        EXPECT_EQ(s.literal(false, true), c.literal);
    }
    // The cap turns an endless run of tokens into a failed comparison. It cannot break a loop
    // inside a single GetToken.
    tokens << s.allTokens(1000);
    EXPECT_EQ(tokens, c.levelOneTokens);
    EXPECT_EQ(s.get(), "");
    p.LeaveEmbeddedString();
    EXPECT_EQ(s.get(), "'");
    EXPECT_EQ(s.get(), "GO");
    // Comments and unclosed strings must be captured too, though the token list drops the
    // comments. The scripts are plain ASCII from the first quote to GO, so the capture equals them
    // whole.
    EXPECT_EQ(p.CapturedText(), QString::fromLatin1(c.script).trimmed());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmbeddedCutShort,
    ::testing::Values(
        CutShortCase{"LineComment", "'SELECT 1 -- note'\r\nGO", {"SELECT", "1"}, false, {}},
        CutShortCase{"UnclosedBlockComment", "'SELECT 1 /* open'\r\nGO", {"SELECT", "1"}, false, {}},
        CutShortCase{"UnclosedBlockCommentOverLines", "'SELECT 1 /* open\r\nmore\nstill'\r\nGO", {"SELECT", "1"}, false, {}},
        CutShortCase{"LineCommentWithDoubledQuote", "'SELECT 1 -- it''s\r\n, 2'\r\nGO", {"SELECT", "1", ",", "2"}, false, {}},
        CutShortCase{"BlockCommentWithDoubledQuote", "'SELECT /* it''s */ 2'\r\nGO", {"SELECT", "2"}, false, {}},
        CutShortCase{"UnclosedInnerString", "'SELECT ''abc'\r\nGO", {"SELECT"}, true, "'abc"},
        CutShortCase{"UnclosedInnerStringOverLines", "'SELECT ''abc\r\ndef'\r\nGO", {"SELECT"}, true, "'abc\r\ndef"}));

TEST(EmbeddedStrings, LevelTwoCommentStopsAtTheLevelOneQuote)
{
    OpenedScript s("'EXEC sp_executesql N''SELECT 1 -- note'''\r\nGO");
    TQFParser &p = s.p();
    EXPECT_EQ(s.get(), "'");
    p.EnterEmbeddedString();
    for (const char *token : {"EXEC", "sp_executesql", "N", "'"})
        EXPECT_EQ(s.get(), token);
    p.EnterEmbeddedString();
    // Of the three quotes after note, two end level two and so cut the comment short.
    EXPECT_EQ(s.allTokens(), QStringList({"SELECT", "1"}));
    p.LeaveEmbeddedString();
    // Level one yields just the quote that closes the N string; the single quote behind it ends
    // this level.
    EXPECT_EQ(s.allTokens(), QStringList({"'"}));
    p.LeaveEmbeddedString();
    EXPECT_EQ(s.allTokens(), QStringList({"'", "GO"}));
}

// Statements as a scripting tool writes them: each view or procedure inside the string
// argument of sp_executesql, here with comments that the closing quote cuts short.
TEST(EmbeddedStrings, StatementsInsideSpExecuteSqlWithCommentsAtTheirEnd)
{
    TQFParser p;
    bool unicode = false;
    p.OpenScript(kestrum::test::fixturePath(KESTRUM_FIXTURES, "embedded_comments.sql"), unicode);
    p.SetCaptureOn(true);
    QStringList statements;
    QStringList captured;
    QString token;
    while (!p.AtEndOfScript()) {
        // Clearing on every round keeps each captured text to one statement, starting with the
        // line break left over after the previous GO.
        p.ClearCapturedText();
        p.PeekToken(token);
        if (token.isEmpty())
            break;
        // Up to the statement string: ... @statement = N'
        for (QString ahead; p.PeekTokens(4, ahead), ahead != "@statement = N'" && !ahead.isEmpty();)
            p.GetToken(token);
        // Takes the four tokens @statement, =, N and the quote, so that the parser stands right
        // behind the opening quote when the level is raised.
        for (int i = 0; i < 4; ++i)
            p.GetToken(token);
        p.EnterEmbeddedString();
        QStringList inner;
        for (p.GetToken(token); !token.isEmpty(); p.GetToken(token))
            inner << token;
        p.LeaveEmbeddedString();
        // Joining with blanks separates every token, hence [ dbo ] . [ v1 ] in the expected text.
        statements << inner.join(' ');
        p.GetToken(token);
        EXPECT_EQ(token, "'");
        // Taken before GO is read, so that each captured text ends with the closing quote.
        captured << p.CapturedText();
        p.GetToken(token);
        EXPECT_EQ(token, "GO");
    }
    p.CloseScript();
    EXPECT_EQ(statements, QStringList({"CREATE VIEW [ dbo ] . [ v1 ] AS SELECT 1 AS one",
                                       "CREATE VIEW [ dbo ] . [ v2 ] AS SELECT 2 AS two",
                                       "CREATE PROCEDURE p AS SELECT ' x '"}));
    // Fatal on a mismatch, because the checks below index the list.
    ASSERT_EQ(captured.size(), 3);
    EXPECT_TRUE(captured[0].endsWith("AS one -- the view''s only column'")) << captured[0].toStdString();
    EXPECT_TRUE(captured[1].endsWith("AS two /* never closed'"));
    EXPECT_TRUE(captured[2].startsWith("\r\nEXEC dbo.sp_executesql @statement = N'CREATE PROCEDURE p AS SELECT ''x'' -- done'"));
}

TEST(EmbeddedStrings, LeavingBelowZeroIsMisuse)
{
    TQFParser p;
    p.EnterEmbeddedString();
    p.LeaveEmbeddedString();
    try {
        p.LeaveEmbeddedString();
        FAIL() << "no exception";
    } catch (const EQFParseError &e) {
        // The message names the level that would have been reached, while the level itself stays
        // at 0, so a second misuse throws again.
        EXPECT_EQ(e.message(), "Embedded string level below zero: -1");
    }
    EXPECT_EQ(p.EmbeddedLevel(), 0);
    // An EQFParseError is one of the program's own exceptions.
    EXPECT_THROW(p.LeaveEmbeddedString(), EQFException);
}

TEST(TokenTextBuilder, WritesEveryQuoteBackAsTheRunOfItsLevel)
{
    // One quote becomes 1, 2 or 4 quotes at levels 0, 1 and 2. A new level affects only what is
    // appended after it.
    TQFTokenTextStringBuilder b;
    b.Append(u"a'b");
    b.SetEmbeddedLevel(1);
    EXPECT_EQ(b.QuoteCount(), 2);
    b.Append(u"'c'");
    b.SetEmbeddedLevel(2);
    EXPECT_EQ(b.QuoteCount(), 4);
    EXPECT_EQ(b.QuoteRun(), "''''");
    b.Append(QChar(u'\''));
    // Verbatim text keeps its two quotes; Append would have made eight of them at this level.
    b.AppendVerbatim(u"''");
    b.Append(u"no quotes");
    EXPECT_EQ(b.ToString(), "a'b''c''''''''no quotes");
    // The parts are 3 + 5 + 4 + 2 + 9 characters long.
    EXPECT_EQ(b.Length(), 23);
}
