/*
 * Checks how change scripts reach the disk: which folder the settings resolve to, how files are
 * numbered or collected into one, and how their characters are encoded. Most tests make a scratch
 * folder, aim the settings at it, pass changes to one TChangeScriptFiles object and compare the
 * returned path or the raw bytes. That object remembers its position between WriteChange calls,
 * and StartComparison resets it, so the order of calls decides the file names and contents
 * expected here.
 */
#include "foundation/exceptions.h"
#include "workflow/change_script_files.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kestrum;
using kestrum::test::ScratchDir;

namespace {

// Only the folder part of target.sql matters: the script itself is never created. Tests that need
// one collecting file or a subfolder change the returned settings before use.
TChangeScriptFileSettings numberedNextToTarget(const ScratchDir &dir)
{
    TChangeScriptFileSettings settings;
    settings.Destination = TChangeScriptDestination::TargetFolder;
    settings.OneFile = false;
    settings.TargetScriptFile = dir.path(QStringLiteral("target.sql"));
    return settings;
}

// Builds the expected bytes of one change in a single-byte file: header, statements, then the line
// end that WriteChange adds. Keep the script plain ASCII, because its bytes are taken as they are
// and no code page is applied.
QByteArray ansiChange(const QString &header, const char *script)
{
    return header.toLatin1() + script + "\r\n";
}

} // namespace

TEST(ChangeScriptFolder, FollowsTheDestination)
{
    // All the folder fields are filled from the start and only Destination moves, so a result
    // taken from the wrong field shows up at once.
    TChangeScriptFileSettings settings;
    settings.TargetScriptFile = QStringLiteral("/data/scripts/target.sql");
    settings.Subfolder = QStringLiteral("changes");
    settings.SpecificFolder = QStringLiteral("/data/out");
    settings.Destination = TChangeScriptDestination::None;
    EXPECT_EQ(ChangeScriptFolder(settings), QString());
    settings.Destination = TChangeScriptDestination::TargetFolder;
    EXPECT_EQ(ChangeScriptFolder(settings), QStringLiteral("/data/scripts"));
    settings.Destination = TChangeScriptDestination::TargetSubfolder;
    EXPECT_EQ(ChangeScriptFolder(settings), QStringLiteral("/data/scripts/changes"));
    settings.Destination = TChangeScriptDestination::SpecificFolder;
    EXPECT_EQ(ChangeScriptFolder(settings), QStringLiteral("/data/out"));
    // 7 is none of the four destinations used above; such a value has to give an empty folder,
    // just as None does.
    settings.Destination = static_cast<TChangeScriptDestination>(7);
    EXPECT_EQ(ChangeScriptFolder(settings), QString());
    // Destination still holds 7 here, so the folder can only come from OutputFile, which takes
    // precedence. It must be cleared again before the next case, or it would hide the result of
    // TargetFolder.
    settings.OutputFile = QStringLiteral("/batch/out/change.sql");
    EXPECT_EQ(ChangeScriptFolder(settings), QStringLiteral("/batch/out"));
    // A target database without script file has no folder next to it.
    settings.OutputFile.clear();
    settings.Destination = TChangeScriptDestination::TargetFolder;
    settings.TargetScriptFile.clear();
    EXPECT_EQ(ChangeScriptFolder(settings), QString());
}

