#include "foundation/ansi_codepage.h"
#include "tokenizer_support.h"

#include <gtest/gtest.h>

using namespace kestrum;
using kestrum::test::OpenedScript;
using kestrum::test::W;
using kestrum::test::ScratchDir;

namespace {

QByteArray numberedLines(int count)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "t" + QByteArray::number(i) + (i % 3 == 0 ? "\n" : "\r\n");
    return bytes;
}

QString fixture(const char *name)
{
    return kestrum::test::fixturePath(KESTRUM_FIXTURES, QString::fromLatin1(name));
}

// Reads a script the way a statement reader does: literals where a quote or N' comes, tokens
// elsewhere, optionally with look-ahead that is taken back (marks, multi-token peeks).
void consumeLikeAStatementReader(TQFParser &p, bool withLookAhead)
{
    QString token;
    QString ahead;
    for (int step = 0;; ++step) {
        if (withLookAhead) {
            p.PeekTokens(4, ahead);
            if (step % 3 == 0) {
                p.MarkIndex();
                p.GetToken(token);
                p.GetToken(token);
                p.RecallIndex();
            } else if (step % 7 == 0) {
                p.MarkIndex();
                p.GetToken(token);
                p.ForgetIndex();
                continue;
            }
        }
        p.PeekToken(token);
        if (token.isEmpty())
            break;
        p.PeekTokens(2, ahead);
        if (token == "'" || ahead == "N'")
            p.ReadLiteral(false, true, token);
        else
            p.GetToken(token);
    }
}

} // namespace

// ---- Captured text -------------------------------------------------------------------------

TEST(CapturedText, IsTheSourceTextOfWhatWasConsumed)
{
    const QString path = fixture("mixed_line_ends.sql");
    const QString source = ansi::toUnicode(kestrum::test::readAll(path));
    ASSERT_FALSE(source.isEmpty());
    for (bool withLookAhead : {false, true}) {
        TQFParser p;
        bool unicode = true;
        p.OpenScript(path, unicode);
        EXPECT_FALSE(unicode);
        p.SetCaptureOn(true);
        consumeLikeAStatementReader(p, withLookAhead);
        // The last line had no terminator: the reader gives it a CR LF.
        EXPECT_EQ(p.CapturedText(), source + "\r\n") << "look-ahead " << withLookAhead;
        EXPECT_TRUE(p.AtEndOfScript());
        // A lone CR ends a line as well.
        EXPECT_EQ(p.LinesRead(), 19);
        p.CloseScript();
    }
}

TEST(CapturedText, SameFromAUtf16File)
{
    const QString source = ansi::toUnicode(kestrum::test::readAll(fixture("mixed_line_ends.sql")));
    OpenedScript s(kestrum::test::utf16File(source + W(u"\r\nSELECT N'\u03A9'\r\n")));
    EXPECT_TRUE(s.containsUnicode);
    s.p().SetCaptureOn(true);
    consumeLikeAStatementReader(s.p(), true);
    EXPECT_EQ(s.p().CapturedText(), source + W(u"\r\nSELECT N'\u03A9'\r\n"));
}

TEST(CapturedText, GoingBackTakesBackWhatWasCapturedAfterTheMark)
{
    OpenedScript s("CREATE /* c */ TABLE t (a int)");
    TQFParser &p = s.p();
    p.SetCaptureOn(true);
    EXPECT_EQ(s.get(), "CREATE");
    p.MarkIndex();
    EXPECT_EQ(s.get(), "TABLE");
    EXPECT_EQ(s.get(), "t");
    EXPECT_EQ(p.CapturedText(), "CREATE /* c */ TABLE t");
    p.RecallIndex();
    EXPECT_EQ(p.CapturedText(), "CREATE");
    EXPECT_EQ(s.get(), "TABLE");
    p.MarkIndex();
    EXPECT_EQ(s.get(), "t");
    p.ForgetIndex();
    EXPECT_EQ(p.CapturedText(), "CREATE /* c */ TABLE t");
    // A peek captures the gap before its token, never the token.
    EXPECT_EQ(s.peek(), "(");
    EXPECT_EQ(p.CapturedText(), "CREATE /* c */ TABLE t ");
    p.ClearCapturedText();
    s.allTokens();
    EXPECT_EQ(p.CapturedText(), "(a int)\r\n" ) << "the final peek captures the trailing line break";
}

