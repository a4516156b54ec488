#include "table_support.h"

#include "transform/table_foreign_keys.h"
#include "transform/table_sql.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::TablePair;

QString lf(const QString &text)
{
    QString result = text;
    return result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The column list of the INSERT of a rebuild's copy.
QStringList insertedColumns(const QString &script)
{
    static const QRegularExpression insert(QStringLiteral("INSERT INTO \\S+ \\(([^)]*)\\) SELECT"));
    const QRegularExpressionMatch match = insert.match(script);
    return match.hasMatch() ? match.captured(1).split(QLatin1Char(',')) : QStringList();
}

// The index answers what a walk over every table answers: keys from any table (the table
// itself included), the owner and the case of the name as the comparison of names takes them,
// in the order of tables and constraints.
TEST(TableForeignKeys, IndexAnswersLikeTheStructure)
{
    const TablePair pair(QStringLiteral("CREATE TABLE dbo.T (id int NOT NULL PRIMARY KEY, up int NULL REFERENCES dbo.T (id))\n"
                                        "CREATE TABLE sales.T (id int NOT NULL PRIMARY KEY)\n"
                                        "CREATE TABLE A (t int NULL REFERENCES t (id), s int NULL REFERENCES sales.T (id),\n"
                                        "  u int NULL, CONSTRAINT FK_A_u FOREIGN KEY (u) REFERENCES [DBO].[T] (id))\n"
                                        "CREATE TABLE B (t int NULL REFERENCES dbo.T (id), s int NULL REFERENCES sales.t (id))\n"
                                        "CREATE TABLE C (id int NOT NULL)\nGO\n"),
                         QStringLiteral("GO\n"));
    const TForeignKeyIndex index(pair.source);
    const auto names = [](const std::vector<TForeignKeyIndex::TKey> &keys) {
        QStringList list;
        for (const auto &[table, constraint] : keys)
            list << table->BareName() + u'.' + constraint->Columns.NameAt(0);
        return list.join(u' ').toStdString();
    };
    for (const auto &table : pair.source.Tables) {
        SCOPED_TRACE(table->ObjectName->DisplayText(false).toStdString());
        EXPECT_EQ(names(index.KeysTo(*table)), names(pair.source.ForeignKeysTo(*table)));
    }
    const TQFSQLTable *dboT = pair.source.TableByName(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("T")));
    const TQFSQLTable *salesT = pair.source.TableByName(TQFSQLObjectName(QStringLiteral("sales"), QStringLiteral("T")));
    ASSERT_TRUE(dboT && salesT);
    EXPECT_EQ(names(index.KeysTo(*dboT)), "T.up A.t A.u B.t");
    EXPECT_EQ(names(index.KeysTo(*salesT)), "A.s B.s");
    EXPECT_EQ(names(index.KeysTo(*pair.source.TableByBareName(u"C"))), "");
}

