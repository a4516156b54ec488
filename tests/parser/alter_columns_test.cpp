// ALTER TABLE's column forms and sp_rename change the table in the model as the server would:
// each case is a script after a common CREATE TABLE and the table it leaves (columns in
// order with their positions, constraints and indexes by name), and the messages it logs.
#include "statement_support.h"

#include "model/defaults.h"
#include "model/extended_property.h"
#include "model/sql_field.h"
#include "model/sql_table.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

const char kTable[] = "CREATE TABLE dbo.t (\n"
                      "  id int NOT NULL,\n"
                      "  name varchar(20) COLLATE Latin1_General_CI_AS NULL CONSTRAINT DF_t_name DEFAULT ('x'),\n"
                      "  code char(2) NOT NULL,\n"
                      "  CONSTRAINT PK_t PRIMARY KEY (id))\n"
                      "CREATE INDEX IX_t_code ON dbo.t (code) INCLUDE (name)\n"
                      "CREATE TABLE dbo.u (tid int NULL, CONSTRAINT FK_u_t FOREIGN KEY (tid) REFERENCES dbo.t (id))\n"
                      "GO\n";

// "name:position" for every column, in order.
QString columnsOf(const TQFSQLTable &table)
{
    QStringList columns;
    for (const auto &field : table.Fields())
        columns << field->Name + u':' + QString::number(field->Position);
    return columns.join(u' ');
}

// "name(col,col)" for every constraint and index, in order.
QString constraintsOf(const TQFSQLTable &table)
{
    QStringList list;
    for (const auto &constraint : table.Constraints()) {
        QStringList columns;
        for (const auto &column : constraint->Columns)
            columns << column.ColumnName;
        for (const auto &column : constraint->IncludedColumns())
            columns << u'+' + column.ColumnName;
        list << constraint->Name + u'(' + columns.join(u',') + u')';
    }
    return list.join(u' ');
}

struct AlterCase
{
    const char *statements;
    const char *table; // the table looked at afterwards
    const char *columns;
    const char *constraints;
    const char *message; // the one message logged, or empty
};

void check(const AlterCase &c)
{
    SCOPED_TRACE(c.statements);
    StatementScript parsed{QByteArray(kTable) + c.statements + "\nGO\nCREATE TABLE dbo.after_it (x int)\n"};
    // The rest of the script is read.
    EXPECT_NE(parsed.structure.TableByBareName(u"after_it"), nullptr);
    const TQFSQLTable *table = parsed.structure.TableByBareName(QString::fromLatin1(c.table));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(columnsOf(*table), QString::fromLatin1(c.columns));
    EXPECT_EQ(constraintsOf(*table), QString::fromLatin1(c.constraints));
    QStringList expected;
    if (*c.message)
        expected << QString::fromLatin1(c.message);
    EXPECT_EQ(parsed.messageTexts(), expected);
}

} // namespace

