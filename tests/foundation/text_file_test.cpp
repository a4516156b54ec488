#include "foundation/exceptions.h"
#include "foundation/text_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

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
        LineCase{"LoneCrStaysInLine", QByteArray("a\rb\r\nc"), {"a\rb", "c"}, TextEncoding::Ansi},
        LineCase{"LoneLfEndsLine", QByteArray("a\nb\r\n"), {"a", "b", ""}, TextEncoding::Ansi},
        LineCase{"EndsWithCrLfGivesEmptyLastLine", QByteArray("x\r\n"), {"x", ""}, TextEncoding::Ansi},
        LineCase{"EmptyFile", QByteArray(), {""}, TextEncoding::Ansi},
        LineCase{"Windows1252", QByteArray("\x80 \xE9\x93"), {QString::fromUtf8("€ é“")}, TextEncoding::Ansi},
        LineCase{"BigEndianMarkIsAnsi", QByteArray("\xFE\xFFx"), {QString::fromUtf8("þÿx")}, TextEncoding::Ansi},
        LineCase{"Utf8Mark", QByteArray("\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\r\nz"), {QString::fromUtf8("é€"), "z"}, TextEncoding::Utf8},
        LineCase{"Utf16", kestrum::test::utf16File("a\r\nb\nc\rd"), {"a", "b", "c\rd"}, TextEncoding::Utf16},
        LineCase{"Utf16OddTrailingByte", QByteArray("\xFF\xFE" "a\0b", 5), {"ab"}, TextEncoding::Utf16},
        LineCase{"NulBytesAreCharacters", QByteArray("a\0b", 3), {QString(QChar('a')) + QChar(0) + 'b'}, TextEncoding::Ansi}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextFile, KeepsTerminatorKinds)
{
    ScratchDir dir;
    const ReadLines got = readAllLines(dir.write("f.txt", "a\r\nb\nc"));
    EXPECT_EQ(got.ends, (std::vector<LineEnd>{LineEnd::CrLf, LineEnd::Lf, LineEnd::None}));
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
