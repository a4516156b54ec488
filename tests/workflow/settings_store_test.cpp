/*
 * Checks where settings and local data are stored, what a reset deletes, and how the logging
 * configuration is put in place. The fixture points the store at scratch folders before each of
 * its tests, so the real user settings are not touched. Tests write through OpenKey or
 * PrepareLoggingConfiguration and then look at the files themselves. The last test needs no
 * fixture, as it only reads the default configuration from the build folder.
 */
#include "workflow/logging_setup.h"
#include "workflow/settings_store.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrum {
namespace {

// Points the store at scratch folders for one test.
class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { settings_store::OverrideBaseFolders(m_dir.path("config"), m_dir.path("data")); }
    // The base folders are shared state, so the scratch paths must not stay in force after the
    // test.
    void TearDown() override { settings_store::OverrideBaseFolders(QString(), QString()); }

    test::ScratchDir m_dir;
};

TEST_F(SettingsStoreTest, KeysAreIniFilesOfTheOrganisation)
{
    EXPECT_EQ(settings_store::KeyFileName(QStringLiteral("Kestrum-2.3")), m_dir.path("config/Quillfen/Kestrum-2.3.ini"));
    EXPECT_EQ(settings_store::LocalDataFolder(), m_dir.path("data/Quillfen/Kestrum"));
    {
        auto settings = settings_store::OpenKey();
        settings->setValue(QStringLiteral("FormPositions/MainForm"), 42);
        // Values may wait in memory until sync, so it comes before the check for the file.
        settings->sync();
    }
    EXPECT_TRUE(QFile::exists(m_dir.path("config/Quillfen/Kestrum-2.3.ini")));
}

TEST_F(SettingsStoreTest, ResetRemovesCurrentAndEarlierKeysAndLeavesOthers)
{
    // Common is the control: it is written like the others but does not belong to the keys that a
    // reset deletes.
    for (const QString &key : QStringList{"Kestrum-2.3", "Kestrum", "Kestrum-2.1", "Kestrum-2.3.2", "Common"}) {
        auto settings = settings_store::OpenKey(key);
        settings->setValue(QStringLiteral("Sub/Value"), key);
        settings->sync();
        ASSERT_TRUE(QFile::exists(settings_store::KeyFileName(key)));
    }
    // Kestrum-2 and Kestrum-2.2 do not exist: no error for them.
    EXPECT_TRUE(settings_store::ResetSettings().isEmpty());
    // This list also names the two keys that were never created, so a reset must not create them
    // either.
    for (const QString &key : QStringList{"Kestrum-2.3", "Kestrum", "Kestrum-2", "Kestrum-2.1", "Kestrum-2.2",
                                          "Kestrum-2.3.2"})
        EXPECT_FALSE(QFile::exists(settings_store::KeyFileName(key))) << key.toStdString();
    EXPECT_TRUE(QFile::exists(settings_store::KeyFileName(QStringLiteral("Common"))));
    // Nothing this process held comes back.
    EXPECT_FALSE(settings_store::OpenKey()->contains(QStringLiteral("Sub/Value")));
}

TEST_F(SettingsStoreTest, LoggingConfigurationIsCopiedOnceAndFailuresAreIgnored)
{
    const QString programFolder = m_dir.path("program");
    QDir().mkpath(programFolder);
    m_dir.write(QStringLiteral("program/QFKSTM.l4d"), "default\n");

    // The result is the path of the user's copy, not of the default beside the program.
    const QString target = PrepareLoggingConfiguration(programFolder);
    EXPECT_EQ(target, m_dir.path("data/Quillfen/Kestrum/QFKSTM.l4d"));
    EXPECT_EQ(test::readAll(target), QByteArray("default\n"));

    // The user's own configuration is kept.
    m_dir.write(QStringLiteral("data/Quillfen/Kestrum/QFKSTM.l4d"), "mine\n");
    PrepareLoggingConfiguration(programFolder);
    EXPECT_EQ(test::readAll(target), QByteArray("mine\n"));

    // No default next to the program: the folder is still made, nothing fails.
    settings_store::OverrideBaseFolders(m_dir.path("config"), m_dir.path("other"));
    // The source folder does not exist, so there is nothing to copy; the call must still return
    // normally.
    PrepareLoggingConfiguration(m_dir.path("nowhere"));
    EXPECT_TRUE(QDir(m_dir.path("other/Quillfen/Kestrum")).exists());
    EXPECT_FALSE(QFile::exists(m_dir.path("other/Quillfen/Kestrum/QFKSTM.l4d")));
}

TEST(DefaultLoggingConfiguration, NamesRootLoggerFileAppenderAndLayout)
{
    const QByteArray text = test::readAll(QStringLiteral(KESTRUM_BINARY_DIR "/bin/QFKSTM.l4d"));
    // The line end in the search text pins the whole value, so "WARN, fileAppender, other" would
    // fail. The layout check below leaves its value open.
    EXPECT_TRUE(text.contains("log4delphi.rootLogger=WARN, fileAppender\n"));
    EXPECT_TRUE(text.contains("log4delphi.appender.fileAppender=TFileAppender\n"));
    EXPECT_TRUE(text.contains("log4delphi.appender.fileAppender.File=Kestrum.log\n"));
    EXPECT_TRUE(text.contains("log4delphi.appender.fileAppender.layout="));
}

} // namespace
} // namespace kestrum