TEST(AlterColumns, ColumnFormsChangeTheTable)
{
    const AlterCase cases[] = {
        {"ALTER TABLE dbo.t ADD extra int NULL", "t", "id:1 name:2 code:3 extra:4", "PK_t(id) IX_t_code(code,+name)", ""},
        {"ALTER TABLE dbo.t ADD a int NOT NULL CONSTRAINT DF_t_a DEFAULT (0) WITH VALUES, "
         "b AS (id * 2) PERSISTED, c uniqueidentifier ROWGUIDCOL NULL, CONSTRAINT UQ_t_a UNIQUE (a), "
         "d int IDENTITY(1,1) NOT NULL, e nvarchar(10) COLLATE Latin1_General_BIN NULL",
         "t", "id:1 name:2 code:3 a:4 b:5 c:6 d:7 e:8", "PK_t(id) IX_t_code(code,+name) UQ_t_a(a)", ""},
        {"ALTER TABLE dbo.t ADD flag bit NOT NULL DEFAULT 0 CONSTRAINT CK_t_flag CHECK (flag IN (0, 1))", "t",
         "id:1 name:2 code:3 flag:4", "PK_t(id) IX_t_code(code,+name) CK_t_flag(flag)", ""},
        {"ALTER TABLE dbo.t DROP COLUMN name", "t", "id:1 name:2 code:3", "PK_t(id) IX_t_code(code,+name)",
         "Parse Error: \"ALTER TABLE dbo.t DROP COLUMN name: THE COLUMN IS STILL USED BY IX_t_code, THE COLUMN IS KEPT\" (line: 9)"},
        {"DROP INDEX IX_t_code ON dbo.t\nALTER TABLE dbo.t DROP COLUMN name, code", "t", "id:1", "PK_t(id)", ""},
        {"ALTER TABLE dbo.t DROP CONSTRAINT IX_t_code; ALTER TABLE dbo.t DROP COLUMN IF EXISTS name, missing", "t",
         "id:1 code:2", "PK_t(id)", ""},
        {"ALTER TABLE dbo.t DROP COLUMN missing", "t", "id:1 name:2 code:3", "PK_t(id) IX_t_code(code,+name)",
         "Parse Warning: \"ALTER TABLE dbo.t DROP COLUMN missing: THE TABLE HAS NO SUCH COLUMN\" (line: 9)"},
        {"ALTER TABLE dbo.u DROP CONSTRAINT FK_u_t, COLUMN tid", "u", "", "", ""},
        {"ALTER TABLE dbo.t DROP CONSTRAINT PK_t, IX_t_code", "t", "id:1 name:2 code:3", "", ""},
        {"ALTER TABLE dbo.t DROP INDEX IX_t_code", "t", "id:1 name:2 code:3", "PK_t(id)", ""},
        {"ALTER TABLE dbo.t DROP CONSTRAINT IF EXISTS CK_none", "t", "id:1 name:2 code:3", "PK_t(id) IX_t_code(code,+name)", ""},
        {"ALTER TABLE dbo.t DROP CONSTRAINT CK_none", "t", "id:1 name:2 code:3", "PK_t(id) IX_t_code(code,+name)",
         "Parse Warning: \"ALTER TABLE dbo.t DROP CONSTRAINT CK_none: THE TABLE HAS NO SUCH CONSTRAINT\" (line: 10)"},
        {"ALTER TABLE dbo.t ALTER COLUMN code varchar(10) NULL", "t", "id:1 name:2 code:3", "PK_t(id) IX_t_code(code,+name)", ""},
        {"ALTER TABLE dbo.t ALTER COLUMN missing int", "t", "id:1 name:2 code:3", "PK_t(id) IX_t_code(code,+name)",
         "Parse Warning: \"ALTER TABLE dbo.t ALTER COLUMN missing: THE TABLE HAS NO SUCH COLUMN\" (line: 9)"},
        {"ALTER TABLE dbo.nowhere ADD x int", "t", "id:1 name:2 code:3", "PK_t(id) IX_t_code(code,+name)",
         "Parse Error: \"ALTER TABLE dbo.nowhere APPEARED BEFORE CREATE TABLE\" (line: 10)"},
        {"ALTER TABLE dbo.nowhere DROP COLUMN x", "t", "id:1 name:2 code:3", "PK_t(id) IX_t_code(code,+name)",
         "Parse Warning: \"ALTER TABLE dbo.nowhere DROP x: THE SCRIPT HAS NOT CREATED THE TABLE\" (line: 9)"},
        // Checks, filtered indexes and computed columns that still use a column keep it.
        {"ALTER TABLE dbo.t ADD CONSTRAINT CK_t_id CHECK ([id] > 0)\nALTER TABLE dbo.t DROP CONSTRAINT PK_t\n"
         "ALTER TABLE dbo.t DROP COLUMN id", "t", "id:1 name:2 code:3", "IX_t_code(code,+name) CK_t_id()",
         "Parse Error: \"ALTER TABLE dbo.t DROP COLUMN id: THE COLUMN IS STILL USED BY CK_t_id, THE COLUMN IS KEPT\" (line: 11)"},
        {"ALTER TABLE dbo.t ADD twice AS (id * 2)\nALTER TABLE dbo.t DROP CONSTRAINT PK_t\nALTER TABLE dbo.t DROP COLUMN id",
         "t", "id:1 name:2 code:3 twice:4", "IX_t_code(code,+name)",
         "Parse Error: \"ALTER TABLE dbo.t DROP COLUMN id: THE COLUMN IS STILL USED BY twice, THE COLUMN IS KEPT\" (line: 11)"},
        {"DROP INDEX IX_t_code ON dbo.t\nCREATE INDEX IX_t_f ON dbo.t (id) WHERE code = 'x'\nALTER TABLE dbo.t DROP COLUMN code",
         "t", "id:1 name:2 code:3", "PK_t(id) IX_t_f(id)",
         "Parse Error: \"ALTER TABLE dbo.t DROP COLUMN code: THE COLUMN IS STILL USED BY IX_t_f, THE COLUMN IS KEPT\" (line: 11)"},
        // Once the check is gone, the column goes; a check on another column is no obstacle.
        {"ALTER TABLE dbo.t ADD CONSTRAINT CK_t_code CHECK (code <> 'id'), CONSTRAINT CK_t_name CHECK (name <> '')\n"
         "ALTER TABLE dbo.t DROP CONSTRAINT CK_t_name\nDROP INDEX IX_t_code ON dbo.t\nALTER TABLE dbo.t DROP COLUMN name",
         "t", "id:1 code:2", "PK_t(id) CK_t_code()", ""},
    };
    for (const AlterCase &c : cases)
        check(c);
}

