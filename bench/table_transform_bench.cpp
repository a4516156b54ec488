// The full change script of two structures of 10,000 tables each, the target differing from the
// source in 5% of its tables: a third of those need a rebuild (a column changes type), the rest
// change in place (a new nullable column, another default, a new index). The tables carry
// primary keys, defaults, check constraints, foreign keys to earlier tables and indexes, so the
// foreign keys around the rebuilt tables are found and placed too. Generating, parsing and
// comparing the scripts is set-up, not measured.

#include "compare/structure_compare.h"
#include "foundation/app_options.h"
#include "model/database_structure.h"
#include "model/sql_scripter.h"
#include "parser/structure_parse.h"
#include "transform/change_script.h"
#include "transform/working_defaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace kestrum;

namespace {

constexpr int kTables = 10000;
// One table in this many differs.
constexpr int kChangedEvery = 20;

enum class TChange { None, Rebuild, AddColumn, Default, Index };

TChange changeOf(int table)
{
    if (table % kChangedEvery != 7)
        return TChange::None;
    switch ((table / kChangedEvery) % 6) {
    case 0:
    case 3:
        return TChange::Rebuild;
    case 1:
        return TChange::AddColumn;
    case 2:
    case 4:
        return TChange::Default;
    default:
        return TChange::Index;
    }
}

// A creation script as the server's scripting tools write it, in plain batches.
QString tablesScript(bool target)
{
    QString sql;
    sql.reserve(kTables * 700);
    for (int t = 0; t < kTables; ++t) {
        const TChange change = target ? TChange::None : changeOf(t);
        const QString name = QStringLiteral("Table%1").arg(t, 5, 10, QLatin1Char('0'));
        sql += QStringLiteral("CREATE TABLE [dbo].[%1](\r\n\t[ID] [int] IDENTITY(1,1) NOT NULL,\r\n").arg(name);
        sql += QStringLiteral("\t[Code] [varchar](%1) NOT NULL,\r\n").arg(change == TChange::Rebuild ? 40 : 20);
        sql += QStringLiteral("\t[Amount] [decimal](12, 2) NULL,\r\n");
        sql += QStringLiteral("\t[Status] [char](1) NOT NULL CONSTRAINT [DF_%1_Status] DEFAULT ('%2'),\r\n")
                   .arg(name, change == TChange::Default ? QStringLiteral("B") : QStringLiteral("A"));
        sql += QStringLiteral("\t[ParentID] [int] NULL,\r\n\t[Created] [datetime] NULL");
        if (change == TChange::AddColumn)
            sql += QStringLiteral(",\r\n\t[Note] [nvarchar](200) NULL");
        sql += QStringLiteral(",\r\n CONSTRAINT [PK_%1] PRIMARY KEY CLUSTERED ([ID] ASC),\r\n"
                              " CONSTRAINT [CK_%1_Amount] CHECK ([Amount] >= 0)\r\n)\r\nGO\r\n")
                   .arg(name);
        sql += QStringLiteral("CREATE NONCLUSTERED INDEX [IX_%1_Code] ON [dbo].[%1] ([Code] ASC)\r\nGO\r\n").arg(name);
        if (change == TChange::Index)
            sql += QStringLiteral("CREATE NONCLUSTERED INDEX [IX_%1_Created] ON [dbo].[%1] ([Created] ASC)\r\nGO\r\n")
                       .arg(name);
    }
    // Every table but the first points at an earlier one (several at the same one).
    for (int t = 1; t < kTables; ++t) {
        const QString name = QStringLiteral("Table%1").arg(t, 5, 10, QLatin1Char('0'));
        const QString parent = QStringLiteral("Table%1").arg(t / 3, 5, 10, QLatin1Char('0'));
        sql += QStringLiteral("ALTER TABLE [dbo].[%1] WITH CHECK ADD CONSTRAINT [FK_%1_Parent] FOREIGN KEY([ParentID]) "
                              "REFERENCES [dbo].[%2] ([ID])\r\nGO\r\n")
                   .arg(name, parent);
    }
    return sql;
}

struct Pair
{
    QTemporaryDir dir;
    TSQLScripter scripter = TSQLScripter::Sql2005();
    TDBStructure source;
    TDBStructure target;
    TStructureComparison comparison;
};

Pair &pair()
{
    static std::unique_ptr<Pair> parsed = [] {
        auto result = std::make_unique<Pair>();
        for (bool target : {false, true}) {
            const QString path =
                result->dir.filePath(target ? QStringLiteral("target.sql") : QStringLiteral("source.sql"));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(tablesScript(target).toLatin1()) < 0)
                qFatal("cannot write %s", qPrintable(path));
            file.close();
            TDBStructure &structure = target ? result->target : result->source;
            structure.Scripter = &result->scripter;
            ParseStructureFile(structure, path, TDBSQLParserOptions{}, true);
        }
        TCompareRequest request;
        request.IsBatch = true;
        result->comparison = CompareStructures(result->source, result->target, TAppOptions{}, request);
        return result;
    }();
    return *parsed;
}

void BM_TablesFullChangeScript(benchmark::State &state)
{
    Pair &p = pair();
    TTransformContext context;
    context.Source = &p.source;
    context.Target = &p.target;
    context.Scripter = &p.scripter;
    context.DatabaseLevel = &p.comparison.DatabaseLevel;
    TUnattendedWorkingDefaults automatic(true);
    context.WorkingDefaults = [&](TWorkingDefaultsGrid &grid) { return automatic.SupplyWorkingDefaults(grid); };
    int statements = 0;
    qsizetype length = 0;
    int rebuilds = 0;
    for (auto _ : state) {
        TQFSQLStatements result;
        bool warning = false;
        GetChangeScriptForNode(&p.comparison.Tree->Root(), context, result, warning);
        const QString text = result.ScriptText();
        statements = result.Count();
        length = text.size();
        rebuilds = int(text.count(QStringLiteral("EXECUTE sp_rename")));
    }
    state.counters["statements"] = statements;
    state.counters["chars"] = double(length);
    state.counters["rebuilt_tables"] = rebuilds;
}
BENCHMARK(BM_TablesFullChangeScript)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