TEST(TableRebuild, Decision)
{
    struct Case
    {
        const char *what;
        const char *source;
        const char *target;
        bool rebuild;
    };
    const Case cases[] = {
        {"nullable column added at the end", "CREATE TABLE T (a int NOT NULL, b int NULL)",
         "CREATE TABLE T (a int NOT NULL)", false},
        {"NOT NULL column added", "CREATE TABLE T (a int NOT NULL, b int NOT NULL DEFAULT 0)",
         "CREATE TABLE T (a int NOT NULL)", true},
        {"column dropped", "CREATE TABLE T (a int NOT NULL)", "CREATE TABLE T (a int NOT NULL, b int NULL)", true},
        {"column inserted in the middle", "CREATE TABLE T (a int NULL, c int NULL, b int NULL)",
         "CREATE TABLE T (a int NULL, b int NULL)", true},
        {"type changed", "CREATE TABLE T (a bigint NULL)", "CREATE TABLE T (a int NULL)", true},
        {"length changed", "CREATE TABLE T (a varchar(20) NULL)", "CREATE TABLE T (a varchar(10) NULL)", true},
        {"nullability changed", "CREATE TABLE T (a int NOT NULL)", "CREATE TABLE T (a int NULL)", true},
        {"identity added", "CREATE TABLE T (a int IDENTITY NOT NULL)", "CREATE TABLE T (a int NOT NULL)", true},
        {"collation changed", "CREATE TABLE T (a varchar(10) COLLATE Latin1_General_CS_AS NULL)",
         "CREATE TABLE T (a varchar(10) COLLATE Latin1_General_CI_AS NULL)", true},
        {"unstated nullability of a key column is NOT NULL",
         "CREATE TABLE T (a int CONSTRAINT PK_T PRIMARY KEY)", "CREATE TABLE T (a int NOT NULL CONSTRAINT PK_T PRIMARY KEY)",
         false},
        {"same unnamed check and key", "CREATE TABLE T (a int NOT NULL PRIMARY KEY, CHECK (a > 0))",
         "CREATE TABLE T (a int NOT NULL PRIMARY KEY, CHECK (a > 0))", false},
        {"other unnamed check", "CREATE TABLE T (a int NOT NULL, CHECK (a > 1))",
         "CREATE TABLE T (a int NOT NULL, CHECK (a > 0))", true},
        {"unnamed default becomes named", "CREATE TABLE T (a int NULL CONSTRAINT DF_T_a DEFAULT 1)",
         "CREATE TABLE T (a int NULL DEFAULT 0)", true},
        {"unnamed default changes", "CREATE TABLE T (a int NULL DEFAULT 1)", "CREATE TABLE T (a int NULL DEFAULT 0)",
         false},
    };
    for (const Case &c : cases) {
        TablePair pair(QString::fromLatin1(c.source), QString::fromLatin1(c.target));
        ASSERT_TRUE(pair.sourceTable() && pair.targetTable()) << c.what;
        EXPECT_EQ(TableNeedsRebuild(*pair.sourceTable(), *pair.targetTable(), TSQLScripter::Sql2005()), c.rebuild)
            << c.what;
    }
}

TEST(TableRebuild, TypeChangeRunsInOneGuardedTransaction)
{
    TablePair pair(QStringLiteral("CREATE TABLE dbo.T (Id int NOT NULL CONSTRAINT PK_T PRIMARY KEY, "
                                  "Code varchar(10) NULL, Amount int NULL)"),
                   QStringLiteral("CREATE TABLE dbo.T (Id int NOT NULL CONSTRAINT PK_T PRIMARY KEY, "
                                  "Code varchar(10) NULL, Amount varchar(20) NULL)"));
    const QString script = lf(pair.script());
    EXPECT_TRUE(pair.result.Rebuild);
    EXPECT_FALSE(pair.result.ConversionWarning);
    EXPECT_EQ(script.toStdString(),
              "SET QUOTED_IDENTIFIER ON\n"
              "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE\n"
              "SET XACT_ABORT ON\n"
              "BEGIN TRANSACTION\n"
              "GO\n"
              "IF @@ERROR <> 0 OR @@TRANCOUNT = 0 SET NOEXEC ON\n"
              "GO\n"
              "IF EXISTS(SELECT * FROM SYSOBJECTS WHERE Name='qftmp_T') DROP TABLE [dbo].[qftmp_T]\n"
              "CREATE TABLE [dbo].[qftmp_T]\n"
              " ([Id] Integer NOT NULL,\n"
              "  [Code] VarChar (10) NULL,\n"
              "  [Amount] Integer NULL)\n"
              "GO\n"
              "IF @@ERROR <> 0 OR @@TRANCOUNT = 0 SET NOEXEC ON\n"
              "GO\n"
              "EXEC('INSERT INTO [dbo].[qftmp_T] ([Id],[Code],[Amount]) SELECT [Id],[Code],CAST([Amount] AS Integer) "
              "FROM [dbo].[T] TABLOCKX')\n"
              "GO\n"
              "IF @@ERROR <> 0 OR @@TRANCOUNT = 0 SET NOEXEC ON\n"
              "GO\n"
              "DROP TABLE [dbo].[T]\n"
              "GO\n"
              "IF @@ERROR <> 0 OR @@TRANCOUNT = 0 SET NOEXEC ON\n"
              "GO\n"
              "EXECUTE sp_rename '[dbo].[qftmp_T]', 'T'\n"
              "GO\n"
              "IF @@ERROR <> 0 OR @@TRANCOUNT = 0 SET NOEXEC ON\n"
              "GO\n"
              "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_T] PRIMARY KEY CLUSTERED  ([Id])\n"
              "GO\n"
              "IF @@ERROR <> 0 OR @@TRANCOUNT = 0 SET NOEXEC ON\n"
              "GO\n"
              "COMMIT TRANSACTION\n"
              "GO\n");
    EXPECT_EQ(pair.result.CopiedColumns,
              QStringList({QStringLiteral("Id"), QStringLiteral("Code"), QStringLiteral("Amount")}));
}