TEST(CapturedText, CoversOnlyWhatWasReadWhileOn)
{
    OpenedScript s("a b\r\nc d e");
    TQFParser &p = s.p();
    p.SetCaptureOn(true);
    EXPECT_EQ(s.get(), "a");
    p.NextChar(); // a character stepped over is not part of the copy
    EXPECT_EQ(s.get(), "b");
    EXPECT_EQ(s.get(), "c");
    EXPECT_EQ(p.CapturedText(), "ab\r\nc");
    p.SetCaptureOn(false);
    EXPECT_EQ(s.get(), "d");
    p.SetCaptureOn(true);
    EXPECT_EQ(s.get(), "e");
    EXPECT_EQ(p.CapturedText(), "ab\r\nc e");
}

TEST(CapturedText, OffMeansNothingIsCopied)
{
    OpenedScript s("a 'b' c");
    s.get();
    s.literal(false, false);
    s.get();
    EXPECT_EQ(s.p().CapturedText(), "");
}

// ---- Clause capture ------------------------------------------------------------------------

TEST(ClauseCapture, CollectsGotTokensWithTheirSpaceButNoComments)
{
    OpenedScript s("AS SELECT a,  b /* c */ FROM t -- x\r\n WITH CHECK OPTION\r\nGO");
    TQFParser &p = s.p();
    EXPECT_EQ(s.get(), "AS");
    p.StartClauseCapture(true);
    for (const char *expected : {"SELECT", "a", ",", "b", "FROM", "t"}) {
        EXPECT_EQ(s.peek(), expected) << "peeks are not collected";
        EXPECT_EQ(s.get(), expected);
    }
    p.PauseClauseCapture();
    EXPECT_EQ(s.peekTokens(3), "WITH CHECK OPTION");
    s.get();
    s.get();
    s.get();
    p.ResumeClauseCapture();
    p.AppendToClauseCapture("!");
    p.StopClauseCapture();
    EXPECT_EQ(s.get(), "GO");
    QString clause;
    p.ClauseText(clause);
    EXPECT_EQ(clause, "SELECT a,  b FROM t!");
}

TEST(ClauseCapture, NotFreshStartsWithTheCurrentLeadingSpace)
{
    OpenedScript s("x \t y z");
    TQFParser &p = s.p();
    EXPECT_EQ(s.get(), "x");
    EXPECT_EQ(s.peek(), "y");
    p.StartClauseCapture(false);
    EXPECT_EQ(s.get(), "y");
    EXPECT_EQ(s.get(), "z");
    QString clause;
    p.ClauseText(clause);
    EXPECT_EQ(clause, " \t y z") << "the peeked space is in once";
}

// ---- Marks and the line buffer -------------------------------------------------------------

TEST(Marks, LookAheadKeepsLinesAndTheBufferShrinksAfterwards)
{
    OpenedScript s(numberedLines(2000));
    TQFParser &p = s.p();
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(s.get(), "t" + QString::number(i));
        EXPECT_EQ(p.BufferedLineCount(), 1) << "without marks only the current line is kept";
    }
    p.MarkIndex();
    for (int i = 11; i <= 1500; ++i)
        ASSERT_EQ(s.get(), "t" + QString::number(i));
    EXPECT_EQ(p.BufferedLineCount(), 1491);
    EXPECT_EQ(p.LinesRead(), 1500);
    p.RecallIndex();
    EXPECT_EQ(p.CurrentLineNumber(), 10);
    EXPECT_EQ(p.LinesRead(), 1500) << "the count of lines read does not go back";
    EXPECT_EQ(s.get(), "t11");
    EXPECT_EQ(p.CurrentLineNumber(), 11);
    EXPECT_LT(p.BufferedLineCount(), 1491) << "lines behind the position are dropped";
    for (int i = 12; i <= 1600; ++i)
        ASSERT_EQ(s.get(), "t" + QString::number(i));
    EXPECT_EQ(p.BufferedLineCount(), 1);

    // Nested marks: the inner one is forgotten, the outer one recalled.
    p.MarkIndex();
    for (int i = 1601; i <= 1610; ++i)
        ASSERT_EQ(s.get(), "t" + QString::number(i));
    p.MarkIndex();
    EXPECT_EQ(s.peekTokens(3), "t1611 t1612 t1613");
    EXPECT_EQ(s.get(), "t1611");
    p.ForgetIndex();
    EXPECT_EQ(s.get(), "t1612");
    EXPECT_EQ(p.MarkDepth(), 1);
    p.RecallIndex();
    EXPECT_EQ(s.get(), "t1601");
    QStringList rest = s.allTokens();
    EXPECT_EQ(rest.size(), 399);
    EXPECT_EQ(rest.last(), "t2000");
    EXPECT_EQ(p.BufferedLineCount(), 1);
    EXPECT_TRUE(p.AtEndOfScript());
}