TEST(TChangeScriptFiles, NumbersOneFilePerChangeAndStartsAgainAfterAComparison)
{
    ScratchDir dir;
    TChangeScriptFiles files;
    const auto settings = numberedNextToTarget(dir);
    // The number rises by one with each change, whatever its header says: succeeded, failed and
    // not applied share one sequence.
    EXPECT_EQ(files.WriteChange(settings, SucceededChangeHeader(), QStringLiteral("DROP TABLE a\r\nGO\r\n")),
              dir.path(QStringLiteral("QFKM_OUT_01.SQL")));
    EXPECT_EQ(files.WriteChange(settings, FailedChangeHeader(), QStringLiteral("DROP TABLE b\r\nGO\r\n")),
              dir.path(QStringLiteral("QFKM_OUT_02.SQL")));
    EXPECT_EQ(files.WriteChange(settings, NotAppliedChangeHeader(), QStringLiteral("DROP TABLE c\r\nGO\r\n")),
              dir.path(QStringLiteral("QFKM_OUT_03.SQL")));
    // The header brings its own blank line in front. The statements already end in a line end and
    // WriteChange adds another, so "GO\r\n" becomes "GO\r\n\r\n" in the file.
    EXPECT_EQ(test::readAll(dir.path(QStringLiteral("QFKM_OUT_01.SQL"))),
              QByteArray("\r\n/* Transform operation succeeded for  the following SQL statements */\r\nDROP TABLE a\r\nGO\r\n\r\n"));
    EXPECT_EQ(test::readAll(dir.path(QStringLiteral("QFKM_OUT_02.SQL"))),
              QByteArray("\r\n/* TRANSFORM OPERATION FAILED FOR THE FOLLOWING SQL STATEMENTS */\r\nDROP TABLE b\r\nGO\r\n\r\n"));
    EXPECT_EQ(test::readAll(dir.path(QStringLiteral("QFKM_OUT_03.SQL"))),
              QByteArray("\r\n/* The following SQL was not applied to the target database */\r\nDROP TABLE c\r\nGO\r\n\r\n"));

    // Three numbered files are still in the folder, yet the next name is 01 and not 04: the number
    // comes from the object's own count and not from what is on disk.
    files.StartComparison();
    EXPECT_EQ(files.WriteChange(settings, SucceededChangeHeader(), QStringLiteral("DROP TABLE d")),
              dir.path(QStringLiteral("QFKM_OUT_01.SQL")));
    // Two digits are a minimum width and not a limit: 7 is padded to 07, while 123 keeps its three
    // digits.
    EXPECT_EQ(NumberedChangeScriptName(7), QStringLiteral("QFKM_OUT_07.SQL"));
    EXPECT_EQ(NumberedChangeScriptName(123), QStringLiteral("QFKM_OUT_123.SQL"));
}

TEST(TChangeScriptFiles, OneFileIsEmptiedAtTheFirstChangeOfAComparisonAndCollectsTheRest)
{
    ScratchDir dir;
    // This leftover text must be gone after the first change, which shows that the file is emptied
    // and not just appended to.
    dir.write(QStringLiteral("QFKM_OUT.SQL"), "from an earlier run\r\n");
    auto settings = numberedNextToTarget(dir);
    settings.OneFile = true;
    TChangeScriptFiles files;
    EXPECT_EQ(files.WriteChange(settings, SucceededChangeHeader(), QStringLiteral("SELECT 1")),
              dir.path(QStringLiteral("QFKM_OUT.SQL")));
    files.WriteChange(settings, FailedChangeHeader(), QStringLiteral("SELECT 2"));
    EXPECT_EQ(test::readAll(dir.path(QStringLiteral("QFKM_OUT.SQL"))),
              ansiChange(SucceededChangeHeader(), "SELECT 1") + ansiChange(FailedChangeHeader(), "SELECT 2"));
    // The reset makes the next change empty the file again, so SELECT 1 and SELECT 2 disappear and
    // only SELECT 3 remains.
    files.StartComparison();
    files.WriteChange(settings, SucceededChangeHeader(), QStringLiteral("SELECT 3"));
    EXPECT_EQ(test::readAll(dir.path(QStringLiteral("QFKM_OUT.SQL"))), ansiChange(SucceededChangeHeader(), "SELECT 3"));
}

TEST(TChangeScriptFiles, WritesNothingWithoutAFolderAndMakesAMissingSubfolder)
{
    ScratchDir dir;
    TChangeScriptFiles files;
    TChangeScriptFileSettings none;
    none.Destination = TChangeScriptDestination::TargetFolder; // but the target is a database
    // With no target script the folder is empty, and the caller gets a marker text in place of a
    // path. Code that uses the result as a file name has to allow for it.
    EXPECT_EQ(files.WriteChange(none, SucceededChangeHeader(), QStringLiteral("SELECT 1")), QStringLiteral("<no file>"));

    auto settings = numberedNextToTarget(dir);
    settings.Destination = TChangeScriptDestination::TargetSubfolder;
    // Neither level exists yet, so the write has to create both "changes" and "today".
    settings.Subfolder = QStringLiteral("changes/today");
    // Starting again makes 01 the expected number whether or not the unwritten change above was
    // counted.
    files.StartComparison();
    EXPECT_EQ(files.WriteChange(settings, SucceededChangeHeader(), QStringLiteral("SELECT 1")),
              dir.path(QStringLiteral("changes/today/QFKM_OUT_01.SQL")));
}

