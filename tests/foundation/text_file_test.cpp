#include "foundation/exceptions.h"
#include "foundation/text_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kestrum;
using kestrum::test::ScratchDir;

namespace {

struct ReadLines
{
    QStringList lines;
    std::vector<LineEnd> ends;
    TextEncoding encoding = TextEncoding::Ansi;
};

ReadLines readAllLines(const QString &path)
{
    TQFTextFile file(path);
    file.OpenRead();
    ReadLines result;
    result.encoding = file.Encoding();
    while (!file.EndOfFile()) {
        QString line;
        file.ReadLine(line);
        result.lines << line;
        result.ends.push_back(file.LastLineEnd());
    }
    return result;
}

} // namespace

struct LineCase
{
    const char *name;
    QByteArray bytes;
    QStringList lines;
    TextEncoding encoding;
    friend void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }
};

class TextFileLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextFileLines, SplitsAndDecodes)
{
    ScratchDir dir;
    const LineCase &c = GetParam();
    const ReadLines got = readAllLines(dir.write("f.txt", c.bytes));
    EXPECT_EQ(got.lines, c.lines);
    EXPECT_EQ(got.encoding, c.encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileLines,
    ::testing::Values(
        LineCase{"LoneCrEndsLine", QByteArray("a\rb\r\nc"), {"a", "b", "c"}, TextEncoding::Ansi},
        LineCase{"CrOnlyFile", QByteArray("a\r\rb\r"), {"a", "", "b", ""}, TextEncoding::Ansi},
        LineCase{"LoneLfEndsLine", QByteArray("a\nb\r\n"), {"a", "b", ""}, TextEncoding::Ansi},
        LineCase{"EndsWithCrLfGivesEmptyLastLine", QByteArray("x\r\n"), {"x", ""}, TextEncoding::Ansi},
        LineCase{"EmptyFile", QByteArray(), {""}, TextEncoding::Ansi},
        LineCase{"Windows1252", QByteArray("\x80 \xE9\x93"), {QString::fromUtf8("€ é“")}, TextEncoding::Ansi},
        LineCase{"BigEndianMark", QByteArray("\xFE\xFF\0x\0\r\x03\xB1\0\r\0\n\0z", 14),
                 {"x", QString::fromUtf8("α"), "z"}, TextEncoding::Utf16BE},
        LineCase{"Utf8WithoutMark", QByteArray("caf\xC3\xA9\r\n\xE2\x82\xAC"), {QString::fromUtf8("café"), QString::fromUtf8("€")},
                 TextEncoding::Utf8},
        LineCase{"InvalidUtf8IsWindows1252", QByteArray("caf\xC3\xA9 \xE9t\xE9"), {QString::fromUtf8("cafÃ© été")},
                 TextEncoding::Ansi},
        LineCase{"OverlongUtf8IsWindows1252", QByteArray("\xC0\xAF"), {QString::fromUtf8("À¯")}, TextEncoding::Ansi},
        LineCase{"CutUtf8SequenceIsWindows1252", QByteArray("ab\xE2\x82"), {QString::fromUtf8("abâ‚")}, TextEncoding::Ansi},
        LineCase{"Utf8Mark", QByteArray("\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\r\nz"), {QString::fromUtf8("é€"), "z"}, TextEncoding::Utf8},
        LineCase{"Utf16", kestrum::test::utf16File("a\r\nb\nc\rd"), {"a", "b", "c", "d"}, TextEncoding::Utf16},
        LineCase{"Utf16OddTrailingByte", QByteArray("\xFF\xFE" "a\0b", 5), {"ab"}, TextEncoding::Utf16},
        LineCase{"NulBytesAreCharacters", QByteArray("a\0b", 3), {QString(QChar('a')) + QChar(0) + 'b'}, TextEncoding::Ansi}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextFile, KeepsTerminatorKinds)
{
    ScratchDir dir;
    const ReadLines got = readAllLines(dir.write("f.txt", "a\r\nb\nc"));
    EXPECT_EQ(got.ends, (std::vector<LineEnd>{LineEnd::CrLf, LineEnd::Lf, LineEnd::None}));
}

TEST(TextFile, LineEndsSplitAcrossBuffers)
{
    // The reader fills its buffer 64 KB at a time: a CR as the last byte of one fill must wait
    // for the next byte before it decides between CR LF and a lone CR.
    ScratchDir dir;
    for (qsizetype length : {qsizetype(64 * 1024 - 1), qsizetype(64 * 1024), qsizetype(64 * 1024 + 1)}) {
        const QByteArray line(length, 'x');
        const ReadLines pair = readAllLines(dir.write("p.txt", line + "\r\nnext"));
        EXPECT_EQ(pair.lines, (QStringList{QString(line), "next"})) << length;
        EXPECT_EQ(pair.ends.front(), LineEnd::CrLf) << length;
        const ReadLines lone = readAllLines(dir.write("c.txt", line + "\rnext"));
        EXPECT_EQ(lone.lines, (QStringList{QString(line), "next"})) << length;
        EXPECT_EQ(lone.ends.front(), LineEnd::Cr) << length;
        const ReadLines wide = readAllLines(dir.write("w.txt", kestrum::test::utf16File(QString(line) + "\rnext")));
        EXPECT_EQ(wide.lines, (QStringList{QString(line), "next"})) << length;
    }
    // Many short lines of one kind of end, across many fills.
    QByteArray many;
    for (int i = 0; i < 100000; ++i)
        many += QByteArray::number(i) + '\r';
    const ReadLines got = readAllLines(dir.write("m.txt", many));
    ASSERT_EQ(got.lines.size(), 100001);
    EXPECT_EQ(got.lines[99999], "99999");
}

struct ProbeCase
{
    const char *name;
    QByteArray bytes;
    bool assumed;
    const char *notText; // the start of the reason; empty for a text file
    friend void PrintTo(const ProbeCase &c, std::ostream *os) { *os << c.name; }
};

class TextFileProbes : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(TextFileProbes, TellsTextFromBinary)
{
    ScratchDir dir;
    const ProbeCase &c = GetParam();
    TQFTextFile file(dir.write("f.bin", c.bytes));
    file.OpenRead();
    EXPECT_EQ(file.Probe().EncodingAssumed, c.assumed);
    if (std::strlen(c.notText) == 0)
        EXPECT_TRUE(file.Probe().NotTextReason.isEmpty()) << file.Probe().NotTextReason.toStdString();
    else
        EXPECT_TRUE(file.Probe().NotTextReason.startsWith(QLatin1String(c.notText))) << file.Probe().NotTextReason.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileProbes,
    ::testing::Values(
        ProbeCase{"PlainAscii", QByteArray("create table t (a int)\r\n\tgo\f\x1A"), false, ""},
        ProbeCase{"Latin1Bytes", QByteArray("caf\xE9"), true, ""},
        ProbeCase{"Utf8", QByteArray("caf\xC3\xA9"), true, ""},
        ProbeCase{"MarkedUtf8", QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9"), false, ""},
        ProbeCase{"NulByte", QByteArray("select\0 1", 9), false, "it holds a NUL byte at offset 6"},
        ProbeCase{"ControlBytes", QByteArray("a\x01\x02\x03" "b"), false, "3 of its 5 bytes are control characters"},
        ProbeCase{"Utf16Nul", kestrum::test::utf16File(QString(QChar(0))), false, "it holds a NUL character"},
        ProbeCase{"Utf16LoneSurrogate", kestrum::test::utf16File(QString(QChar(0xD800)) + "a"), false,
                  "it holds an invalid UTF-16 sequence"},
        ProbeCase{"Utf16Pair", kestrum::test::utf16File(QString::fromUtf8("a😀b")), false, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextFile, RandomBytesAreNotText)
{
    ScratchDir dir;
    QByteArray bytes;
    quint32 state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += char(state >> 16);
    }
    TQFTextFile file(dir.write("r.bin", bytes));
    file.OpenRead();
    EXPECT_FALSE(file.Probe().NotTextReason.isEmpty());
}

TEST(TextFile, LongLinesAcrossBuffers)
{
    ScratchDir dir;
    QByteArray big(3 * 1024 * 1024 + 17, 'x');
    const ReadLines got = readAllLines(dir.write("f.txt", big + "\r\nend"));
    ASSERT_EQ(got.lines.size(), 2);
    EXPECT_EQ(got.lines[0].size(), big.size());
    EXPECT_EQ(got.lines[1], "end");

    const ReadLines wide = readAllLines(dir.write("w.txt", kestrum::test::utf16File(QString(big) + "\r\nend")));
    ASSERT_EQ(wide.lines.size(), 2);
    EXPECT_EQ(wide.lines[0].size(), big.size());
}

TEST(TextFile, CountsUnicodePerLine)
{
    ScratchDir dir;
    const QString path = dir.write("u.txt", kestrum::test::utf16File(QString::fromUtf8("one\r\ntwo\r\nα and β\r\nfour")));
    TQFTextFile file(path);
    std::vector<std::tuple<QString, int, int>> seen;
    file.SetUnicodeNotification([&](const QString &soFar, int line, int column) { seen.emplace_back(soFar, line, column); });
    file.OpenRead();
    std::vector<bool> sinceMark;
    while (!file.EndOfFile()) {
        file.MarkUnicodeCount();
        QString line;
        file.ReadLine(line);
        sinceMark.push_back(file.UnicodeSinceMark());
    }
    EXPECT_TRUE(file.ContainsUnicode());
    EXPECT_EQ(sinceMark, (std::vector<bool>{false, false, true, false}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_tuple(QString::fromUtf8("α"), 3, 1));
    EXPECT_EQ(seen[1], std::make_tuple(QString::fromUtf8("α and β"), 3, 7));
}

TEST(TextFile, WritesUtf16WithMarkAndRefusesLateSwitch)
{
    ScratchDir dir;
    const QString path = dir.path("out.txt");
    TQFTextFile file(path);
    file.OpenWrite();
    file.SetUnicode(true).WriteLn(QString::fromUtf8("é"));
    EXPECT_THROW(file.SetUnicode(false), EInOutError);
    EXPECT_NO_THROW(file.SetUnicode(true));
    file.Close();
    EXPECT_EQ(kestrum::test::readAll(path), kestrum::test::utf16File(QString::fromUtf8("é\r\n")));
}

TEST(TextFile, AppendKeepsEncodingWithoutSecondMark)
{
    ScratchDir dir;
    const QString path = dir.write("a.txt", kestrum::test::utf16File("x\r\n"));
    TQFTextFile file(path);
    file.OpenAppend();
    EXPECT_TRUE(file.IsUnicode());
    file.WriteLn(QStringLiteral("y"));
    file.Close();
    EXPECT_EQ(kestrum::test::readAll(path), kestrum::test::utf16File("x\r\ny\r\n"));

    const QString fresh = dir.path("new.txt");
    TQFTextFile created(fresh);
    created.OpenAppend();
    created.SetUnicode(true).Write(QStringLiteral("z"));
    created.Close();
    EXPECT_EQ(kestrum::test::readAll(fresh), kestrum::test::utf16File("z"));
}

TEST(TextFile, AnsiWriteTurnsUnknownCharactersIntoQuestionMarks)
{
    ScratchDir dir;
    const QString path = dir.path("a.txt");
    TQFTextFile file(path);
    file.OpenWrite();
    file.WriteLn(QString::fromUtf8("€α"));
    file.Close();
    EXPECT_EQ(kestrum::test::readAll(path), QByteArray("\x80?\r\n"));
}

TEST(TextFile, ErrorsForWrongUseAndMissingFile)
{
    ScratchDir dir;
    TQFTextFile file(dir.path("missing.txt"));
    EXPECT_THROW(file.OpenRead(), EInOutError);
    QString line;
    EXPECT_THROW(file.ReadLine(line), EInOutError);
    EXPECT_THROW(file.Write(QStringLiteral("x")), EInOutError);
    try {
        file.ReadLine(line);
    } catch (const EQFException &e) {
        EXPECT_EQ(e.message(), "Unable to read from file - file not opened for read access");
    }
}
