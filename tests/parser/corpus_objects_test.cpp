// Every script of the corpus of real scripts yields every object its CREATE statements (and
// sp_addtype calls) define, with its extended properties attached, and reports parse errors
// only for statements that define no schema (database creation and options, SQLCMD checks,
// control flow). The expected figures were established by reading each file.
#include "wrapper_support.h"

#include <QDir>
#include <QDirIterator>

#include <iostream>

using namespace kestrum;
using namespace kestrum::test;
using namespace kestrum::test::wrappers;

namespace {

struct CorpusFile
{
    const char *file;
    int tables, views, procedures, functions, triggers, types, schemas, xmlCollections, defaults, rules;
    // Extended properties attached to objects or to the database.
    int properties;
    // Parse errors, all of them in statements that define no schema (IF on anything but an
    // existence test around database creation, SQLCMD checks and control flow, positive tests
    // with a column list) and a property of a filegroup, which the model does not hold.
    int errors;
    // Why the script does not read to these figures yet (a reader other than the wrappers'
    // falls short); the difference is printed instead of failing. Null: exact.
    const char *pending = nullptr;
};

// Counts of objects with their properties, over the object and its parts.
int propertyCount(const TDBStructure &s)
{
    int count = s.DatabaseProperties.Count();
    const auto add = [&](const TQFSQLObjectWithProperties &object) { count += object.Properties.Count(); };
    for (const auto &table : s.Tables) {
        add(*table);
        for (int i = 0; i < table->FieldCount(); ++i)
            add(*table->FieldAt(i));
        for (int i = 0; i < table->Constraints().Count(); ++i)
            add(*table->Constraints().At(i));
    }
    for (const auto &view : s.Views)
        add(*view);
    for (const auto &proc : s.StoredProcs) {
        add(*proc);
        for (int i = 0; i < proc->ParamCount(); ++i)
            add(*proc->ParamAt(i));
    }
    for (const auto &function : s.Functions) {
        add(*function);
        for (int i = 0; i < function->ParamCount(); ++i)
            add(*function->ParamAt(i));
    }
    for (const auto &trigger : s.Triggers)
        add(*trigger);
    for (const auto &type : s.UDDTs)
        add(*type);
    for (const auto &schema : s.Schemas)
        add(*schema);
    for (const auto &collection : s.XmlSchemaCollections)
        add(*collection);
    for (const auto &value : s.Defaults)
        add(*value);
    for (const auto &rule : s.Rules)
        add(*rule);
    return count;
}

// clang-format off
const CorpusFile kCorpus[] = {
    // file                                                                    tab view proc func trig type sch xml def rule props errors
    // No script gives a Parse Error: setup statements (IF DB_ID, IF EXISTS (... sys.databases),
    // EXEC (@sql), temporary tables, properties of filegroups) are passed over or warned about.
    {"1-sample-databases/chinook_Chinook_SqlServer_v1.4.5_2024.sql", 11,  0,   0,   0,   0,   0,  0,  0,  0,  0,     0,  0},
    {"1-sample-databases/chinook_Chinook_SqlServer_v1.4_2012_utf16.sql", 11,  0,   0,   0,   0,   0,  0,  0,  0,  0,     0,  0},
    {"1-sample-databases/mssqlsamples_adventureworks_instawdb_2018_utf16.sql", 71, 20,  10,  11,  11,   6,  5,  6,  0,  0,  1230,  0},
    {"1-sample-databases/mssqlsamples_adventureworks_instawdb_2025.sql", 71, 20,  10,  11,  11,   6,  5,  6,  0,  0,   537,  0},
    {"1-sample-databases/mssqlsamples_adventureworksdw_instawdbdw_2017_utf16.sql", 31, 5, 0,   3,   1,   0,  0,  0,  0,  0,     1,  0},
    {"1-sample-databases/mssqlsamples_adventureworksdw_instawdbdw_2025.sql", 31,  5,   0,   3,   1,   0,  0,  0,  0,  0,     1,  0},
    {"1-sample-databases/mssqlsamples_aspnet-session-state_aspstate_sql2016_with_retry.sql", 2, 0, 27, 0, 0, 5, 0, 0, 0, 0, 0, 0},
    {"1-sample-databases/mssqlsamples_epm-framework-5.0_EPM_Create_Database_Objects.sql", 3, 6, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0},
    {"1-sample-databases/mssqlsamples_futon_01-schema.sql", 20,  0,   0,   0,   0,   0,  0,  0,  0,  0,     0,  0},
    {"1-sample-databases/mssqlsamples_inmemory_CustomerOrders_utf16.sql",        6,  0,   3,   0,   0,   0,  2,  0,  0,  0,     0,  0},
    {"1-sample-databases/mssqlsamples_northwind_instnwnd.sql", 13, 16,   7,   0,   0,   0,  0,  0,  0,  0,     0,  0},
    {"1-sample-databases/mssqlsamples_northwind_instnwnd_2018_utf16.sql", 13, 16,   7,   0,   0,   0,  0,  0,  0,  0,     0,  0},
    {"1-sample-databases/mssqlsamples_pubs_instpubs.sql", 11,  1,   4,   0,   1,   3,  0,  0,  0,  0,     0,  0},
    {"1-sample-databases/mssqlsamples_wwi-dw-ssdt_Fact.Sale.sql", 1,  0,   0,   0,   0,   0,  0,  0,  0,  0,    22,  0},
    {"1-sample-databases/mssqlsamples_wwi-ssdt_Application.People.sql",          1,  0,   0,   0,   0,   0,  0,  0,  0,  0,    23,  0},
    {"1-sample-databases/mssqlsamples_wwi-ssdt_Sales.Customers.sql",             1,  0,   0,   0,   0,   0,  0,  0,  0,  0,    37,  0},
    {"1-sample-databases/mssqlsamples_wwi-ssdt_Warehouse.StockItems.sql",        1,  0,   0,   0,   0,   0,  0,  0,  0,  0,    27,  0},
    {"2-tool-generated/absurgery_ssdt_Defaults_creator.sql",                     0,  0,   0,   0,   0,   0,  0,  0,  1,  0,     0,  0},
    {"2-tool-generated/blogengine_MSSQLSetup2.0.0.0_2008.sql",                  19,  0,   0,   0,   0,   0,  0,  0,  0,  0,     0,  0},
    {"2-tool-generated/dbschemaslab_AdventureWorks_ssms2024_utf16.sql",         75,  0,  10,  10,   0,   6,  5,  6,  0,  0,     0,  0},
    {"2-tool-generated/entlib_CreateCachingDatabase_2004_utf16.sql", 1,  0,   6,   0,   0,   0,  0,  0,  0,  0,     0,  0},
    {"2-tool-generated/entlib_DataAccessQuickStarts.sql",                        4,  0,   8,   0,   2,   0,  0,  0,  0,  0,     0,  0},
    {"2-tool-generated/olahallengren_CommandLog.sql",                            1,  0,   0,   0,   0,   0,  0,  0,  0,  0,     0,  0},
    {"2-tool-generated/olahallengren_MaintenanceSolution.sql", 1,  0,   4,   0,   0,   0,  0,  0,  0,  0,     0,  0},
    {"2-tool-generated/olahallengren_QueueDatabase.sql",                         1,  0,   0,   0,   0,   0,  0,  0,  0,  0,     0,  0},
};
// clang-format on

} // namespace

