// Table fixture pairs: each folder tables_* under fixtures/ holds source.sql, target.sql and the
// expected full change script expected.sql (written on the first run, or with
// KESTRUM_UPDATE_GOLDEN=1). Every pair must match its golden script, copy every column both
// versions of a rebuilt table have, and read back clean; the bundled examples must read back
// clean in both directions.
#include "transform_support.h"

#include "model/sql_quoting.h"
#include "transform/change_script_run.h"
#include "transform/working_defaults.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

QString fixture(const QString &folder, const char *file)
{
    return QStringLiteral(KESTRUM_FIXTURES "/") + folder + QLatin1Char('/') + QLatin1String(file);
}

// The full change script with the automatic working defaults of an unattended run; readable:
// the script the read-back check reads (keys the server named dropped by their stand-in names).
QString fullScript(const TransformFixture &f, bool doNotPreserveData = false, bool readable = false)
{
    TTransformContext context = f.context();
    context.Options.DoNotPreserveData = doNotPreserveData;
    context.Options.StandInNamesForLookupDrops = readable;
    TUnattendedWorkingDefaults automatic(true);
    context.WorkingDefaults = [&](TWorkingDefaultsGrid &grid) { return automatic.SupplyWorkingDefaults(grid); };
    TQFSQLStatements statements;
    bool warning = false;
    GetChangeScriptForNode(&f.comparison.Tree->Root(), context, statements, warning);
    return statements.ScriptText();
}

// The columns each rebuild copies: temporary table name (without "qftmp_") -> column list.
QHash<QString, QStringList> copiedColumns(const QString &script)
{
    static const QRegularExpression insert(
        QStringLiteral("EXEC\\('INSERT INTO (?:\\[[^\\]]*\\]\\.)?\\[qftmp_([^\\]]*)\\] \\(([^)]*)\\) SELECT"));
    QHash<QString, QStringList> copies;
    for (auto it = insert.globalMatch(script); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QStringList columns;
        for (QString column : match.captured(2).split(QLatin1Char(','))) {
            column.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            columns << column;
        }
        copies.insert(match.captured(1), columns);
    }
    return copies;
}

// Every rebuilt table copies each column that both versions have (computed and timestamp
// columns excepted); with DoNotPreserveData nothing is copied at all.
void expectDataPreserved(const TransformFixture &f, const QString &script, bool doNotPreserveData)
{
    const QHash<QString, QStringList> copies = copiedColumns(script);
    if (doNotPreserveData) {
        EXPECT_TRUE(copies.isEmpty());
        return;
    }
    for (const auto &table : f.source.Tables) {
        const TQFSQLTable *old = f.target.TableByName(*table->ObjectName);
        if (!old || !script.contains(QStringLiteral("EXECUTE sp_rename ")) || !copies.contains(table->BareName()))
            continue;
        const QStringList copied = copies.value(table->BareName());
        for (const auto &column : table->Fields()) {
            const TQFSQLField *before = old->FieldByName(column->Name);
            if (!before || column->IsComputed || before->IsComputed || column->TypeCode == TSQLFieldType::ftTimestamp)
                continue;
            EXPECT_TRUE(copied.contains(column->Name, Qt::CaseInsensitive))
                << table->BareName().toStdString() << "." << column->Name.toStdString() << " is not copied";
        }
    }
}

struct TableCase
{
    const char *folder;
    TMSSQLVersionCode version;
};

class TableGolden : public ::testing::TestWithParam<TableCase>
{
};

