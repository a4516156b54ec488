// The full change script for two structures of 10,000 objects (tables with keys, checks,
// defaults and foreign keys, views, procedures), the second differing from the first in 5% of
// its objects; and the read-back check of that script (the target script with the change script
// appended, read again and compared with the source). Parsing and comparing are set-up, not
// measured.

#include "compare/structure_compare.h"
#include "foundation/app_options.h"
#include "model/database_structure.h"
#include "model/sql_scripter.h"
#include "parser/structure_parse.h"
#include "paired_scripts.h"
#include "transform/change_script.h"
#include "transform/read_back.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace kestrum;

namespace {

// The scripter is declared before the two structures that point to it, so it is destroyed after
// them. dir comes first and goes last, which keeps the target script on disk while the read-back
// check can still ask for it.
struct Pair
{
    QTemporaryDir dir;
    QString targetFile;
    TSQLScripter scripter = TSQLScripter::Sql2005();
    TDBStructure source;
    TDBStructure target;
    TStructureComparison comparison;
    QString script;
};

Pair &pair()
{
    // Built on the first call and shared by both benchmarks from then on. The pair lives on the
    // heap, so the scripter address stored in each structure stays valid when the unique_ptr is
    // handed over.
    static std::unique_ptr<Pair> parsed = [] {
        auto result = std::make_unique<Pair>();
        for (bool target : {false, true}) {
            const QString path =
                result->dir.filePath(target ? QStringLiteral("target.sql") : QStringLiteral("source.sql"));
            if (!bench::WritePairedScript(path, bench::PairedScriptShape{}, target))
                qFatal("cannot write %s", qPrintable(path));
            TDBStructure &structure = target ? result->target : result->source;
            structure.Scripter = &result->scripter;
            ParseStructureFile(structure, path, TDBSQLParserOptions{}, true);
            if (target)
                result->targetFile = path;
        }
        TCompareRequest request;
        request.IsBatch = true;
        result->comparison = CompareStructures(result->source, result->target, TAppOptions{}, request);
        return result;
    }();
    return *parsed;
}

TTransformContext contextOf(const Pair &p)
{
    // Filled with pointers into the pair, so the context must not outlive it.
    TTransformContext context;
    context.Source = &p.source;
    context.Target = &p.target;
    context.Scripter = &p.scripter;
    context.DatabaseLevel = &p.comparison.DatabaseLevel;
    return context;
}

void BM_FullChangeScript(benchmark::State &state)
{
    Pair &p = pair();
    const TTransformContext context = contextOf(p);
    int statements = 0;
    for (auto _ : state) {
        // A fresh result in each pass keeps statements from adding up over the iterations, so the
        // counter below shows the count of one script. Joining the statements into text is part of
        // the measured time.
        TQFSQLStatements result;
        bool warning = false;
        GetChangeScriptForNode(&p.comparison.Tree->Root(), context, result, warning);
        p.script = result.ScriptText();
        statements = result.Count();
    }
    state.counters["statements"] = statements;
    // size() counts UTF-16 units, not bytes: 512,000 units show as 500.
    state.counters["script_kB"] = double(p.script.size()) / 1024.0;
}
BENCHMARK(BM_FullChangeScript)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadBackCheck(benchmark::State &state)
{
    Pair &p = pair();
    // The script is already there when BM_FullChangeScript ran earlier in this process. When a
    // benchmark filter leaves that one out, the script is made here, outside the timed loop.
    if (p.script.isEmpty()) {
        TQFSQLStatements result;
        bool warning = false;
        GetChangeScriptForNode(&p.comparison.Tree->Root(), contextOf(p), result, warning);
        p.script = result.ScriptText();
    }
    TReadBackRequest request;
    request.Source = &p.source;
    request.TargetScriptFile = p.targetFile;
    request.ChangeScript = p.script;
    CollectReadBackNodes(&p.comparison.Tree->Root(), request);
    int differing = 0;
    // The request is built once and used by each pass; only the check and the release of its
    // result are timed.
    for (auto _ : state) {
        const TReadBackCheck check = CheckChangeScript(request, TAppOptions{});
        differing = int(check.StillDiffering.size());
    }
    state.counters["checked"] = double(request.ChangedNodes.size());
    state.counters["still_differing"] = differing;
}
BENCHMARK(BM_ReadBackCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