TEST(TableRebuild, IdentityColumns)
{
    // An identity column the old table has keeps its values.
    TablePair kept(QStringLiteral("CREATE TABLE T (Id int IDENTITY(10,2) NOT NULL, A bigint NULL)"),
                   QStringLiteral("CREATE TABLE T (Id int IDENTITY(10,2) NOT NULL, A int NULL)"));
    QString script = lf(kept.script());
    EXPECT_TRUE(script.contains(QStringLiteral("[Id] Integer IDENTITY(10,2) NOT NULL")));
    EXPECT_TRUE(script.contains(QStringLiteral("SET IDENTITY_INSERT [qftmp_T] ON\nEXEC(")));
    EXPECT_TRUE(script.contains(QStringLiteral("GO\nSET IDENTITY_INSERT [qftmp_T] OFF\nGO\n")));
    EXPECT_EQ(insertedColumns(script), QStringList({QStringLiteral("[Id]"), QStringLiteral("[A]")}));

    // A new identity column is numbered by the server: not copied, no IDENTITY_INSERT, no
    // value asked for.
    TablePair added(QStringLiteral("CREATE TABLE T (A int NULL, Id int IDENTITY NOT NULL)"),
                    QStringLiteral("CREATE TABLE T (A int NULL)"));
    int asked = 0;
    added.WorkingDefaults = [&](TWorkingDefaultsGrid &) {
        ++asked;
        return false;
    };
    script = lf(added.script());
    EXPECT_TRUE(added.result.Rebuild);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(script.contains(QStringLiteral("IDENTITY_INSERT")));
    EXPECT_EQ(insertedColumns(script), QStringList{QStringLiteral("[A]")});
}

TEST(TableRebuild, NewNotNullColumnsTakeDefaultsAndWorkingDefaults)
{
    TablePair pair(QStringLiteral("CREATE TABLE T (A int NULL, Name varchar(30) NOT NULL, "
                                  "Since datetime NOT NULL CONSTRAINT DF_T_Since DEFAULT (getdate()), "
                                  "Note varchar(10) NULL)"),
                   QStringLiteral("CREATE TABLE T (A int NULL)"));
    int asked = 0;
    pair.WorkingDefaults = [&](TWorkingDefaultsGrid &grid) {
        ++asked;
        EXPECT_EQ(grid.RowCount(), 1);
        grid.SetText(0, QStringLiteral("O'Brien"));
        return grid.ApplyValues().isEmpty();
    };
    const QString script = lf(pair.script());
    EXPECT_EQ(asked, 1);
    // The typed quote is doubled in its literal and once more inside EXEC's string.
    EXPECT_TRUE(script.contains(QStringLiteral("EXEC('INSERT INTO [qftmp_T] ([A],[Name],[Since],[Note]) "
                                               "SELECT [A],''O''''Brien'',getdate(),NULL FROM [T] TABLOCKX')")))
        << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("ALTER TABLE [T] ADD\n  CONSTRAINT [DF_T_Since] DEFAULT getdate() FOR [Since]")));
    EXPECT_EQ(pair.result.CopiedColumns, QStringList{QStringLiteral("A")});

    // Declining the form ends the generation.
    pair.sourceTable()->FieldByName(QStringLiteral("Name"))->SetWorkingDefault(QVariant());
    pair.WorkingDefaults = [](TWorkingDefaultsGrid &) { return false; };
    EXPECT_THROW(pair.script(), EQFWorkingDefaultsAborted);
    pair.WorkingDefaults = {};
    EXPECT_THROW(pair.script(), EQFWorkingDefaultsAborted);
}

