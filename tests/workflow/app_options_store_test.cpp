#include "workflow/app_options_store.h"
#include "workflow/settings_store.h"

#include <QFile>
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrum {
namespace {

class OptionsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { settings_store::OverrideBaseFolders(m_dir.path("config"), m_dir.path("data")); }
    void TearDown() override { settings_store::OverrideBaseFolders(QString(), QString()); }

    void put(const QString &key, const QString &name, const QVariant &value)
    {
        auto settings = settings_store::OpenKey(key);
        settings->setValue(name, value);
        settings->sync();
    }

    test::ScratchDir m_dir;
};

TEST_F(OptionsStoreTest, FirstStartGivesTheDefaultsAndRecordsTheVersion)
{
    QStringList problems;
    const TAppOptions loaded = LoadOptions(&problems);
    const TAppOptions defaults;
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(loaded.ADOCommandTimeout, 300);
    EXPECT_EQ(loaded.LookAndFeelStatusIconSet, 1);
    EXPECT_EQ(loaded.LiveFetchMethod, TLiveFetchMethod::Scheduled);
    EXPECT_EQ(loaded.TraceLogFile, defaults.TraceLogFile);
    EXPECT_EQ(loaded.DefaultProjectOptionsScriptGenObjects, TScriptGenObjects::AllButExtendedProps());

    const TVersionCheck check = CheckRunVersion();
    EXPECT_TRUE(check.Upgraded);
    EXPECT_EQ(check.Previous.Major, 0);
    EXPECT_EQ(settings_store::OpenKey(QStringLiteral("Common"))->value(QStringLiteral("Kestrum/MaxRunVersion")).toString(),
              QStringLiteral("Kestrum 2.3"));
    EXPECT_FALSE(CheckRunVersion().Upgraded);
}

TEST_F(OptionsStoreTest, EverySettingSurvivesASaveAndLoad)
{
    TAppOptions o;
    o.ChangeScriptDestination = TChangeScriptDestination::SpecificFolder;
    o.ChangeScriptToOneFile = false;
    o.ChangeScriptSpecificFolder = QStringLiteral("/tmp/out folder");
    o.ADOCommandTimeout = 90;
    o.MiscTreatCCAsEqual = true;
    o.LookAndFeelStatusIconSet = 2;
    o.CompareUtilCommandLine = QStringLiteral("\"[file1]\" \"[file2]\" -t [caption1]");
    o.LiveFetchMethod = TLiveFetchMethod::Manual;
    o.LiveFetchLastCheck = 45000.25;
    o.DefaultProjectOptionsGenAllObjects = true;
    o.DefaultProjectOptionsScriptGenObjects = TScriptGenObjects{TScriptGenObject::sgoTables, TScriptGenObject::sgoExtendedProps};
    o.DefaultProjectOptionsIncludeItems = {QStringLiteral("dbo.*"), QStringLiteral("Größe")};
    o.DefaultProjectOptionsExcludeItems = {QStringLiteral("tmp?")};
    SaveOptions(o);

    QStringList problems;
    const TAppOptions back = LoadOptions(&problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    EXPECT_EQ(back.ChangeScriptDestination, o.ChangeScriptDestination);
    EXPECT_EQ(back.ChangeScriptToOneFile, false);
    EXPECT_EQ(back.ChangeScriptSpecificFolder, o.ChangeScriptSpecificFolder);
    EXPECT_EQ(back.ADOCommandTimeout, 90);
    EXPECT_TRUE(back.MiscTreatCCAsEqual);
    EXPECT_EQ(back.LookAndFeelStatusIconSet, 2);
    EXPECT_EQ(back.CompareUtilCommandLine, o.CompareUtilCommandLine);
    EXPECT_EQ(back.LiveFetchMethod, TLiveFetchMethod::Manual);
    EXPECT_DOUBLE_EQ(back.LiveFetchLastCheck, 45000.25);
    EXPECT_TRUE(back.DefaultProjectOptionsGenAllObjects);
    EXPECT_EQ(back.DefaultProjectOptionsScriptGenObjects, o.DefaultProjectOptionsScriptGenObjects);
    EXPECT_EQ(back.DefaultProjectOptionsIncludeItems, o.DefaultProjectOptionsIncludeItems);
    EXPECT_EQ(back.DefaultProjectOptionsExcludeItems, o.DefaultProjectOptionsExcludeItems);

    // The stored names and forms are those other versions read.
    auto settings = settings_store::OpenKey();
    EXPECT_EQ(settings->value("LiveFetchMethod").toString(), QStringLiteral("M"));
    EXPECT_EQ(settings->value("ChangeScriptToOneFile").toInt(), 0);
    EXPECT_EQ(settings->value("DefaultProjectOptionsScriptGenObjects.Tables").toInt(), 1);
    EXPECT_EQ(settings->value("DefaultProjectOptionsIncludeCount").toInt(), 2);
    EXPECT_EQ(settings->value("DefaultProjectOptionsIncludeItem0").toString(), QStringLiteral("00640062006F002E002A"));
    EXPECT_FALSE(settings->contains("FeedbackSiteURLExt"));
}

TEST_F(OptionsStoreTest, UnreadableValuesKeepTheirDefaultsAndAreNamed)
{
    put(QStringLiteral("Kestrum-2.3"), QStringLiteral("ADOCommandTimeout"), QStringLiteral("ninety"));
    put(QStringLiteral("Kestrum-2.3"), QStringLiteral("LiveFetchMethod"), QStringLiteral("SS"));
    put(QStringLiteral("Kestrum-2.3"), QStringLiteral("UseLineLengthLimit"), QStringLiteral("false"));
    QStringList problems;
    const TAppOptions o = LoadOptions(&problems);
    EXPECT_EQ(o.ADOCommandTimeout, 300);
    EXPECT_FALSE(o.UseLineLengthLimit);
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems.at(0).contains(QStringLiteral("ADOCommandTimeout")));
    EXPECT_EQ(problems.at(1), QStringLiteral("StringToLiveFetchMethod expected a string value of length 1, but instead it "
                                             "received \"SS\"."));
}

TEST_F(OptionsStoreTest, UpgradeFrom22CopiesItsKeyOnceAndTurnsUnicodeWarningsOff)
{
    put(QStringLiteral("Kestrum-2.2"), QStringLiteral("ADOCommandTimeout"), 77);
    put(QStringLiteral("Kestrum-2.2"), QStringLiteral("UnicodeWarningDialog"), 1);
    put(QStringLiteral("Kestrum-2.2"), QStringLiteral("FormPositions/frmMain"), QStringLiteral("10,10,800,600"));
    put(QStringLiteral("Common"), QStringLiteral("Kestrum/MaxRunVersion"), QStringLiteral("Kestrum 2.2.0.118"));

    const TVersionCheck check = CheckRunVersion();
    ASSERT_TRUE(check.Upgraded);
    EXPECT_EQ(check.Previous.Major, 2);
    EXPECT_EQ(check.Previous.Minor, 2);
    EXPECT_EQ(check.Previous.Build, 118);
    const QStringList messages = UpgradeSettings(check);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("The Kestrum 2.3 upgrade has changed the default 2.0 settings.")));
    TAppOptions o = LoadOptions();
    EXPECT_EQ(o.ADOCommandTimeout, 77);
    EXPECT_FALSE(o.UnicodeWarningDialog);
    EXPECT_EQ(settings_store::OpenKey()->value(QStringLiteral("FormPositions/frmMain")).toString(),
              QStringLiteral("10,10,800,600"));

    // A second start finds the version recorded and copies nothing again.
    o.ADOCommandTimeout = 12;
    SaveOptions(o);
    EXPECT_FALSE(CheckRunVersion().Upgraded);
    EXPECT_EQ(LoadOptions().ADOCommandTimeout, 12);
}

