#include "compare/result_tree.h"
#include "workflow/batch_report.h"
#include "workflow/comparison_session.h"
#include "workflow/user_interaction.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kestrum {
namespace {

QString example(const char *name)
{
    // The examples folder sits beside the tests folder.
    return QStringLiteral(KESTRUM_FIXTURES "/../../../examples/") + QString::fromUtf8(name);
}

// Collects what a batch comparison reports besides its result.
class Recorder : public ComparisonObserver
{
public:
    QStringList lines;
    void ParseMessages(ComparisonSide, const QStringList &messages) override { lines << messages; }
    void SideFinished(ComparisonSide, bool unicode, bool disabled) override
    {
        if (unicode || disabled)
            lines << QStringLiteral("warning");
    }
    void ComparisonErrors(const QStringList &errors) override { lines << errors; }
};

// The report of the bundled examples (newer version as the source, older as the target), line
// by line: every difference between the two versions shows with its status.
TEST(ExamplesReport, MatchesTheExpectedReportLineByLine)
{
    ConsoleInteraction console;
    ComparisonSession session(console);
    Recorder recorder;
    session.SetObserver(&recorder);
    ComparisonRequest request;
    request.SourceReference = example("chandlery_v2.sql");
    request.TargetReference = example("chandlery_v1.sql");
    request.Batch = true;
    request.IncludeExtendedProperties = false;
    request.Selection = TScriptGenObjects::AllButExtendedProps();
    session.Run(request);
    EXPECT_TRUE(recorder.lines.isEmpty()) << recorder.lines.join('\n').toStdString();

    const QStringList actual =
        BatchReportLines(*session.ResultTree(), QString(), QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    QFile file(QStringLiteral(KESTRUM_FIXTURES "/chandlery_report.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();

    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const QString a = i < actual.size() ? actual[i] : QStringLiteral("(no line)");
        const QString e = i < expected.size() ? expected[i] : QStringLiteral("(no line)");
        EXPECT_EQ(a, e) << "report line " << i + 1;
    }
}

} // namespace
} // namespace kestrum
