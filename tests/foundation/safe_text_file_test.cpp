#include "foundation/exceptions.h"
#include "foundation/file_identity.h"
#include "foundation/safe_text_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace kestrum;
using kestrum::test::ScratchDir;

TEST(SafeTextFile, EscapesControlCharacters)
{
    EXPECT_EQ(EscapeControlCharacters(u"plain [name] \\ é"), QString::fromUtf8("plain [name] \\ é"));
    EXPECT_EQ(EscapeControlCharacters(u"a\r\nb\tc"), "a\\r\\nb\\tc");
    const QString controls = QString(QChar(0x01)) + QChar(0x7F) + QChar(0x85) + QChar(0x2028);
    EXPECT_EQ(EscapeControlCharacters(controls),
              "\\x01\\x7F\\x85\\u2028");
}

TEST(SafeTextFile, FitsAnsiOnlyWhatWindows1252Holds)
{
    EXPECT_TRUE(FitsAnsi(u"abc"));
    EXPECT_TRUE(FitsAnsi(QString::fromUtf8("é € ÿ")));
    EXPECT_FALSE(FitsAnsi(QString(QChar(0x81))));
    EXPECT_FALSE(FitsAnsi(QString(QChar(0x9D))));
    EXPECT_FALSE(FitsAnsi(QString::fromUtf8("α")));
}

TEST(SafeTextFile, NothingUnderTheNameBeforeCommit)
{
    ScratchDir dir;
    const QString path = dir.write("out.txt", "earlier\r\n");
    {
        TQFSafeTextFile file(path);
        file.Open();
        file.WriteLn(u"first");
        EXPECT_EQ(kestrum::test::readAll(path), "earlier\r\n");
        // Dropped without a commit: the earlier file stays, no temporary file is left.
    }
    EXPECT_EQ(kestrum::test::readAll(path), "earlier\r\n");
    EXPECT_EQ(QDir(dir.path(".")).entryList(QDir::Files), QStringList{"out.txt"});

    TQFSafeTextFile file(path);
    file.Open();
    file.SetUnicode(true);
    file.WriteLn(QString::fromUtf8("é"));
    file.Commit();
    EXPECT_EQ(kestrum::test::readAll(path), kestrum::test::utf16File(QString::fromUtf8("é\r\n")));
}

TEST(SafeTextFile, LinkLeftInTheFolderIsNotFollowed)
{
    ScratchDir dir;
    const QString victim = dir.write("victim.txt", "keep");
    const QString path = dir.path("out.txt");
    for (const char *scratch : {"out.txt.part", "out.txt.tmp", ".out.txt.part"})
        ASSERT_TRUE(QFile::link(victim, dir.path(QString::fromLatin1(scratch))));
    TQFSafeTextFile file(path);
    file.Open();
    file.WriteLn(u"report");
    file.Commit();
    EXPECT_EQ(kestrum::test::readAll(path), "report\r\n");
    EXPECT_EQ(kestrum::test::readAll(victim), "keep");
}

TEST(SafeTextFile, FullDiskFailsAndLeavesNothing)
{
    kestrum::test::SmallFileSystem disk(64);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.SkipReason().toStdString();
    const QString path = disk.path("report.txt");
    TQFSafeTextFile file(path);
    file.Open();
    const QString line(1000, QLatin1Char('x'));
    try {
        for (int i = 0; i < 1000; ++i)
            file.WriteLn(line);
        file.Commit();
        ADD_FAILURE() << "a full disk was not reported";
    } catch (const EInOutError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Unable to write the file \"%1\"").arg(path))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(SafeTextFile, MissingFolderFailsAtOpen)
{
    ScratchDir dir;
    TQFSafeTextFile file(dir.path("no/such/folder/out.txt"));
    EXPECT_THROW(file.Open(), EInOutError);
}

TEST(FileIdentity, SameFileThroughLinksAndDots)
{
    ScratchDir dir;
    const QString a = dir.write("a.sql", "x");
    ASSERT_TRUE(QDir().mkpath(dir.path("sub")));
    ASSERT_TRUE(QFile::link(a, dir.path("link.sql")));
    ASSERT_TRUE(QFile::link(dir.path("new.txt"), dir.path("dangling.txt")));
    EXPECT_TRUE(SameFile(a, dir.path("sub/../a.sql")));
    EXPECT_TRUE(SameFile(a, dir.path("link.sql")));
    EXPECT_TRUE(SameFile(dir.path("new.txt"), dir.path("dangling.txt")));
    EXPECT_TRUE(SameFile(dir.path("out.txt"), dir.path("sub/../out.txt")));
    EXPECT_FALSE(SameFile(a, dir.path("b.sql")));
    if (::link(QFile::encodeName(a).constData(), QFile::encodeName(dir.path("hard.sql")).constData()) == 0) {
        EXPECT_TRUE(SameFile(a, dir.path("hard.sql")));
    }
}
