// Whole-parse throughput and memory: ParseStructureFile on generated creation scripts, as the
// application reads a script (line count first, then every statement into a structure).
//
// Time: bytes/s is the file size over the time of one parse; the structure's destruction is
// left out.
//
// Memory is measured in a process of its own for each script, so that nothing a benchmark
// kept before (other structures, the allocator's cached pages) hides or inflates the figure:
// the benchmark runs this program again as "parser_bench --measure-peak FILE", which parses the
// file once and reports its resident size before the parse and its peak (VmHWM) after it.
//   peak_rss_MB     the whole process's peak
//   parse_peak_MB   the peak minus the resident size before the parse: what the parse costs
//   peak_per_file   parse_peak_MB over the file size
//   child_MB/s      the file size over that one parse's time, in a fresh process
//
// Scripts are generated into a temporary folder removed at exit; with KESTRUM_BENCH_DIR set
// they are kept there and reused by later runs (for profiling with perf or callgrind).
#include "model/database_structure.h"
#include "parser/structure_parse.h"
#include "bench_runner.h"
#include "script_generator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

using namespace kestrum;
using kestrum::bench::ScriptGenerator;
using kestrum::bench::ScriptGeneratorOptions;

namespace {

constexpr double kMB = 1024.0 * 1024.0;

enum class Shape {
    // About 5 MB: 2,000 tables with keys, defaults, checks, foreign keys and indexes.
    Tables2000 = 0,
    // The same kind of script at 50 MB.
    Tables50MB = 1,
    // 50 MB of every form: drop-and-create wrappers, routines inside sp_executesql strings,
    // views, procedures, functions, triggers and extended properties.
    Mixed50MB = 2,
};

ScriptGeneratorOptions optionsFor(Shape shape)
{
    ScriptGeneratorOptions options;
    options.views = options.procedures = false;
    options.extendedProperties = false;
    options.existenceWrappers = true;
    switch (shape) {
    case Shape::Tables2000:
        options.targetBytes = 1LL << 40; // the table count decides
        options.maxTables = 2000;
        break;
    case Shape::Tables50MB:
        options.targetBytes = 50LL * 1024 * 1024;
        break;
    case Shape::Mixed50MB:
        options.targetBytes = 50LL * 1024 * 1024;
        options.views = options.procedures = options.functions = options.triggers = true;
        options.extendedProperties = options.wrapExtendedProperties = true;
        options.dropStatements = true;
        break;
    }
    return options;
}

const char *shapeName(Shape shape)
{
    switch (shape) {
    case Shape::Tables2000:
        return "tables2000";
    case Shape::Tables50MB:
        return "tables50mb";
    case Shape::Mixed50MB:
        return "mixed50mb";
    }
    return "script";
}

class GeneratedScripts
{
public:
    GeneratedScripts() : m_keptDir(qEnvironmentVariable("KESTRUM_BENCH_DIR")) {}

    QString path(Shape shape)
    {
        auto it = m_paths.find(shape);
        if (it != m_paths.end())
            return it->second;
        const QString name = QStringLiteral("parser_%1.sql").arg(QLatin1String(shapeName(shape)));
        const QString file = m_keptDir.isEmpty() ? m_dir.filePath(name) : m_keptDir + QLatin1Char('/') + name;
        if (m_keptDir.isEmpty() || !QFileInfo::exists(file))
            ScriptGenerator(optionsFor(shape)).WriteFile(file);
        m_paths[shape] = file;
        return file;
    }

private:
    QString m_keptDir;
    QTemporaryDir m_dir;
    std::map<Shape, QString> m_paths;
};

GeneratedScripts &scripts()
{
    static GeneratedScripts instance;
    return instance;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it cannot be read.
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

struct ParseFigures
{
    int operations = 0;
    int tables = 0;
    size_t messages = 0;
};

ParseFigures parseOnce(const QString &path, std::unique_ptr<TDBStructure> &structure)
{
    structure = std::make_unique<TDBStructure>();
    ParseFigures figures;
    ParseStructureFile(*structure, path, TDBSQLParserOptions{}, false,
                       [&](const std::vector<TQFParseMessage> &messages, const QString &) {
                           figures.messages = messages.size();
                       });
    figures.operations = structure->OperationCount();
    figures.tables = structure->Tables.Count();
    return figures;
}

// The child: one parse in a fresh process; prints "rss_before_kB peak_kB elapsed_ns".
int measurePeak(const char *file)
{
    const QString path = QString::fromLocal8Bit(file);
    const long before = statusKb("VmRSS");
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<TDBStructure> structure;
    parseOnce(path, structure);
    const qint64 elapsed = timer.nsecsElapsed();
    const long peak = statusKb("VmHWM");
    std::printf("%ld %ld %lld\n", before, peak, static_cast<long long>(elapsed));
    return 0;
}

struct ChildFigures
{
    double rssBeforeMb = -1;
    double peakMb = -1;
    double seconds = -1;
};

ChildFigures measureInChild(const QString &path)
{
    ChildFigures figures;
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--measure-peak"), path});
    child.start();
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return figures;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3)
        return figures;
    figures.rssBeforeMb = fields[0].toDouble() / 1024.0;
    figures.peakMb = fields[1].toDouble() / 1024.0;
    figures.seconds = fields[2].toDouble() / 1e9;
    return figures;
}

void BM_ParseScript(benchmark::State &state)
{
    const Shape shape = Shape(state.range(0));
    const QString path = scripts().path(shape);
    const qint64 bytes = QFileInfo(path).size();
    ParseFigures figures;
    for (auto _ : state) {
        std::unique_ptr<TDBStructure> structure;
        figures = parseOnce(path, structure);
        state.PauseTiming();
        structure.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes * state.iterations());
    state.SetLabel(shapeName(shape));
    state.counters["file_MB"] = double(bytes) / kMB;
    state.counters["operations"] = figures.operations;
    state.counters["tables"] = figures.tables;
    state.counters["messages"] = double(figures.messages);

    const ChildFigures child = measureInChild(path);
    state.counters["peak_rss_MB"] = child.peakMb;
    state.counters["parse_peak_MB"] = child.peakMb - child.rssBeforeMb;
    state.counters["peak_per_file"] = (child.peakMb - child.rssBeforeMb) / (double(bytes) / kMB);
    state.counters["child_MB/s"] = child.seconds > 0 ? double(bytes) / kMB / child.seconds : -1;
}

} // namespace

BENCHMARK(BM_ParseScript)
    ->ArgName("script")
    ->Arg(int(Shape::Tables2000))
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseScript)
    ->ArgName("script")
    ->Arg(int(Shape::Tables50MB))
    ->Arg(int(Shape::Mixed50MB))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--measure-peak") == 0)
        return measurePeak(argv[2]);
    return RunBenchmarks(argc, argv);
}
