// The comparison of two large parsed structures, without the parsing: two scripts of 10,000
// objects (tables with keys, checks, defaults and foreign keys, views, procedures), the second
// differing from the first in 5% of its objects (changed columns, texts and parameters, objects
// added and removed).

#include "compare/structure_compare.h"
#include "foundation/app_options.h"
#include "model/database_structure.h"
#include "parser/structure_parse.h"
#include "paired_scripts.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace kestrum;

namespace {

struct Structures
{
    TDBStructure source;
    TDBStructure target;
};

Structures &structures()
{
    static std::unique_ptr<Structures> parsed = [] {
        auto result = std::make_unique<Structures>();
        QTemporaryDir dir;
        for (bool target : {false, true}) {
            const QString path = dir.filePath(target ? QStringLiteral("target.sql") : QStringLiteral("source.sql"));
            if (!bench::WritePairedScript(path, bench::PairedScriptShape{}, target))
                qFatal("cannot write %s", qPrintable(path));
            ParseStructureFile(target ? result->target : result->source, path, TDBSQLParserOptions{}, true);
        }
        return result;
    }();
    return *parsed;
}

void BM_CompareStructures(benchmark::State &state)
{
    Structures &s = structures();
    const TAppOptions options;
    TCompareRequest request;
    request.IsBatch = true;
    int nodes = 0;
    for (auto _ : state) {
        TStructureComparison result = CompareStructures(s.source, s.target, options, request);
        state.PauseTiming();
        nodes = result.Tree->NodeCount();
        result.Tree.reset();
        state.ResumeTiming();
    }
    state.counters["operations"] = s.source.OperationCount();
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_CompareStructures)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
