// The whole batch run as a user starts it: the kestrum program comparing two generated 50 MB
// creation scripts (about 128,000 objects each, 5% of them changed) and writing its report and
// errors files. Each iteration is one process; its wall-clock time is what is reported.

#include "paired_scripts.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kestrum;

namespace {

// About 50 MB per script.
constexpr bench::PairedScriptShape kShape{64000, 32000, 32000};

struct Scripts
{
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("source.sql"));
    QString target = dir.filePath(QStringLiteral("target.sql"));
    Scripts()
    {
        if (!bench::WritePairedScript(source, kShape, false) || !bench::WritePairedScript(target, kShape, true))
            qFatal("cannot write the scripts to %s", qPrintable(dir.path()));
    }
};

void BM_BatchRun(benchmark::State &state)
{
    static Scripts scripts;
    const QString program = QStringLiteral(KESTRUM_BINARY_DIR "/bin/kestrum");
    const QStringList arguments{QStringLiteral("-b"), scripts.source, scripts.target,
                                QStringLiteral("-o"), scripts.dir.filePath(QStringLiteral("report.txt")),
                                QStringLiteral("-e"), scripts.dir.filePath(QStringLiteral("errors.txt"))};
    for (auto _ : state) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError("the batch run failed");
            break;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    const double megabytes = double(QFileInfo(scripts.source).size() + QFileInfo(scripts.target).size()) / 1e6;
    state.counters["script_MB"] = megabytes;
}
BENCHMARK(BM_BatchRun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