TEST_P(TableGolden, MatchesGoldenKeepsDataAndReadsBackClean)
{
    const TableCase c = GetParam();
    const QString folder = QString::fromLatin1(c.folder);
    TransformFixture f(fixture(folder, "source.sql"), fixture(folder, "target.sql"), TSQLScripter(c.version));
    ASSERT_TRUE(f.messages.isEmpty()) << f.messages.join(u'\n').toStdString();
    const QString script = fullScript(f);
    const QString expectedFile = fixture(folder, "expected.sql");
    if (!QFile::exists(expectedFile) || qEnvironmentVariableIsSet("KESTRUM_UPDATE_GOLDEN")) {
        QSaveFile out(expectedFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(script.toUtf8());
        ASSERT_TRUE(out.commit());
    }
    EXPECT_EQ(script.toStdString(), readFileText(expectedFile).toStdString());
    expectDataPreserved(f, script, false);
    const QString readable = fullScript(f, false, true);
    const TReadBackCheck check = f.readBack(&f.comparison.Tree->Root(), readable);
    EXPECT_TRUE(check.IsClean()) << check.ReportLines().join(u'\n').toStdString() << "\n" << readable.toStdString();

    // Without the data nothing is copied and nothing asked; the structure still reads back.
    TransformFixture again(fixture(folder, "source.sql"), fixture(folder, "target.sql"), TSQLScripter(c.version));
    const QString discarding = fullScript(again, true);
    expectDataPreserved(again, discarding, true);
    const TReadBackCheck discarded = again.readBack(&again.comparison.Tree->Root(), fullScript(again, true, true));
    EXPECT_TRUE(discarded.IsClean()) << discarded.ReportLines().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TableGolden,
                         ::testing::Values(TableCase{"tables_new_identity", TMSSQLVersionCode::sv2005},
                                           TableCase{"tables_unnamed_default", TMSSQLVersionCode::sv2005},
                                           TableCase{"tables_drop_referenced", TMSSQLVersionCode::sv2005},
                                           TableCase{"tables_fk_cycle", TMSSQLVersionCode::sv2005},
                                           TableCase{"tables_rename_column", TMSSQLVersionCode::sv2000},
                                           TableCase{"tables_fk_rebuild", TMSSQLVersionCode::sv2005},
                                           TableCase{"tables_add_not_null", TMSSQLVersionCode::sv2005},
                                           TableCase{"tables_type_change", TMSSQLVersionCode::sv2005},
                                           TableCase{"tables_unnamed_keys", TMSSQLVersionCode::sv2005},
                                           // SQL Server 6.5: sp_rename takes the temporary table's name
                                           // bare (a name with a point is table.column there).
                                           TableCase{"tables_sv65", TMSSQLVersionCode::sv65}),
                         [](const auto &info) { return std::string(info.param.folder); });

// Keys written without a name: the server made their names up, so a changed primary key or
// unique constraint, and the foreign keys dropped around a rebuild or a dropped key, are dropped
// under the name the server finds when the script runs, never under the reader's stand-in name.
// The read-back check reads the same script with those drops written under the stand-in names.
TEST(TableUnnamedKeys, DroppedByTheNameTheServerGaveThem)
{
    const QString folder = QStringLiteral("tables_unnamed_keys");
    struct Case
    {
        TMSSQLVersionCode version;
        const char *key;
        const char *unique;
        const char *foreignKey;
    };
    const Case cases[] = {
        {TMSSQLVersionCode::sv2005, "FROM sys.key_constraints k WHERE k.parent_object_id = OBJECT_ID('[dbo].[Parts]') AND k.type = 'PK'",
         "AND k.type = 'UQ' AND INDEX_COL('[dbo].[Parts]', k.unique_index_id, 1) = 'Code' AND "
         "INDEX_COL('[dbo].[Parts]', k.unique_index_id, 2) IS NULL",
         "FROM sys.foreign_keys f WHERE f.parent_object_id = OBJECT_ID('[dbo].[Stock]') AND "
         "f.referenced_object_id = OBJECT_ID('[dbo].[Parts]')"},
        {TMSSQLVersionCode::sv2000, "FROM sysindexes i WHERE i.id = OBJECT_ID('[dbo].[Parts]') AND (i.status & 2048) <> 0",
         "AND (i.status & 4096) <> 0 AND INDEX_COL('[dbo].[Parts]', i.indid, 1) = 'Code' AND "
         "INDEX_COL('[dbo].[Parts]', i.indid, 2) IS NULL",
         "FROM sysreferences r WHERE r.fkeyid = OBJECT_ID('[dbo].[Stock]') AND r.rkeyid = OBJECT_ID('[dbo].[Parts]') "
         "AND r.keycnt = 1 AND COL_NAME(r.fkeyid, r.fkey1) = 'PartID' AND COL_NAME(r.rkeyid, r.rkey1) = 'PartID'"},
        {TMSSQLVersionCode::sv65, "FROM sysindexes i WHERE i.id = OBJECT_ID('\"dbo\".\"Parts\"') AND (i.status & 2048) <> 0",
         "AND (i.status & 4096) <> 0", "FROM sysreferences r"},
    };
    for (const Case &c : cases) {
        TransformFixture f(fixture(folder, "source.sql"), fixture(folder, "target.sql"), TSQLScripter(c.version));
        ASSERT_TRUE(f.messages.isEmpty()) << f.messages.join(u'\n').toStdString();
        const QString script = fullScript(f);
        SCOPED_TRACE(script.toStdString());
        for (const char *lookup : {c.key, c.unique, c.foreignKey})
            EXPECT_TRUE(script.contains(QLatin1String(lookup))) << lookup;
        EXPECT_EQ(script.count(QStringLiteral("IF @name IS NOT NULL")), 4); // Parts' key, unique, and the two foreign keys
        for (const char *madeUp : {"PK_U_", "UC_U_", "FK_U_"})
            EXPECT_FALSE(script.contains(QStringLiteral("DROP CONSTRAINT [%1").arg(QLatin1String(madeUp))) ||
                         script.contains(QStringLiteral("DROP CONSTRAINT \"%1").arg(QLatin1String(madeUp))));
        if (c.version == TMSSQLVersionCode::sv2005) {
            EXPECT_EQ(script.toStdString(), readFileText(fixture(folder, "expected.sql")).toStdString());
        }
        expectDataPreserved(f, script, false);

        // What the check reads: plain drops under the stand-in names, and it reads back clean.
        const QString readable = fullScript(f, false, true);
        EXPECT_FALSE(readable.contains(QStringLiteral("@name")));
        for (const char *standIn : {"PK_U_Parts_PartID", "UC_U_Parts_Code", "FK_U_Stock_Parts_PartID", "FK_U_Parts_Bins_BinID"})
            EXPECT_TRUE(readable.contains(QStringLiteral(" DROP CONSTRAINT ") +
                                          QuotedObjectName(TSQLScripter(c.version), QLatin1String(standIn))))
                << standIn;
        const TReadBackCheck check = f.readBack(&f.comparison.Tree->Root(), readable);
        EXPECT_TRUE(check.IsClean()) << check.ReportLines().join(u'\n').toStdString() << "\n" << readable.toStdString();
    }
}

// The generation run as the window and the batch run use it: the script handed back looks the
// names up on the server, the script it reads back uses the stand-in names, and the check is clean.
TEST(TableUnnamedKeys, GeneratedScriptKeepsTheLookupAndReadsBackClean)
{
    const QString folder = QStringLiteral("tables_unnamed_keys");
    TransformFixture f(fixture(folder, "source.sql"), fixture(folder, "target.sql"), TSQLScripter::Sql2005());
    ASSERT_TRUE(f.messages.isEmpty()) << f.messages.join(u'\n').toStdString();
    TTransformContext context = f.context();
    TUnattendedWorkingDefaults automatic(true);
    context.WorkingDefaults = [&](TWorkingDefaultsGrid &grid) { return automatic.SupplyWorkingDefaults(grid); };
    const TChangeScriptResult result =
        GenerateChangeScript(&f.comparison.Tree->Root(), context, fixture(folder, "target.sql"), TAppOptions{});
    EXPECT_EQ(result.ScriptText.toStdString(), readFileText(fixture(folder, "expected.sql")).toStdString());
    ASSERT_TRUE(result.ReadBackRan);
    EXPECT_TRUE(result.ReadBack.IsClean()) << result.ReadBack.ReportLines().join(u'\n').toStdString();
    EXPECT_FALSE(result.IsIncomplete());
}

// On SQL Server 6.5 the rebuilt table's temporary copy is renamed by its bare name, which
// sp_rename looks up among the objects of the user running it: a table of another owner is
// said, and the name is still written without its owner.
TEST(TableRebuild65, TemporaryTableRenamedByItsBareName)
{
    const ScratchDir dir;
    for (const char *owner : {"dbo", "sales"}) {
        SCOPED_TRACE(owner);
        const QString table = QLatin1String(owner) + QStringLiteral(".Bins");
        const QString source = dir.write(QStringLiteral("source.sql"),
                                         QStringLiteral("CREATE TABLE %1 (BinID int NOT NULL, Code char(4) NULL, Row int NULL)\nGO\n")
                                             .arg(table)
                                             .toLatin1());
        const QString target = dir.write(QStringLiteral("target.sql"),
                                         QStringLiteral("CREATE TABLE %1 (BinID int NOT NULL, Row int NULL)\nGO\n").arg(table).toLatin1());
        TransformFixture f(source, target, TSQLScripter(TMSSQLVersionCode::sv65));
        const QString script = fullScript(f);
        EXPECT_TRUE(script.contains(QStringLiteral("EXECUTE sp_rename 'qftmp_Bins', 'Bins'"))) << script.toStdString();
        EXPECT_EQ(f.warnings.size(), qsizetype(QLatin1String(owner) == QLatin1String("sales") ? 1 : 0))
            << f.warnings.join(u'\n').toStdString();
    }
}

// The bundled examples, newer against older and older against newer.
TEST(TableExamples, BothDirectionsReadBackClean)
{
    const QString examples = QStringLiteral(KESTRUM_SOURCE_DIR "/examples/");
    const QString v1 = examples + QStringLiteral("chandlery_v1.sql");
    const QString v2 = examples + QStringLiteral("chandlery_v2.sql");
    for (const auto &[source, target] : {std::pair{v2, v1}, std::pair{v1, v2}}) {
        SCOPED_TRACE(QFileInfo(source).fileName().toStdString());
        TransformFixture f(source, target, TSQLScripter::Sql2005());
        const QString script = fullScript(f);
        EXPECT_FALSE(script.isEmpty());
        expectDataPreserved(f, script, false);
        const TReadBackCheck check = f.readBack(&f.comparison.Tree->Root(), script);
        EXPECT_TRUE(check.IsClean()) << check.ReportLines().join(u'\n').toStdString() << "\n" << script.toStdString();
    }
}

} // namespace
