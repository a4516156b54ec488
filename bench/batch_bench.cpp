// The whole batch run as a user starts it: the kestrum program comparing two generated 50 MB
// creation scripts (about 128,000 objects each, 5% of them changed) and writing its report and
// errors files. Each iteration is one process; its wall-clock time is what is reported, with
// these counters:
//   script_MB        the two scripts together
//   best_s           the fastest iteration's wall-clock time (the least disturbed by other
//                    work on the machine)
//   user_s           the process's user CPU time (both parser threads count)
//   peak_RSS_MB      the process's peak resident size (the largest of the iterations)
//   peak_per_input   peak_RSS_MB over script_MB
//
// With KESTRUM_BASELINE_BINARY naming another kestrum program (an earlier build kept for the
// purpose), BM_BatchRunBaseline runs that one the same way on the same scripts, so that the two
// sets of figures stand side by side.

#include "paired_scripts.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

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
    double Megabytes() const { return double(QFileInfo(source).size() + QFileInfo(target).size()) / 1e6; }
};

Scripts &scripts()
{
    static Scripts made;
    return made;
}

// One finished process: how it ended and what it used. The resource use comes from wait4, so
// it is this child's alone (RUSAGE_CHILDREN would hold the largest of every child so far).
struct ChildRun
{
    bool Succeeded = false;
    double WallSeconds = 0;
    double UserSeconds = 0;
    double PeakMegabytes = 0;
};

ChildRun runChild(const std::string &program, const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    pid_t waited;
    do {
        waited = wait4(pid, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    run.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.Succeeded = waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.UserSeconds = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6;
    // ru_maxrss is in kilobytes on Linux.
    run.PeakMegabytes = double(usage.ru_maxrss) * 1024.0 / 1e6;
    return run;
}

void runBatch(benchmark::State &state, const std::string &program)
{
    Scripts &pair = scripts();
    const std::vector<std::string> arguments{"-b",
                                             pair.source.toStdString(),
                                             pair.target.toStdString(),
                                             "-o",
                                             pair.dir.filePath(QStringLiteral("report.txt")).toStdString(),
                                             "-e",
                                             pair.dir.filePath(QStringLiteral("errors.txt")).toStdString()};
    double user = 0;
    double peak = 0;
    double best = 0;
    int runs = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(program, arguments);
        if (!run.Succeeded) {
            state.SkipWithError(("the batch run of " + program + " failed").c_str());
            return;
        }
        state.SetIterationTime(run.WallSeconds);
        user += run.UserSeconds;
        peak = std::max(peak, run.PeakMegabytes);
        best = runs == 0 ? run.WallSeconds : std::min(best, run.WallSeconds);
        ++runs;
    }
    const double megabytes = pair.Megabytes();
    state.counters["script_MB"] = megabytes;
    state.counters["best_s"] = best;
    state.counters["user_s"] = runs ? user / runs : 0;
    state.counters["peak_RSS_MB"] = peak;
    state.counters["peak_per_input"] = megabytes > 0 ? peak / megabytes : 0;
}

void BM_BatchRun(benchmark::State &state)
{
    runBatch(state, KESTRUM_BINARY_DIR "/bin/kestrum");
}
BENCHMARK(BM_BatchRun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Registered only when a baseline program is named.
const bool kBaselineRegistered = [] {
    const char *baseline = std::getenv("KESTRUM_BASELINE_BINARY");
    if (!baseline || !*baseline)
        return false;
    benchmark::RegisterBenchmark("BM_BatchRunBaseline",
                                 [program = std::string(baseline)](benchmark::State &state) { runBatch(state, program); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
    return true;
}();

} // namespace