TEST(TableRebuild, ColumnBecomingNotNullIsFilledFirst)
{
    TablePair pair(QStringLiteral("CREATE TABLE T (A int NOT NULL, B char(1) NOT NULL CONSTRAINT DF_B DEFAULT ('N'))"),
                   QStringLiteral("CREATE TABLE T (A int NULL, B char(1) NULL)"));
    pair.WorkingDefaults = [](TWorkingDefaultsGrid &grid) {
        grid.SetText(0, QStringLiteral("0"));
        return grid.ApplyValues().isEmpty();
    };
    const QString script = lf(pair.script());
    EXPECT_TRUE(script.contains(QStringLiteral("UPDATE [T] SET [A] = 0 WHERE [A] IS NULL\n"
                                               "UPDATE [T] SET [B] = 'N' WHERE [B] IS NULL\nEXEC(")))
        << script.toStdString();
}

TEST(TableRebuild, DoNotPreserveDataAsksNothingAndCopiesNothing)
{
    TablePair pair(QStringLiteral("CREATE TABLE T (A int NOT NULL, B int NOT NULL)"),
                   QStringLiteral("CREATE TABLE T (A int NULL)"));
    pair.DoNotPreserveData = true;
    int asked = 0;
    pair.WorkingDefaults = [&](TWorkingDefaultsGrid &) {
        ++asked;
        return false;
    };
    const QString script = lf(pair.script());
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(pair.result.Rebuild);
    EXPECT_FALSE(script.contains(QStringLiteral("EXEC(")));
    EXPECT_FALSE(script.contains(QStringLiteral("UPDATE")));
    EXPECT_TRUE(script.contains(QStringLiteral("DROP TABLE [T]")));
    EXPECT_TRUE(pair.result.CopiedColumns.isEmpty());
}

TEST(TableRebuild, LossyConversionsWarn)
{
    struct Case
    {
        const char *from;
        const char *to;
        bool warning;
    };
    const Case cases[] = {
        {"varchar(10)", "int", false},      {"varchar(30)", "datetime", false}, {"int", "uniqueidentifier", true},
        {"decimal(9,2)", "int", true},      {"nvarchar(10)", "varchar(10)", true}, {"varchar(50)", "varchar(20)", true},
        {"text", "varchar(100)", true},     {"float", "int", true},             {"money", "int", true},
        {"datetime", "smalldatetime", true}, {"decimal(10,4)", "decimal(10,2)", true},
        {"varchar(20)", "varchar(50)", false},
    };
    for (const Case &c : cases) {
        TablePair pair(QStringLiteral("CREATE TABLE T (A %1 NULL)").arg(QLatin1String(c.to)),
                       QStringLiteral("CREATE TABLE T (A %1 NULL)").arg(QLatin1String(c.from)));
        pair.script();
        EXPECT_TRUE(pair.result.Rebuild) << c.from << " -> " << c.to;
        EXPECT_EQ(pair.result.ConversionWarning, c.warning) << c.from << " -> " << c.to;
    }
}