TEST(Marks, MisuseRaisesParseErrors)
{
    TQFParser p;
    struct Case
    {
        std::function<void()> action;
        const char *message;
    };
    const Case cases[] = {
        {[&] { p.RecallIndex(); }, "Expected marker to be set - RecallIndex failed"},
        {[&] { p.ForgetIndex(); }, "Expected marker to be set - ForgetIndex failed"},
    };
    for (const Case &c : cases) {
        try {
            c.action();
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const EQFParseError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    p.MarkIndex();
    p.ForgetIndex();
    EXPECT_EQ(p.MarkDepth(), 0);
}

// ---- Unicode -------------------------------------------------------------------------------

namespace {

class RecordingParser : public TQFParser
{
public:
    std::vector<std::pair<int, int>> found; // line, column

protected:
    void UnicodeCharFound(const QString &lineSoFar, int line, int column) override
    {
        EXPECT_EQ(lineSoFar.size(), column);
        found.emplace_back(line, column);
    }
};

} // namespace

TEST(Unicode, StatementFlagFollowsTheLinesReached)
{
    const QString text = W(u"SELECT 'caf\u00E9'\r\nGO\r\nSELECT N'\u03A9mega'\r\nGO\r\nSELECT 1");
    RecordingParser parser;
    {
        OpenedScript s(kestrum::test::utf16File(text), &parser);
        EXPECT_TRUE(s.containsUnicode);
        EXPECT_EQ(s.get(), "SELECT");
        EXPECT_EQ(s.literal(false, false), W(u"caf\u00E9"));
        EXPECT_FALSE(parser.StatementTouchedUnicode()) << "code 233 is not above 255";
        EXPECT_EQ(s.get(), "GO");
        parser.ClearStatementUnicode();
        EXPECT_EQ(s.get(), "SELECT");
        EXPECT_TRUE(parser.StatementTouchedUnicode());
        EXPECT_EQ(s.literal(false, false), W(u"\u03A9mega"));
        EXPECT_EQ(s.get(), "GO");
        parser.ClearStatementUnicode();
        EXPECT_EQ(s.get(), "SELECT");
        EXPECT_EQ(s.get(), "1");
        EXPECT_FALSE(parser.StatementTouchedUnicode());
    }
    EXPECT_TRUE(parser.ContainedUnicode());
    ASSERT_EQ(parser.found.size(), 1u);
    EXPECT_EQ(parser.found[0], std::make_pair(3, 10));
}

TEST(Unicode, AnsiFilesNeverCount)
{
    TQFParser parser;
    {
        OpenedScript s("SELECT '\x80uro'", &parser);
        EXPECT_FALSE(s.containsUnicode);
        EXPECT_EQ(s.get(), "SELECT");
        EXPECT_EQ(s.literal(false, false), W(u"\u20ACuro"));
        EXPECT_FALSE(parser.StatementTouchedUnicode());
    }
    EXPECT_FALSE(parser.ContainedUnicode());
}

TEST(Unicode, Utf8FilesAreUnicode)
{
    OpenedScript s(QByteArray("\xEF\xBB\xBFSELECT N'\xCE\xA9'"));
    EXPECT_TRUE(s.containsUnicode);
    EXPECT_EQ(s.get(), "SELECT");
    EXPECT_TRUE(s.p().StatementTouchedUnicode());
    EXPECT_EQ(s.literal(false, true), W(u"N'\u03A9'"));
}

// ---- Opening, files and bad input ----------------------------------------------------------

TEST(Scripts, ReopeningStartsAfreshAndCallerFilesStayTheCallers)
{
    ScratchDir dir;
    const QString first = dir.write("a.sql", "one two\r\nthree");
    const QString second = dir.write("b.sql", "four");
    TQFTextFile file;
    {
        TQFParser p(&file);
        bool unicode = false;
        std::vector<int> progress;
        p.OpenScript(first, unicode, [&](int percent) { progress.push_back(percent); });
        EXPECT_EQ(progress, std::vector<int>({0}));
        EXPECT_EQ(p.ScriptFileName(), first);
        QString token;
        p.GetToken(token);
        p.MarkIndex();
        p.GetToken(token);
        p.GetToken(token);
        EXPECT_EQ(token, "three");
        p.CloseScript();
        file.SetFileName(second);
        p.OpenScript(second, unicode);
        EXPECT_EQ(p.MarkDepth(), 0);
        p.GetToken(token);
        EXPECT_EQ(token, "four");
        EXPECT_EQ(p.LinesRead(), 1);
        p.CloseScript();
    }
    // The parser is gone; the file it was given is still usable.
    file.SetFileName(first);
    file.OpenRead();
    QString line;
    file.ReadLine(line);
    EXPECT_EQ(line, "one two");
}

TEST(Scripts, EmptyFileEndsAtOnce)
{
    OpenedScript s("");
    EXPECT_TRUE(s.p().AtEndOfScript());
    EXPECT_EQ(s.p().PeekChar(), "");
    EXPECT_EQ(s.peekTokens(2), "");
    EXPECT_EQ(s.literal(true, false), "");
    EXPECT_EQ(s.get(), "");
    EXPECT_EQ(s.p().LinesRead(), 0);
}

TEST(Scripts, AFinalLineBreakIsNotAnotherLine)
{
    OpenedScript s("GO\r\n");
    EXPECT_FALSE(s.p().AtEndOfScript());
    EXPECT_EQ(s.get(), "GO");
    EXPECT_FALSE(s.p().AtEndOfScript()) << "the line break is still ahead";
    EXPECT_EQ(s.peek(), "");
    EXPECT_TRUE(s.p().AtEndOfScript());
    EXPECT_EQ(s.p().LinesRead(), 1);
}

TEST(Scripts, LinesOfSeveralMegabytes)
{
    QByteArray bytes;
    const int words = 1'000'000;
    bytes.reserve(8'000'000);
    for (int i = 0; i < words; ++i)
        bytes += "abc ";
    bytes += QByteArray(3'000'000, 'x');
    bytes += "\r\nGO";
    OpenedScript s(bytes);
    s.p().SetCaptureOn(true);
    int count = 0;
    QString token;
    for (;;) {
        s.p().GetToken(token);
        if (token.size() != 3)
            break;
        ++count;
    }
    EXPECT_EQ(count, words);
    EXPECT_EQ(token.size(), 3'000'000);
    EXPECT_EQ(s.get(), "GO");
    EXPECT_EQ(s.p().CapturedText().size(), bytes.size());
    EXPECT_EQ(s.get(), "");
}

TEST(Scripts, NulCharactersAndAnOddTrailingByte)
{
    QByteArray utf16 = kestrum::test::utf16File(W(u"a") + QChar(0) + u"b\r\n" + QChar(0) + u"\r\nc");
    utf16.append('\x41'); // half a character
    OpenedScript s(utf16);
    const QStringList tokens = s.allTokens();
    ASSERT_EQ(tokens.size(), 3);
    EXPECT_EQ(tokens[0], W(u"a") + QChar(0) + u"b");
    EXPECT_EQ(tokens[1], QString(QChar(0)));
    EXPECT_EQ(tokens[2], "cA");
}

TEST(Scripts, ArbitraryBytesEndCleanly)
{
    QByteArray bytes;
    quint32 seed = 12345;
    for (int i = 0; i < 200'000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const char pick = char(seed >> 24);
        // Weight the characters that steer the reader: quotes, comment openers, line breaks.
        static const char steering[] = "'-/*\r\n \tN[]";
        bytes.append((seed & 0x300) ? pick : steering[(seed >> 12) % (sizeof steering - 1)]);
    }
    for (int level = 0; level <= 2; ++level) {
        OpenedScript s(bytes);
        TQFParser &p = s.p();
        p.SetCaptureOn(true);
        for (int i = 0; i < level; ++i)
            p.EnterEmbeddedString();
        // Alternate the readers; leave an embedded level whenever its string ends.
        qsizetype guard = 0;
        while (!p.AtEndOfScript() && ++guard < 1'000'000) {
            QString text;
            if (guard % 5 == 0)
                p.ReadLiteral(guard % 2 == 0, guard % 3 == 0, text);
            else if (guard % 7 == 0)
                p.PeekTokens(3, text);
            else
                p.GetToken(text);
            if (p.PeekChar().isEmpty() && p.EmbeddedLevel() > 0 && !p.AtEndOfScript())
                p.LeaveEmbeddedString();
            if (text.isEmpty() && p.EmbeddedLevel() == 0 && !p.AtEndOfScript())
                p.NextChar();
        }
        EXPECT_TRUE(p.AtEndOfScript()) << "level " << level;
    }
}