TEST(AlterColumns, AlterColumnTakesTheNewDeclaration)
{
    StatementScript parsed{QByteArray(kTable) +
                           "ALTER TABLE dbo.t ALTER COLUMN name nvarchar(max) COLLATE Latin1_General_BIN NOT NULL\n"
                           "ALTER TABLE dbo.t ALTER COLUMN code ADD ROWGUIDCOL\n"
                           "ALTER TABLE dbo.t ALTER COLUMN id DROP NOT FOR REPLICATION\n"};
    EXPECT_TRUE(parsed.messages.empty()) << parsed.messageTexts().join(u'\n').toStdString();
    const TQFSQLTable *table = parsed.structure.TableByBareName(u"t");
    ASSERT_NE(table, nullptr);
    const TQFSQLField *name = table->FieldByName(QStringLiteral("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->TypeCode, TSQLFieldType::ftNVarChar);
    EXPECT_TRUE(name->IsMax);
    EXPECT_EQ(name->Collation(), QStringLiteral("Latin1_General_BIN"));
    EXPECT_EQ(name->Nullability, TNullability::NotNull);
    EXPECT_EQ(name->Position, 2);
    // The default stays with the column.
    EXPECT_EQ(name->DefaultName(), QStringLiteral("DF_t_name"));
    EXPECT_TRUE(table->FieldByName(QStringLiteral("code"))->IsRowGuidCol);
}

TEST(AlterColumns, DroppedColumnTakesItsBindings)
{
    StatementScript parsed{QByteArray(kTable) +
                           "CREATE DEFAULT dbo.zero AS 0\nGO\n"
                           "EXEC sp_bindefault N'dbo.zero', N'dbo.t.code'\nGO\n"
                           "DROP INDEX IX_t_code ON dbo.t\nALTER TABLE dbo.t DROP COLUMN code\n"};
    EXPECT_TRUE(parsed.messages.empty()) << parsed.messageTexts().join(u'\n').toStdString();
    ASSERT_EQ(parsed.structure.Defaults.Count(), 1);
    EXPECT_EQ(parsed.structure.Defaults.At(0)->ColumnBindings.Count(), 0);
}

TEST(Renames, SpRenameFormsRenameInTheModel)
{
    const AlterCase cases[] = {
        {"EXEC sp_rename 'dbo.t.code', 'kind', 'COLUMN'", "t", "id:1 name:2 kind:3", "PK_t(id) IX_t_code(kind,+name)", ""},
        {"EXEC sp_rename N'[dbo].[t].[name]', N'title', N'COLUMN'", "t", "id:1 title:2 code:3", "PK_t(id) IX_t_code(code,+title)", ""},
        {"EXEC sp_rename @objname = 't.id', @newname = 'key_id', @objtype = 'COLUMN'", "t", "key_id:1 name:2 code:3",
         "PK_t(key_id) IX_t_code(code,+name)", ""},
        // A doubled quote in a string stands for one quote of the name.
        {"EXEC sp_rename 'dbo.t.code', 'it''s', 'COLUMN'", "t", "id:1 name:2 it's:3", "PK_t(id) IX_t_code(it's,+name)", ""},
        {"EXEC sp_rename 'dbo.t.IX_t_code', 'IX_t_kind', 'INDEX'", "t", "id:1 name:2 code:3", "PK_t(id) IX_t_kind(code,+name)", ""},
        {"EXEC sp_rename 'dbo.PK_t', 'PK_t2'", "t", "id:1 name:2 code:3", "PK_t2(id) IX_t_code(code,+name)", ""},
        {"EXEC sp_rename 'PK_t', 'PK_t2', 'OBJECT'", "t", "id:1 name:2 code:3", "PK_t2(id) IX_t_code(code,+name)", ""},
        {"EXEC sp_rename 'dbo.t', 't2'", "t2", "id:1 name:2 code:3", "PK_t(id) IX_t_code(code,+name)", ""},
        {"sp_rename 't', 't2'", "t2", "id:1 name:2 code:3", "PK_t(id) IX_t_code(code,+name)", ""},
        {"EXEC sp_rename 'dbo.t.missing', 'x', 'COLUMN'", "t", "id:1 name:2 code:3", "PK_t(id) IX_t_code(code,+name)",
         "Parse Warning: \"EXEC SP_RENAME 'dbo.t.missing', 'x': NO COLUMN OF THAT NAME, THE RENAME IS IGNORED\" (line: 10)"},
        {"EXEC sp_rename 'dbo.nowhere', 'x'", "t", "id:1 name:2 code:3", "PK_t(id) IX_t_code(code,+name)",
         "Parse Warning: \"EXEC SP_RENAME 'dbo.nowhere', 'x': NO OBJECT OF THAT NAME, THE RENAME IS IGNORED\" (line: 10)"},
    };
    for (const AlterCase &c : cases)
        check(c);
}

// A table rebuilt through a copy: the old table is dropped and the copy renamed into its place.
// Whatever names the table afterwards (keys, indexes, defaults, triggers, descriptions) belongs
// to the renamed copy, as on the server, not to the dropped table the reader keeps.
TEST(Renames, TableRenamedIntoThePlaceOfADroppedOne)
{
    StatementScript parsed{QByteArray(kTable) +
                           "EXEC sp_addextendedproperty N'MS_Description', N'old', N'SCHEMA', N'dbo', N'TABLE', N't'\nGO\n"
                           "CREATE TABLE dbo.qftmp_t (id bigint NOT NULL, name varchar(40) NULL, code char(2) NOT NULL)\nGO\n"
                           "ALTER TABLE dbo.u DROP CONSTRAINT FK_u_t\nGO\n"
                           "DROP TABLE dbo.t\nGO\n"
                           "EXECUTE sp_rename '[dbo].[qftmp_t]', 't'\nGO\n"
                           "ALTER TABLE [dbo].[t] ADD CONSTRAINT [DF_t_name] DEFAULT ('y') FOR [name]\nGO\n"
                           "ALTER TABLE [dbo].[t] ADD CONSTRAINT [PK_t] PRIMARY KEY CLUSTERED ([id])\n"
                           "CREATE INDEX IX_t_code ON dbo.t (code)\nGO\n"
                           "CREATE TRIGGER dbo.tr_t ON dbo.t FOR INSERT AS RETURN\nGO\n"
                           "EXEC sp_dropextendedproperty N'MS_Description', N'SCHEMA', N'dbo', N'TABLE', N't'\nGO\n"
                           "EXEC sp_addextendedproperty N'MS_Description', N'new', N'SCHEMA', N'dbo', N'TABLE', N't'\nGO\n"
                           "ALTER TABLE dbo.u ADD CONSTRAINT FK_u_t FOREIGN KEY (tid) REFERENCES dbo.t (id)\nGO\n"};
    EXPECT_TRUE(parsed.messages.empty()) << parsed.messageTexts().join(u'\n').toStdString();
    const TQFSQLTable *table = parsed.structure.TableByName(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("t")));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(parsed.structure.TableByBareName(u"qftmp_t"), nullptr);
    EXPECT_EQ(table->FieldByName(QStringLiteral("id"))->TypeCode, TSQLFieldType::ftBigInt);
    EXPECT_EQ(constraintsOf(*table), QStringLiteral("PK_t(id) IX_t_code(code)"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("name"))->DefaultName(), QStringLiteral("DF_t_name"));
    ASSERT_EQ(table->Properties.Count(), 1);
    EXPECT_EQ(static_cast<const TQFSQLExtendedPropertyBase *>(table->Properties.At(0))->PropertyValue,
              QStringLiteral("N'new'"));
    // The operation that created the copy now creates dbo.t, after the first one.
    const TScriptOperation *created = parsed.structure.FindOperation(*table, TScriptOperationKind::Create, true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->ObjectName()->Name, QStringLiteral("t"));
}

// The server refuses a new name that a table still holds; so does the reader, and says so.
TEST(Renames, RenameOntoATableThatWasNotDroppedIsSaid)
{
    StatementScript parsed{QByteArray(kTable) + "CREATE TABLE dbo.t2 (id int)\nGO\nEXEC sp_rename 'dbo.t2', 't'\nGO\n"};
    EXPECT_NE(parsed.structure.TableByBareName(u"t2"), nullptr);
    EXPECT_EQ(parsed.messageTexts().join(u'\n').toStdString(),
              "Parse Warning: \"EXEC SP_RENAME 'dbo.t2', 't': A TABLE OF THAT NAME EXISTS, THE RENAME IS IGNORED\" (line: 12)");
}

// A renamed column is renamed in the conditions of checks and filtered indexes and in the
// computed columns that use it, as the server rewrites their definitions.
TEST(Renames, ColumnRenamedInsideExpressions)
{
    StatementScript parsed{QByteArray(kTable) +
                           "ALTER TABLE dbo.t ADD CONSTRAINT CK_t_code CHECK ([code] <> 'code' AND len(code) = 2), "
                           "code2 AS (code + 'x'), other AS (id * 2)\n"
                           "CREATE INDEX IX_t_f ON dbo.t (id) WHERE code IS NOT NULL\n"
                           "EXEC sp_rename 'dbo.t.code', 'kind', 'COLUMN'\nGO\n"};
    EXPECT_TRUE(parsed.messages.empty()) << parsed.messageTexts().join(u'\n').toStdString();
    const TQFSQLTable *table = parsed.structure.TableByBareName(u"t");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->ConstraintByName(QStringLiteral("CK_t_code"))->CheckText(),
              QStringLiteral("[kind] <> 'code' AND len(kind) = 2"));
    EXPECT_EQ(table->ConstraintByName(QStringLiteral("IX_t_f"))->FilterText(), QStringLiteral("kind IS NOT NULL"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("code2"))->ComputedDefinition().Text, QStringLiteral(" (kind + 'x')"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("code2"))->ComputedDefinition().NormalizedText,
              QStringLiteral("(kind+'x')"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("other"))->ComputedDefinition().Text, QStringLiteral(" (id * 2)"));
}

