// Side-by-side text comparison of two generated 118,000-line creation scripts (about 4.5 MB
// each) that differ by scattered line edits and 50 moved blocks, timed beside
// "git diff --no-index --color-moved=zebra" on the same pair of files.

#include "script_generator.h"
#include "textcompare/text_compare.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

using namespace kestrum;

namespace {

// Upper bound on the lines of the first text. The number of edits also derives from it: 118000 /
// 150 gives 786.
constexpr int kLines = 118000;
constexpr int kMovedBlocks = 50;

// Splits one generated script into lines without their line ends. The seed is fixed, so repeated
// runs work on the same text.
QStringList generatedLines()
{
    bench::ScriptGeneratorOptions options;
    // Plain statements (no existence wrappers or extended properties) give lines of about 40
    // characters, so that 118,000 lines make about 4.5 MB.
    options.targetBytes = 6LL * 1024 * 1024;
    options.seed = 20;
    // With no lone LF in the script, splitting at CR LF yields single lines.
    options.lfOnlyShare = 0;
    options.existenceWrappers = false;
    options.extendedProperties = false;
    options.routinesInStrings = false;
    const QByteArray bytes = bench::ScriptGenerator(options).Generate();
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    // Only cuts a longer script down; a shorter one keeps its own length, which is why the
    // benchmark reports the real line counts.
    if (lines.size() > kLines)
        lines.resize(kLines);
    return lines;
}

// One line in every 150 or so changed, deleted or inserted, and 50 blocks of 5 to 400 lines
// moved elsewhere.
QStringList editedLines(QStringList lines)
{
    // A fixed seed repeats the same edits on each run. The order of the pick calls matters: adding
    // or moving one changes the edits after it.
    std::mt19937 random(118);
    // Gives 0 to bound - 1; bound must be above zero, because it is the divisor.
    auto pick = [&](int bound) { return int(random() % unsigned(bound)); };
    for (int e = 0; e < kLines / 150; ++e) {
        const int at = pick(int(lines.size()));
        switch (pick(3)) {
        case 0:
            // The + 1 allows appending at the end of the line and keeps the bound at 1 for an
            // empty line.
            lines[at].insert(pick(int(lines[at].size()) + 1), QStringLiteral("_v2"));
            break;
        case 1:
            lines.removeAt(at);
            break;
        default:
            lines.insert(at, QStringLiteral("-- reviewed %1").arg(e));
            break;
        }
    }
    for (int m = 0; m < kMovedBlocks; ++m) {
        // pick(396) gives 0 to 395, hence lengths of 5 to 400.
        const int length = 5 + pick(396);
        const int from = pick(int(lines.size()) - length);
        const QStringList block = lines.mid(from, length);
        lines.remove(from, length);
        // Drawn after the removal, so it indexes the shortened list; the + 1 lets the block land
        // at the very end.
        const int to = pick(int(lines.size()) + 1);
        for (int k = 0; k < length; ++k)
            lines.insert(to + k, block[k]);
    }
    return lines;
}

struct Texts
{
    // Must stay declared before source and target, whose initializers call dir.filePath.
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("source.sql"));
    QString target = dir.filePath(QStringLiteral("target.sql"));
    int sourceLines = 0;
    int targetLines = 0;

    Texts()
    {
        const QStringList original = generatedLines();
        const QStringList changed = editedLines(original);
        sourceLines = int(original.size());
        targetLines = int(changed.size());
        write(source, original);
        write(target, changed);
    }

    static void write(const QString &path, const QStringList &lines)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(lines.join(QStringLiteral("\r\n")).toLatin1()) < 0)
            qFatal("cannot write %s", qPrintable(path));
    }

    double megabytes() const { return double(QFileInfo(source).size()) / 1e6; }
};

// Built on the first call and shared, so both benchmarks read the same two files and the set-up
// stays outside their timers.
Texts &texts()
{
    static Texts instance;
    return instance;
}

void BM_CompareTextFiles(benchmark::State &state)
{
    Texts &pair = texts();
    int rows = 0;
    int moved = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TQFLineResultList result;
        CompareTextFiles(pair.source, pair.target, result, false);
        // Taken before the rows are counted, so the count below is not part of the reported time.
        // Seconds are expected: 250,000,000 ns becomes 0.25.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        rows = result.Count();
        moved = 0;
        for (int r = 0; r < result.Count(); ++r)
            if (IsMovedStatus(result.Get(r)->Status))
                ++moved;
    }
    state.counters["source_lines"] = pair.sourceLines;
    state.counters["target_lines"] = pair.targetLines;
    state.counters["source_MB"] = pair.megabytes();
    state.counters["rows"] = rows;
    state.counters["moved_rows"] = moved;
}
BENCHMARK(BM_CompareTextFiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_GitDiffColorMoved(benchmark::State &state)
{
    Texts &pair = texts();
    const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
    if (git.isEmpty()) {
        state.SkipWithError("git is not installed");
        return;
    }
    // Git normally drops colours when its output is not a terminal, and moved-line detection needs
    // them, hence --color=always.
    const QStringList arguments{QStringLiteral("diff"), QStringLiteral("--no-index"),
                                QStringLiteral("--color=always"), QStringLiteral("--color-moved=zebra"),
                                pair.source, pair.target};
    for (auto _ : state) {
        QProcess process;
        // Discards the diff, so that reading it through a pipe does not add to the time.
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(git, arguments);
        // Exit status 1 means "the files differ".
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() > 1) {
            state.SkipWithError("git diff failed");
            break;
        }
        // Covers starting the git process as well as the diff itself.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["source_MB"] = pair.megabytes();
}
BENCHMARK(BM_GitDiffColorMoved)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