TEST(VersionText, NewerIsDecidedNumberByNumber)
{
    struct Case
    {
        const char *running;
        const char *stored;
        bool newer;
    } cases[] = {
        {"Kestrum 2.3", "Kestrum 2.2.0.118", true},
        {"Kestrum 2.3", "Kestrum 2.3", false},
        {"Kestrum 2.3", "Kestrum 2.10", false},
        {"Kestrum 2.3", "Kestrum 10.0", false},
        {"Kestrum 2.3", "", true},
        {"Kestrum 2.3", "Other 9.9", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsNewerVersion(QLatin1String(c.running), QLatin1String(c.stored)), c.newer) << c.stored;
}

TEST_F(OptionsStoreTest, HistoryKeepsTenPairsNewestFirstWithoutRepeatsOrPasswords)
{
    auto settings = settings_store::OpenKey();
    for (int i = 0; i < 12; ++i)
        AddComparisonToHistory(*settings, QStringLiteral("s%1.sql").arg(i), QStringLiteral("t%1.sql").arg(i));
    auto history = ReadComparisonHistory(*settings);
    ASSERT_EQ(history.size(), 10u);
    EXPECT_EQ(history.front().first, QStringLiteral("s11.sql"));
    EXPECT_EQ(history.back().first, QStringLiteral("s2.sql"));

    AddComparisonToHistory(*settings, QStringLiteral("s5.sql"), QStringLiteral("t5.sql"));
    history = ReadComparisonHistory(*settings);
    ASSERT_EQ(history.size(), 10u);
    EXPECT_EQ(history.front().first, QStringLiteral("s5.sql"));
    EXPECT_EQ(std::count(history.begin(), history.end(), TComparisonPair("s5.sql", "t5.sql")), 1);
    EXPECT_EQ(history.back().first, QStringLiteral("s2.sql"));

    AddComparisonToHistory(*settings, QStringLiteral("||srv|db|a.sql|sa|Secret!"), QStringLiteral("b.sql"));
    settings->sync();
    EXPECT_FALSE(test::readAll(settings->fileName()).contains("Secret!"));
    history = ReadComparisonHistory(*settings);
    EXPECT_EQ(history.front().first, QStringLiteral("||srv|db|a.sql|sa|(removed)"));
    EXPECT_EQ(HistoryEntryCaption(0, history.front()), QStringLiteral("&0: ||srv|db|a.sql|sa|(removed) -> b.sql"));
    EXPECT_EQ(HistoryEntryHint(0, history.front()), QStringLiteral("previous comparison 1|>>srv>db>a.sql>sa>(removed) -> b.sql"));
}

TEST(TimeoutUnit, FollowsTheValue)
{
    EXPECT_EQ(TimeoutUnitText(0), QStringLiteral("seconds (no timeout)"));
    EXPECT_EQ(TimeoutUnitText(1), QStringLiteral("second"));
    EXPECT_EQ(TimeoutUnitText(30), QStringLiteral("seconds"));
    EXPECT_EQ(TimeoutUnitText(60), QStringLiteral("seconds (1 minute)"));
    EXPECT_EQ(TimeoutUnitText(90), QStringLiteral("seconds (1.50 minutes)"));
    EXPECT_EQ(TimeoutUnitText(3600), QStringLiteral("seconds (1 hour)"));
    EXPECT_EQ(TimeoutUnitText(5400), QStringLiteral("seconds (1.50 hours)"));
}

} // namespace
} // namespace kestrum
