// Tokenizer throughput and memory on large generated scripts.
//
// Each benchmark reads a whole script: bytes/s is the file size over the time taken, and
// peak_rss_MB is the process's peak resident memory during the benchmark (the peak is reset
// before each one), which must not grow with the file size.
#include "parser/tokenizer.h"
#include "script_generator.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

using namespace kestrum;
using kestrum::bench::ScriptGenerator;
using kestrum::bench::ScriptGeneratorOptions;

namespace {

constexpr double kMB = 1024.0 * 1024.0;

// Scripts are generated once per size and encoding, into a folder removed at exit; with
// KESTRUM_BENCH_DIR set they are kept there and reused by later runs (for profiling).
class GeneratedScripts
{
public:
    GeneratedScripts() : m_keptDir(qEnvironmentVariable("KESTRUM_BENCH_DIR")) {}

    QString path(int megabytes, bool utf16)
    {
        const auto key = std::make_pair(megabytes, utf16);
        auto it = m_paths.find(key);
        if (it != m_paths.end())
            return it->second;
        ScriptGeneratorOptions options;
        options.targetBytes = qint64(megabytes) * 1024 * 1024;
        options.utf16 = utf16;
        const QString name = QStringLiteral("bench_%1mb_%2.sql").arg(megabytes).arg(utf16 ? "utf16" : "ansi");
        const QString file = m_keptDir.isEmpty() ? m_dir.filePath(name) : m_keptDir + QLatin1Char('/') + name;
        if (m_keptDir.isEmpty() || !QFileInfo::exists(file))
            ScriptGenerator(options).WriteFile(file);
        m_paths[key] = file;
        return file;
    }

private:
    QString m_keptDir;
    QTemporaryDir m_dir;
    std::map<std::pair<int, bool>, QString> m_paths;
};

GeneratedScripts &scripts()
{
    static GeneratedScripts instance;
    return instance;
}

// Peak resident memory of the process in MB (VmHWM).
double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Starts a new peak: writing 5 to clear_refs resets VmHWM to the current resident size.
void resetPeakRss()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

struct Prepared
{
    QString path;
    qint64 bytes = 0;
};

Prepared prepare(benchmark::State &state)
{
    Prepared p;
    p.path = scripts().path(int(state.range(0)), state.range(1) != 0);
    p.bytes = QFileInfo(p.path).size();
    resetPeakRss();
    return p;
}

void report(benchmark::State &state, const Prepared &prepared, qint64 tokens)
{
    state.SetBytesProcessed(prepared.bytes * state.iterations());
    state.counters["file_MB"] = double(prepared.bytes) / kMB;
    state.counters["peak_rss_MB"] = peakRssMb();
    state.counters["tokens"] = double(tokens) / double(state.iterations());
}

// The plain token loop through the string API.
void BM_GetToken(benchmark::State &state)
{
    const Prepared prepared = prepare(state);
    qint64 tokens = 0;
    for (auto _ : state) {
        TQFParser parser;
        bool unicode = false;
        parser.OpenScript(prepared.path, unicode);
        QString token;
        for (;;) {
            parser.GetToken(token);
            if (token.isEmpty())
                break;
            ++tokens;
        }
        parser.CloseScript();
    }
    report(state, prepared, tokens);
}

// The same loop without copying tokens.
void BM_GetTokenView(benchmark::State &state)
{
    const Prepared prepared = prepare(state);
    qint64 tokens = 0;
    for (auto _ : state) {
        TQFParser parser;
        bool unicode = false;
        parser.OpenScript(prepared.path, unicode);
        while (!parser.GetTokenView().isEmpty())
            ++tokens;
        parser.CloseScript();
    }
    report(state, prepared, tokens);
}

// Reads like the statement reader: capture on and the captured text taken per batch,
// keyword look-ahead with PeekTokens, a marked look-ahead of a few tokens that is taken back
// at each statement start (existence tests), literals read where a string starts.
void BM_StatementReader(benchmark::State &state)
{
    const Prepared prepared = prepare(state);
    qint64 tokens = 0;
    qint64 capturedChars = 0;
    for (auto _ : state) {
        TQFParser parser;
        bool unicode = false;
        parser.OpenScript(prepared.path, unicode);
        parser.SetCaptureOn(true);
        QString token;
        QString ahead;
        QString literal;
        for (;;) {
            parser.ClearCapturedText();
            parser.ClearStatementUnicode();
            parser.PeekToken(token);
            if (token.isEmpty())
                break;
            if (token.compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) {
                parser.GetToken(token);
                continue;
            }
            parser.PeekTokens(3, ahead);
            parser.MarkIndex();
            for (int i = 0; i < 8; ++i)
                parser.GetToken(token);
            parser.RecallIndex();
            for (;;) {
                parser.PeekToken(token);
                if (token.isEmpty() || token.compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0)
                    break;
                parser.PeekTokens(2, ahead);
                if (token == QLatin1String("'") || ahead == QLatin1String("N'"))
                    parser.ReadLiteral(true, true, literal);
                else
                    parser.GetToken(token);
                ++tokens;
            }
            const QString text = parser.CapturedText();
            capturedChars += text.size();
        }
        parser.CloseScript();
    }
    report(state, prepared, tokens);
    state.counters["captured_MB"] = double(capturedChars) / double(state.iterations()) / kMB;
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"MB", "utf16"});
    b->Args({16, 0})->Args({64, 0})->Args({64, 1});
    b->Iterations(3)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_GetToken)->Apply(sizes);
BENCHMARK(BM_GetTokenView)->Apply(sizes);
BENCHMARK(BM_StatementReader)->Apply(sizes);

BENCHMARK_MAIN();