TEST(TableAlter, DefaultsReplacedWhateverTheirNames)
{
    // An unnamed default of the target is found by its column when the script runs.
    TablePair unnamed(QStringLiteral("CREATE TABLE dbo.T (A int NULL DEFAULT 1)"),
                      QStringLiteral("CREATE TABLE dbo.T (A int NULL DEFAULT 0)"));
    QString script = lf(unnamed.script());
    EXPECT_FALSE(unnamed.result.Rebuild);
    EXPECT_EQ(script.toStdString(),
              "DECLARE @name sysname, @sql nvarchar(4000)\n"
              "SELECT @name = d.name FROM sys.default_constraints d JOIN sys.columns c ON c.object_id = "
              "d.parent_object_id AND c.column_id = d.parent_column_id WHERE d.parent_object_id = "
              "OBJECT_ID('[dbo].[T]') AND c.name = 'A'\n"
              "IF @name IS NOT NULL\n"
              "BEGIN\n"
              "  SET @sql = 'ALTER TABLE [dbo].[T] DROP CONSTRAINT ' + QUOTENAME(@name)\n"
              "  EXEC(@sql)\n"
              "END\n"
              "GO\n"
              "ALTER TABLE [dbo].[T] ADD DEFAULT (1) FOR [A]\n"
              "GO\n");

    // SQL Server 2000 keeps defaults in sysobjects.
    TablePair old(QStringLiteral("CREATE TABLE T (A int NULL)"), QStringLiteral("CREATE TABLE T (A int NULL DEFAULT 0)"),
                  TSQLScripter(TMSSQLVersionCode::sv2000));
    script = lf(old.script());
    EXPECT_TRUE(script.contains(QStringLiteral("FROM sysobjects o JOIN syscolumns c ON o.id = c.cdefault")));
    EXPECT_FALSE(script.contains(QStringLiteral("ADD DEFAULT")));

    // A named one is dropped by its name.
    TablePair named(QStringLiteral("CREATE TABLE T (A int NULL CONSTRAINT DF_New DEFAULT 1)"),
                    QStringLiteral("CREATE TABLE T (A int NULL CONSTRAINT DF_Old DEFAULT 0)"));
    script = lf(named.script());
    EXPECT_EQ(script.toStdString(), "ALTER TABLE [T] DROP CONSTRAINT [DF_Old]\nGO\n"
                                    "ALTER TABLE [T] ADD CONSTRAINT [DF_New] DEFAULT 1 FOR [A]\nGO\n");
}

TEST(TableAlter, ColumnsConstraintsAndKeys)
{
    TablePair pair(QStringLiteral("CREATE TABLE T (A int NOT NULL, B varchar(5) NULL CONSTRAINT DF_B DEFAULT 'x', "
                                  "CONSTRAINT PK_T PRIMARY KEY NONCLUSTERED (A))\n"
                                  "GO\nCREATE INDEX IX_T ON T (B)"),
                   QStringLiteral("CREATE TABLE T (A int NOT NULL, CONSTRAINT PK_T PRIMARY KEY (A))\n"
                                  "GO\nCREATE INDEX IX_Old ON T (A)"));
    const QString script = lf(pair.script());
    EXPECT_FALSE(pair.result.Rebuild);
    EXPECT_EQ(script.toStdString(),
              "ALTER TABLE [T] DROP CONSTRAINT [PK_T]\nGO\n"
              "DROP INDEX [T].[IX_Old]\nGO\n"
              "ALTER TABLE [T] ADD [B] VarChar (5) NULL\nGO\n"
              "ALTER TABLE [T] ADD CONSTRAINT [DF_B] DEFAULT 'x' FOR [B]\nGO\n"
              "ALTER TABLE [T] ADD CONSTRAINT [PK_T] PRIMARY KEY NONCLUSTERED  ([A])\nGO\n"
              "CREATE NONCLUSTERED INDEX [IX_T] ON [T] ([B])\nGO\n");
    ASSERT_EQ(pair.result.DroppedKeys.size(), 2u);
    EXPECT_EQ(pair.result.DroppedKeys[0]->Name, QStringLiteral("PK_T"));
}

