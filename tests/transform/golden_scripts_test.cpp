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
    // Statements of the change script that the target refuses, as the read-back finds them.
    std::vector<const char *> refused = {};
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
    QStringList refused;
    for (const char *line : c.refused)
        refused << QString::fromUtf8(line);
    EXPECT_TRUE(check.Failure.isEmpty()) << check.Failure.toStdString();
    EXPECT_EQ(check.StillDiffering.join(u'\n').toStdString(), "");
    EXPECT_EQ(check.Refused.join(u'\n').toStdString(), refused.join(u'\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenScripts,
                         ::testing::Values(GoldenCase{"routines", TMSSQLVersionCode::sv2000},
                                           // The changed type Items.phone uses is renamed, replaced, the
                                           // table re-created on the new one, and the old type dropped.
                                           GoldenCase{"bound", TMSSQLVersionCode::sv2000},
                                           GoldenCase{"server2005", TMSSQLVersionCode::sv2005},
                                           GoldenCase{"names", TMSSQLVersionCode::sv2005}),
                         [](const auto &info) { return std::string(info.param.folder); });
