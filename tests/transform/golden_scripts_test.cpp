// Fixture pairs: each folder under fixtures/ holds source.sql, target.sql and the expected full
// change script expected.sql (written on the first run, or with KESTRUM_UPDATE_GOLDEN=1).
#include "transform_support.h"

#include <QDir>
#include <QSaveFile>
#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

struct GoldenCase
{
    const char *folder;
    TMSSQLVersionCode version;
    // Objects the read-back still finds differing because the script reader does not apply
    // the statement that changes them (property updates and drops, unbinds, sp_droptype after
    // a creation): a statement of the script that the reader skips.
    std::vector<const char *> readerGaps = {};
};

class GoldenScripts : public ::testing::TestWithParam<GoldenCase>
{
};

QString fixture(const QString &folder, const char *file)
{
    return QStringLiteral(KESTRUM_FIXTURES "/") + folder + QLatin1Char('/') + QLatin1String(file);
}

} // namespace

TEST_P(GoldenScripts, FullScriptMatchesGoldenAndReadsBackClean)
{
    const GoldenCase c = GetParam();
    const QString folder = QString::fromLatin1(c.folder);
    TransformFixture f(fixture(folder, "source.sql"), fixture(folder, "target.sql"), TSQLScripter(c.version));
    ASSERT_TRUE(f.messages.isEmpty()) << f.messages.join(u'\n').toStdString();
    const QString script = f.fullScript();
    const QString expectedFile = fixture(folder, "expected.sql");
    if (!QFile::exists(expectedFile) || qEnvironmentVariableIsSet("KESTRUM_UPDATE_GOLDEN")) {
        QSaveFile out(expectedFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(script.toUtf8());
        ASSERT_TRUE(out.commit());
    }
    EXPECT_EQ(script.toStdString(), readFileText(expectedFile).toStdString());
    const TReadBackCheck check = f.readBack(&f.comparison.Tree->Root(), script);
    QStringList gaps;
    for (const char *gap : c.readerGaps)
        gaps << QString::fromUtf8(gap);
    EXPECT_TRUE(check.Failure.isEmpty()) << check.Failure.toStdString();
    EXPECT_EQ(check.StillDiffering.join(u'\n').toStdString(), gaps.join(u'\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenScripts,
                         ::testing::Values(GoldenCase{"routines", TMSSQLVersionCode::sv2000,
                                                      {"Stored Procedure dbo.p_Props: Ext Props Differ"}},
                                           GoldenCase{"bound", TMSSQLVersionCode::sv2000,
                                                      {"Default dbo.df_Zero: Different", "Rule dbo.r_Positive: Different",
                                                       "Rule dbo.r_Same: Different", "UDT dbo.OldType: Missing from source"}},
                                           GoldenCase{"server2005", TMSSQLVersionCode::sv2005},
                                           GoldenCase{"names", TMSSQLVersionCode::sv2005}),
                         [](const auto &info) { return std::string(info.param.folder); });