TEST(TChangeScriptFiles, EncodingFollowsTheCharactersOfTheStatements)
{
    ScratchDir dir;
    // Numbered mode gives each statement a file of its own, so the encoding of the first cannot
    // influence the second. The headers are empty to leave only the statement and its line end in
    // the bytes.
    auto settings = numberedNextToTarget(dir);
    TChangeScriptFiles files;
    // Windows-1252 holds the euro sign and é: ANSI bytes.
    const QString ansiFile = files.WriteChange(settings, QString(), QStringLiteral("SELECT N'\u20ac caf\u00e9'"));
    // In Windows-1252 the euro sign is the single byte 80 and é is E9.
    EXPECT_EQ(test::readAll(ansiFile), QByteArray("SELECT N'\x80 caf\xe9'\r\n"));
    // Ł (U+0141) is not in Windows-1252, although it is below 512: UTF-16 LE with its mark.
    const QString unicodeFile = files.WriteChange(settings, QString(), QStringLiteral("SELECT N'\u0141'"));
    EXPECT_EQ(test::readAll(unicodeFile), test::utf16File(QStringLiteral("SELECT N'\u0141'\r\n")));
}

TEST(TChangeScriptFiles, OneAnsiFileBecomesUnicodeAsAWholeWhenAChangeNeedsIt)
{
    ScratchDir dir;
    auto settings = numberedNextToTarget(dir);
    settings.OneFile = true;
    TChangeScriptFiles files;
    files.WriteChange(settings, QString(), QStringLiteral("SELECT 'caf\u00e9'"));
    // This character has no Windows-1252 byte, so the é already stored as one byte has to be
    // rewritten as UTF-16 too. The plain ASCII change after it must also be added as UTF-16, since
    // one file cannot mix both encodings.
    files.WriteChange(settings, QString(), QStringLiteral("SELECT N'\u4e2d'"));
    files.WriteChange(settings, QString(), QStringLiteral("SELECT 3"));
    EXPECT_EQ(test::readAll(dir.path(QStringLiteral("QFKM_OUT.SQL"))),
              test::utf16File(QStringLiteral("SELECT 'caf\u00e9'\r\nSELECT N'\u4e2d'\r\nSELECT 3\r\n")));
}

TEST(WriteScriptFile, AFailedWriteLeavesNoPartFileAndSaysWhy)
{
    ScratchDir dir;
    const QString folderInTheWay = dir.path(QStringLiteral("QFKM_OUT_01.SQL"));
    // A folder that already bears the first numbered name makes the write fail without touching
    // permissions, so the test also works for a user whom permissions do not stop.
    ASSERT_TRUE(QDir().mkpath(folderInTheWay));
    auto settings = numberedNextToTarget(dir);
    TChangeScriptFiles files;
    EXPECT_THROW(files.WriteChange(settings, QString(), QStringLiteral("SELECT 1")), EInOutError);
    EXPECT_TRUE(QFileInfo(folderInTheWay).isDir());
}

TEST(WriteTransformOutputFile, PutsTheWarningAsACommentAboveTheScript)
{
    ScratchDir dir;
    const QString file = dir.path(QStringLiteral("out.sql"));
    WriteTransformOutputFile(file, QStringLiteral("ALTER TABLE t ALTER COLUMN c int\r\nGO\r\n"),
                             QStringLiteral("Transform process may fail - data type conversions may not be valid."));
    EXPECT_EQ(test::readAll(file), QByteArray("/* Transform process may fail - data type conversions may not be valid. */\r\n"
                                              "ALTER TABLE t ALTER COLUMN c int\r\nGO\r\n"));
    // Without a warning there is no comment line, and the earlier content is replaced. Unlike
    // WriteChange, this function adds no line end after the script.
    WriteTransformOutputFile(file, QStringLiteral("SELECT N'\u0416'"));
    EXPECT_EQ(test::readAll(file), test::utf16File(QStringLiteral("SELECT N'\u0416'")));
}