TEST(Renames, RenamedItemsAreFoundUnderTheirNewNames)
{
    StatementScript parsed{QByteArray(kTable) +
                           "EXEC sp_rename 'dbo.t', 'orders'\nEXEC sp_rename 'dbo.orders.id', 'order_id', 'COLUMN'\n"
                           "EXEC sp_rename 'dbo.DF_t_name', 'DF_orders_name'\n"
                           "ALTER TABLE dbo.orders ADD CONSTRAINT CK_orders CHECK (order_id > 0)\nGO\n"};
    EXPECT_TRUE(parsed.messages.empty()) << parsed.messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(parsed.structure.TableByBareName(u"t"), nullptr);
    const TQFSQLTable *table = parsed.structure.TableByBareName(u"orders");
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table->FieldByName(QStringLiteral("order_id")), nullptr);
    EXPECT_EQ(table->FieldByName(QStringLiteral("id")), nullptr);
    EXPECT_EQ(table->FieldByName(QStringLiteral("name"))->DefaultName(), QStringLiteral("DF_orders_name"));
    EXPECT_NE(table->ConstraintByName(QStringLiteral("CK_orders")), nullptr);
    // The operation that made the table is found under the new name, with the later text.
    const TScriptOperation *created = parsed.structure.FindOperation(*table, TScriptOperationKind::Create, true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->ObjectName()->Name, QStringLiteral("orders"));
    EXPECT_TRUE(created->SupplementaryText.Get().contains(QStringLiteral("CK_orders")));
    // The foreign key of u follows the table and its column.
    const TQFSQLTable *u = parsed.structure.TableByBareName(u"u");
    const TDBConstraint *fk = u->ConstraintByName(QStringLiteral("FK_u_t"));
    ASSERT_NE(fk, nullptr);
    EXPECT_EQ(fk->ReferencedTable()->Name, QStringLiteral("orders"));
    EXPECT_EQ(fk->ReferencedColumns(), QStringList{QStringLiteral("order_id")});
}