TEST(TableCreateDrop, NewAndDroppedTables)
{
    TablePair pair(QStringLiteral("CREATE TABLE dbo.N (Id int IDENTITY(1,1) CONSTRAINT PK_N PRIMARY KEY, "
                                  "Name nvarchar(20) NOT NULL CONSTRAINT DF_N_Name DEFAULT (N'?'), "
                                  "Flag bit NULL DEFAULT ((0)), CHECK (Flag IN (0, 1)))"),
                   QStringLiteral("CREATE TABLE dbo.D (Id int NOT NULL)"));
    EXPECT_EQ(lf(pair.script(QStringLiteral("N"))).toStdString(),
              "CREATE TABLE [dbo].[N]\n"
              " ([Id] Integer IDENTITY(1,1) NOT NULL,\n"
              "  [Name] NVarChar (20) NOT NULL,\n"
              "  [Flag] Bit NULL DEFAULT 0,\n"
              "  CHECK (Flag IN (0, 1)))\n"
              "GO\n"
              "ALTER TABLE [dbo].[N] ADD\n"
              "  CONSTRAINT [DF_N_Name] DEFAULT N'?' FOR [Name]\n"
              "GO\n"
              "ALTER TABLE [dbo].[N] ADD CONSTRAINT [PK_N] PRIMARY KEY CLUSTERED  ([Id])\n"
              "GO\n");
    EXPECT_FALSE(pair.result.Rebuild);
    EXPECT_EQ(lf(pair.script(QStringLiteral("D"))).toStdString(), "DROP TABLE [dbo].[D]\nGO\n");
    EXPECT_TRUE(pair.result.Rebuild);
}

TEST(TableRebuild, KeepsWhatLivedOnTheOldTable)
{
    const QString common = QStringLiteral(
        "GO\nCREATE FULLTEXT INDEX ON dbo.T (Body) KEY INDEX PK_T ON Docs\n"
        "GO\nCREATE RULE dbo.Positive AS @v > 0\nGO\nEXEC sp_bindrule N'dbo.Positive', N'dbo.T.Qty'\n"
        "GO\nEXEC sys.sp_addextendedproperty @name=N'MS_Description', @value=N'Stock', "
        "@level0type=N'SCHEMA',@level0name=N'dbo', @level1type=N'TABLE',@level1name=N'T', "
        "@level2type=N'COLUMN',@level2name=N'Qty'\nGO\n");
    TablePair pair(QStringLiteral("CREATE TABLE dbo.T (Id int IDENTITY(5,5) CONSTRAINT PK_T PRIMARY KEY, "
                                  "Body nvarchar(max) COLLATE Latin1_General_CI_AS NULL, Qty bigint NULL)\n")
                       + common,
                   QStringLiteral("CREATE TABLE dbo.T (Id int IDENTITY(5,5) CONSTRAINT PK_T PRIMARY KEY, "
                                  "Body nvarchar(max) COLLATE Latin1_General_CI_AS NULL, Qty int NULL)\n")
                       + common);
    ASSERT_TRUE(pair.messages.isEmpty()) << pair.messages.join(u'\n').toStdString();
    const QString script = lf(pair.script());
    EXPECT_TRUE(pair.result.Rebuild);
    const auto at = [&](const char *text) {
        const qsizetype position = script.indexOf(QLatin1String(text));
        EXPECT_GE(position, 0) << text << "\n" << script.toStdString();
        return position;
    };
    // The full-text index cannot be dropped inside a transaction: before it, and created
    // again after it.
    EXPECT_LT(at("DROP FULLTEXT INDEX ON [dbo].[T]"), at("BEGIN TRANSACTION"));
    at("[Id] Integer IDENTITY(5,5) NOT NULL");
    at("[Body] NVarChar (MAX) COLLATE Latin1_General_CI_AS NULL");
    EXPECT_LT(at("EXEC sp_bindrule '[dbo].[Positive]', '[dbo].[T].[Qty]'"), at("COMMIT TRANSACTION"));
    EXPECT_LT(at("SP_ADDEXTENDEDPROPERTY"), at("COMMIT TRANSACTION"));
    EXPECT_LT(at("COMMIT TRANSACTION"), at("CREATE FULLTEXT INDEX ON [dbo].[T] ([Body]) KEY INDEX [PK_T] ON [Docs]"));
}

} // namespace
} // namespace kestrum
