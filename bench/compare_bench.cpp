// The comparison of two large parsed structures, without the parsing: two scripts of 10,000
// objects (tables with keys, checks, defaults and foreign keys, views, procedures), the second
// differing from the first in 5% of its objects (changed columns, texts and parameters, objects
// added and removed).

#include "compare/structure_compare.h"
#include "foundation/app_options.h"
#include "model/database_structure.h"
#include "parser/structure_parse.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include <memory>

using namespace kestrum;

namespace {

constexpr int kTables = 5000;
constexpr int kViews = 2500;
constexpr int kProcedures = 2500;

// Object i of the target differs from the source's when i % 20 == 7 (5%); a further handful
// exists on one side only.
bool changed(int i) { return i % 20 == 7; }

QString script(bool target)
{
    QString text;
    text.reserve(16 * 1024 * 1024);
    const QString go = QStringLiteral("\r\nGO\r\n");
    for (int i = 0; i < kTables; ++i) {
        if (target && i % 200 == 11)
            continue; // missing from the target
        const bool c = target && changed(i);
        text += QStringLiteral("CREATE TABLE [dbo].[Table%1] (\r\n"
                               "  [Id] [int] IDENTITY(1,1) NOT NULL,\r\n"
                               "  [Code] [varchar](%2) NOT NULL,\r\n"
                               "  [Name] [nvarchar](100) NULL,\r\n"
                               "  [Quantity] [int] NOT NULL CONSTRAINT [DF_Table%1_Quantity] DEFAULT (0),\r\n"
                               "  [Price] [decimal](10, 2) NULL,\r\n"
                               "  [Created] [datetime] NOT NULL,\r\n"
                               "  [ParentId] [int] NULL,\r\n"
                               "  CONSTRAINT [PK_Table%1] PRIMARY KEY CLUSTERED ([Id]),\r\n"
                               "  CONSTRAINT [CK_Table%1_Quantity] CHECK ([Quantity] >= %3)")
                    .arg(i)
                    .arg(c ? 40 : 20)
                    .arg(c ? 1 : 0);
        if (i > 0)
            text += QStringLiteral(",\r\n  CONSTRAINT [FK_Table%1_Parent] FOREIGN KEY ([ParentId]) REFERENCES [dbo].[Table%2] ([Id])")
                        .arg(i)
                        .arg(i - 1);
        text += QStringLiteral("\r\n)") + go;
        text += QStringLiteral("CREATE INDEX [IX_Table%1_Code] ON [dbo].[Table%1] ([Code])").arg(i) + go;
    }
    for (int i = 0; i < kViews; ++i) {
        const bool c = target && changed(i);
        text += QStringLiteral("CREATE VIEW [dbo].[View%1]\r\nAS\r\nSELECT t.[Id], t.[Code], t.[Quantity]%2\r\n"
                               "FROM [dbo].[Table%3] t\r\nWHERE t.[Quantity] > %4")
                    .arg(i)
                    .arg(c ? QStringLiteral(", t.[Price]") : QString())
                    .arg(i % kTables)
                    .arg(i % 7)
                + go;
    }
    for (int i = 0; i < kProcedures; ++i) {
        const bool c = target && changed(i);
        text += QStringLiteral("CREATE PROCEDURE [dbo].[Proc%1]\r\n  @Id int,\r\n  @Code varchar(%2) = NULL OUTPUT\r\nAS\r\n"
                               "BEGIN\r\n  SET NOCOUNT ON\r\n  -- Reads one row of Table%3\r\n"
                               "  SELECT @Code = [Code] FROM [dbo].[Table%3] WHERE [Id] = @Id\r\nEND")
                    .arg(i)
                    .arg(c ? 30 : 20)
                    .arg(i % kTables)
                + go;
    }
    if (target)
        for (int i = 0; i < 50; ++i)
            text += QStringLiteral("CREATE TABLE [dbo].[Extra%1] ([Id] [int] NOT NULL)").arg(i) + go;
    return text;
}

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
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(path));
            file.write(script(target).toLatin1());
            file.close();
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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