// The row the table would hold for this structure, to paste when a script joins the corpus.
std::string rowOf(const QString &file, const Script &s)
{
    const TDBStructure &d = s.structure;
    return QStringLiteral("{\"%1\", %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13},")
        .arg(file)
        .arg(d.Tables.Count())
        .arg(d.Views.Count())
        .arg(d.StoredProcs.Count())
        .arg(d.Functions.Count())
        .arg(d.Triggers.Count())
        .arg(d.UDDTs.Count())
        .arg(d.Schemas.Count())
        .arg(d.XmlSchemaCollections.Count())
        .arg(d.Defaults.Count())
        .arg(d.Rules.Count())
        .arg(propertyCount(d))
        .arg(s.errors().size())
        .toStdString();
}

TEST(CorpusObjects, EveryDefinedObjectIsInTheStructure)
{
    const QString root = QStringLiteral(KESTRUM_CORPUS);
    if (!QDir(root).exists())
        GTEST_SKIP() << "no corpus at " << root.toStdString();
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    ASSERT_FALSE(files.isEmpty());

    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const Script s = Script::File(root + u'/' + file);
        const CorpusFile *expected = nullptr;
        for (const CorpusFile &c : kCorpus)
            if (file == QString::fromUtf8(c.file))
                expected = &c;
        if (!expected) {
            ADD_FAILURE() << "no expected counts for this script; it reads as\n" << rowOf(file, s) << "\n" << lines(s.errors());
            continue;
        }
        const CorpusFile &c = *expected;
        const TDBStructure &d = s.structure;
        if (c.pending) {
            const std::string row = rowOf(file, s);
            std::cout << "[ pending  ] " << file.toStdString() << ": " << c.pending << "\n             reads as " << row
                      << "\n";
            continue;
        }
        EXPECT_EQ(d.Tables.Count(), c.tables);
        EXPECT_EQ(d.Views.Count(), c.views);
        EXPECT_EQ(d.StoredProcs.Count(), c.procedures);
        EXPECT_EQ(d.Functions.Count(), c.functions);
        EXPECT_EQ(d.Triggers.Count(), c.triggers);
        EXPECT_EQ(d.UDDTs.Count(), c.types);
        EXPECT_EQ(d.Schemas.Count(), c.schemas);
        EXPECT_EQ(d.XmlSchemaCollections.Count(), c.xmlCollections);
        EXPECT_EQ(d.Defaults.Count(), c.defaults);
        EXPECT_EQ(d.Rules.Count(), c.rules);
        EXPECT_EQ(propertyCount(d), c.properties);
        // Only a property of a filegroup (which the model does not hold) stays unattached.
        for (int i = 0; i < d.PendingCount(); ++i)
            EXPECT_EQ(d.PendingAt(i)->UnquotedLevel0Type().toUpper(), QStringLiteral("FILEGROUP"))
                << d.PendingAt(i)->KeyText().toStdString();
        EXPECT_EQ(s.errors().size(), c.errors) << lines(s.errors());
    }
}
