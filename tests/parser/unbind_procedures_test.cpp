// The calls that take back a binding, a property value or a type: sp_unbindefault,
// sp_unbindrule, sp_updateextendedproperty and sp_droptype change the structure as they change
// the database, so a target script with its change script appended reads as the server ends.
#include "wrapper_support.h"

#include "model/defaults.h"
#include "model/extended_property.h"
#include "model/rules.h"
#include "model/sql_table.h"
#include "model/user_types.h"

using namespace kestrum;
using namespace kestrum::test;
using namespace kestrum::test::wrappers;

namespace {

constexpr const char *kBound = "EXEC sp_addtype N'Phone', N'varchar(20)', N'NULL'\nGO\n"
                               "CREATE DEFAULT dbo.df AS 0\nGO\n"
                               "CREATE RULE dbo.r AS @v > 0\nGO\n"
                               "CREATE TABLE dbo.Items (id int NOT NULL, qty int NULL, phone Phone NULL)\nGO\n"
                               "EXEC sp_bindefault 'dbo.df', 'Items.qty'\nGO\n"
                               "EXEC sp_bindefault 'dbo.df', 'Phone'\nGO\n"
                               "EXEC sp_bindrule 'dbo.r', 'Items.qty'\nGO\n"
                               "EXEC sp_bindrule 'dbo.r', 'Phone'\nGO\n";

// "df: Items.qty Phone | r: Items.qty Phone": what each default and rule is bound to.
QString bindings(const TDBStructure &structure)
{
    QStringList parts;
    for (const auto &value : structure.Defaults) {
        QStringList bound;
        for (const auto &column : value->ColumnBindings)
            bound << column->TableName + u'.' + column->ColumnName;
        for (const auto &type : value->TypeBindings)
            bound << type->TypeName;
        parts << value->BareName() + QStringLiteral(": ") + bound.join(u' ');
    }
    for (const auto &rule : structure.Rules) {
        QStringList bound;
        for (const auto &binding : rule->Bindings)
            bound << (binding->Kind() == TRuleBindingKind::Column ? binding->TableName().Name + u'.' + binding->ColumnName()
                                                                   : binding->TypeName().Name);
        parts << rule->BareName() + QStringLiteral(": ") + bound.join(u' ');
    }
    return parts.join(QStringLiteral(" | "));
}

} // namespace

TEST(UnbindProcedures, UnbindTakesTheBindingOffItsColumnOrType)
{
    struct Case
    {
        const char *sql;
        const char *bindings;
        const char *messages;
    };
    const Case cases[] = {
        {"", "df: Items.qty Phone | r: Items.qty Phone", ""},
        {"EXEC SP_UNBINDEFAULT '[Items].[qty]'\nGO\n", "df: Phone | r: Items.qty Phone", ""},
        {"EXEC sp_unbindefault @objname = N'dbo.Items.QTY'\nGO\n", "df: Phone | r: Items.qty Phone", ""},
        {"EXEC sp_unbindefault N'[Phone]', 'futureonly'\nGO\n", "df: Items.qty | r: Items.qty Phone", ""},
        {"EXEC SP_UNBINDRULE '[Items].[qty]'\nGO\n", "df: Items.qty Phone | r: Phone", ""},
        {"EXEC dbo.sp_unbindrule @objname = 'phone'\nGO\n", "df: Items.qty Phone | r: Items.qty", ""},
        // Unbound and bound again elsewhere, as a change script moves a binding.
        {"EXEC sp_unbindrule 'Items.qty'\nGO\nEXEC sp_bindrule 'dbo.r', 'Items.id'\nGO\n",
         "df: Items.qty Phone | r: Phone Items.id", ""},
        // A dropped table takes its columns' bindings along; the table made again is bound anew.
        {"DROP TABLE dbo.Items\nGO\n", "df: Phone | r: Phone", ""},
        {"DROP TABLE Items\nGO\nCREATE TABLE dbo.Items (id int NOT NULL, qty int NULL, phone Phone NULL)\nGO\n"
         "EXEC sp_bindrule 'dbo.r', 'dbo.Items.qty'\nGO\n",
         "df: Phone | r: Phone Items.qty", ""},
        {"EXEC sp_unbindrule 'Items.id'\nGO\n", "df: Items.qty Phone | r: Items.qty Phone",
         "Parse Warning: \"SP_UNBINDRULE: NO RULE IS BOUND TO Items.id\""},
        {"EXEC sp_unbindefault N'Other'\nGO\n", "df: Items.qty Phone | r: Items.qty Phone",
         "Parse Warning: \"SP_UNBINDEFAULT: NO DEFAULT IS BOUND TO Other\""},
        {"EXEC sp_unbindefault\nGO\n", "df: Items.qty Phone | r: Items.qty Phone",
         "Parse Error: \"SP_UNBINDEFAULT: \"[<owner>.]<table>.<column>\" OR \"<type>\" EXPECTED, \"\" FOUND INSTEAD\""},
        {"EXEC sp_unbindrule 'a.b.c.d'\nGO\n", "df: Items.qty Phone | r: Items.qty Phone",
         "Parse Error: \"SP_UNBINDRULE: \"[<owner>.]<table>.<column>\" OR \"<type>\" EXPECTED, \"a.b.c.d\" FOUND INSTEAD\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const Script s(QByteArray(kBound) + c.sql);
        EXPECT_EQ(bindings(s.structure).toStdString(), c.bindings);
        EXPECT_EQ(lines(s.bare), c.messages);
    }
}

TEST(UnbindProcedures, UpdatedExtendedPropertyTakesTheNewValue)
{
    const Script s("CREATE TABLE dbo.T (a int)\nGO\n"
                   "EXEC sp_addextendedproperty N'MS_Description', N'old', N'SCHEMA', N'dbo', N'TABLE', N'T'\nGO\n"
                   "EXEC sp_addextendedproperty N'MS_Description', N'old a', 'SCHEMA', 'dbo', 'TABLE', 'T', 'COLUMN', 'a'\nGO\n"
                   "EXEC sp_addextendedproperty N'Version', N'1'\nGO\n"
                   "EXEC SP_UPDATEEXTENDEDPROPERTY N'MS_Description', N'new', N'SCHEMA', N'dbo', N'TABLE', N'T'\nGO\n"
                   "EXEC sys.sp_updateextendedproperty @name = 'ms_description', @value = 'new a', "
                   "@level0type = N'SCHEMA', @level0name = 'dbo', @level1type = N'TABLE', @level1name = N't', "
                   "@level2type = N'COLUMN', @level2name = N'a'\nGO\n"
                   "EXEC sp_updateextendedproperty N'Version', N'2'\nGO\n");
    EXPECT_EQ(lines(s.messages), "");
    const TQFSQLTable *table = s.structure.TableByBareName(u"T");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Properties.Count(), 1);
    EXPECT_EQ(static_cast<const TQFSQLExtendedPropertyBase *>(table->Properties.At(0))->PropertyValue,
              QStringLiteral("N'new'"));
    const auto &column = table->FieldByName(QStringLiteral("a"))->Properties;
    ASSERT_EQ(column.Count(), 1);
    EXPECT_EQ(static_cast<const TQFSQLExtendedPropertyBase *>(column.At(0))->PropertyValue, QStringLiteral("'new a'"));
    ASSERT_EQ(s.structure.DatabaseProperties.Count(), 1);
    EXPECT_EQ(static_cast<const TQFSQLExtendedPropertyBase *>(s.structure.DatabaseProperties.At(0))->PropertyValue,
              QStringLiteral("N'2'"));
}

TEST(UnbindProcedures, UpdatingAnUndeclaredExtendedPropertyIsSaid)
{
    const Script s("CREATE TABLE dbo.T (a int)\nGO\n"
                   "EXEC sp_updateextendedproperty N'MS_Description', N'new', N'SCHEMA', N'dbo', N'TABLE', N'T'\nGO\n"
                   "EXEC sp_updateextendedproperty @value = N'v'\nGO\n");
    EXPECT_EQ(lines(s.bare),
              lines({"Parse Warning: \"SP_UPDATEEXTENDEDPROPERTY: NO EXTENDED PROPERTY \"MS_Description\" DECLARED BEFORE "
                     "(N'MS_Description'=N'new' Target:[0:N'SCHEMA'=N'dbo';1:N'TABLE'=N'T'])\"",
                     "Parse Warning: \"SP_UPDATEEXTENDEDPROPERTY: \"@name\" EXPECTED, THE UPDATE IS IGNORED\""}));
    EXPECT_EQ(s.structure.TableByBareName(u"T")->Properties.Count(), 0);
}

// A type drops unless a column of a table that still stands uses it; the server refuses that
// drop, and the reader names the type and the column.
TEST(UnbindProcedures, DropTypeUnlessAColumnStillUsesIt)
{
    struct Case
    {
        const char *sql;
        const char *lastOperation;
        const char *messages;
    };
    const Case cases[] = {
        {"EXEC sp_addtype N'Unused', N'int'\nGO\nEXEC sp_droptype N'Unused'\nGO\n", "Drop UDT Unused", ""},
        {"EXEC sp_addtype N'Unused', N'int'\nGO\nEXECUTE dbo.SP_DROPTYPE @typename = '[Unused]'\nGO\n", "Drop UDT Unused", ""},
        {"EXEC sp_droptype N'Phone'\nGO\n", "Create Table dbo.Items",
         "Parse Error: \"EXEC SP_DROPTYPE 'Phone': THE TYPE IS STILL USED BY COLUMN dbo.Items.phone, THE DROP IS IGNORED\""},
        {"IF EXISTS (SELECT * FROM systypes WHERE name = N'Phone') EXEC sp_droptype N'Phone'\nGO\n", "Create Table dbo.Items",
         "Parse Error: \"EXEC SP_DROPTYPE 'Phone': THE TYPE IS STILL USED BY COLUMN dbo.Items.phone, THE DROP IS IGNORED\""},
        {"DROP TABLE dbo.Items\nGO\nEXEC sp_droptype N'Phone'\nGO\n", "Drop UDT Phone", ""},
        {"DROP TABLE dbo.Items\nGO\nCREATE TABLE dbo.Items (phone varchar(20))\nGO\nEXEC sp_droptype 'Phone'\nGO\n",
         "Drop UDT Phone", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const Script s("EXEC sp_addtype N'Phone', N'varchar(20)', N'NULL'\nGO\n"
                       "CREATE TABLE dbo.Items (id int NOT NULL, phone Phone NULL)\nGO\n" +
                       QByteArray(c.sql));
        EXPECT_EQ(s.operations().last().toStdString(), c.lastOperation);
        EXPECT_EQ(lines(s.bare), c.messages);
    }
}

// A type renamed out of the way keeps its users, as on the server (which holds them by the
// type's id): columns and bindings carry the new name, so a new type of the old name can take
// its place, the columns be moved to it, and the old one dropped with its bindings.
TEST(UnbindProcedures, RenamedTypeKeepsItsColumnsAndBindings)
{
    struct Case
    {
        const char *sql;
        const char *columnType;
        const char *bindings;
        const char *messages;
    };
    const Case cases[] = {
        {"EXEC sp_rename N'Phone', N'qftmp_Phone', 'USERDATATYPE'\nGO\n", "qftmp_Phone",
         "df: Items.qty qftmp_Phone | r: Items.qty qftmp_Phone", ""},
        // The new type bound again; the old one refused while the table uses it.
        {"EXEC sp_rename N'dbo.Phone', N'qftmp_Phone', N'USERDATATYPE'\nGO\n"
         "EXEC sp_addtype N'Phone', N'varchar(30)', N'NULL'\nGO\nEXEC sp_bindrule 'dbo.r', 'Phone'\nGO\n"
         "EXEC sp_droptype 'qftmp_Phone'\nGO\n",
         "qftmp_Phone", "df: Items.qty qftmp_Phone | r: Items.qty qftmp_Phone Phone",
         "Parse Error: \"EXEC SP_DROPTYPE 'qftmp_Phone': THE TYPE IS STILL USED BY COLUMN dbo.Items.phone, THE DROP IS "
         "IGNORED\""},
        // The table re-created on the new type: the old type drops and takes its bindings along,
        // as the dropped table takes those of its columns.
        {"EXEC sp_rename N'Phone', N'qftmp_Phone', 'USERDATATYPE'\nGO\n"
         "EXEC sp_addtype N'Phone', N'varchar(30)', N'NULL'\nGO\nEXEC sp_bindrule 'dbo.r', 'Phone'\nGO\n"
         "CREATE TABLE dbo.qftmp_Items (id int NOT NULL, qty int NULL, phone Phone NULL)\nGO\n"
         "DROP TABLE dbo.Items\nGO\nEXECUTE sp_rename 'dbo.qftmp_Items', 'Items'\nGO\n"
         "EXEC sp_droptype 'qftmp_Phone'\nGO\n",
         "Phone", "df:  | r: Phone", ""},
        {"EXEC sp_rename 'Other', 'qftmp_Other', 'USERDATATYPE'\nGO\n", "Phone",
         "df: Items.qty Phone | r: Items.qty Phone",
         "Parse Warning: \"EXEC SP_RENAME 'Other', 'qftmp_Other': NO USERDATATYPE OF THAT NAME, THE RENAME IS IGNORED\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const Script s(QByteArray(kBound) + c.sql);
        const TQFSQLTable *items = s.structure.TableByBareName(u"Items");
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(items->FieldByName(QStringLiteral("phone"))->DeclaredTypeName().toStdString(), c.columnType);
        EXPECT_EQ(bindings(s.structure).toStdString(), c.bindings);
        EXPECT_EQ(lines(s.bare), c.messages);
    }
}

// DROP TYPE, DROP XML SCHEMA COLLECTION and DROP SCHEMA are refused as the server refuses them:
// while a column of a standing table uses the type or the collection, while the schema holds
// an object.
TEST(UnbindProcedures, DropStatementsRefusedWhileInUse)
{
    struct Case
    {
        const char *sql;
        const char *lastOperation;
        const char *messages;
    };
    const Case cases[] = {
        {"DROP TYPE dbo.Code\nGO\n", "Create Table s.Items",
         "Parse Error: \"DROP TYPE dbo.Code: THE TYPE IS STILL USED BY COLUMN s.Items.code, THE DROP IS IGNORED\""},
        {"DROP XML SCHEMA COLLECTION dbo.Doc\nGO\n", "Create Table s.Items",
         "Parse Error: \"DROP XML SCHEMA COLLECTION dbo.Doc: THE COLLECTION IS STILL USED BY COLUMN s.Items.body, THE "
         "DROP IS IGNORED\""},
        {"DROP SCHEMA s\nGO\n", "Create Table s.Items",
         "Parse Error: \"DROP SCHEMA s: THE SCHEMA STILL HOLDS s.Items, THE DROP IS IGNORED\""},
        {"DROP TABLE s.Items\nGO\nDROP TYPE dbo.Code\nGO\nDROP XML SCHEMA COLLECTION dbo.Doc\nGO\nDROP SCHEMA s\nGO\n",
         "Drop Schema s", ""},
        // Parameters and function values hold a type too.
        {"DROP TABLE s.Items\nGO\nCREATE PROCEDURE dbo.p @c dbo.Code AS SELECT 1\nGO\nEXEC sp_droptype 'Code'\nGO\n",
         "Create Procedure dbo.p",
         "Parse Error: \"EXEC SP_DROPTYPE 'Code': THE TYPE IS STILL USED BY PARAMETER @c OF dbo.p, THE DROP IS IGNORED\""},
        {"DROP TABLE s.Items\nGO\nCREATE FUNCTION dbo.f () RETURNS Code AS BEGIN RETURN 'a' END\nGO\nDROP TYPE dbo.Code\nGO\n",
         "Create Function dbo.f",
         "Parse Error: \"DROP TYPE dbo.Code: THE TYPE IS STILL USED BY THE VALUE OF dbo.f, THE DROP IS IGNORED\""},
        {"DROP TABLE s.Items\nGO\nCREATE PROCEDURE dbo.q @d xml(dbo.Doc) AS SELECT 1\nGO\n"
         "DROP XML SCHEMA COLLECTION dbo.Doc\nGO\n",
         "Create Procedure dbo.q",
         "Parse Error: \"DROP XML SCHEMA COLLECTION dbo.Doc: THE COLLECTION IS STILL USED BY PARAMETER @d OF dbo.q, THE "
         "DROP IS IGNORED\""},
        {"DROP TABLE s.Items\nGO\nCREATE PROCEDURE dbo.p @c dbo.Code AS SELECT 1\nGO\nDROP PROCEDURE dbo.p\nGO\n"
         "DROP TYPE dbo.Code\nGO\n",
         "Drop UDT dbo.Code", ""},
        // So do the columns of a table type, also under a name the type was given later.
        {"DROP TABLE s.Items\nGO\nCREATE TYPE dbo.Lines AS TABLE (n int NOT NULL, c dbo.Code)\nGO\n"
         "EXEC sp_rename 'dbo.Code', 'OldCode', 'USERDATATYPE'\nGO\nDROP TYPE dbo.OldCode\nGO\n",
         "Create UDT dbo.Lines",
         "Parse Error: \"DROP TYPE dbo.OldCode: THE TYPE IS STILL USED BY COLUMN dbo.Lines.c, THE DROP IS IGNORED\""},
        {"DROP TABLE s.Items\nGO\nCREATE TYPE dbo.Lines AS TABLE (n int NOT NULL, c dbo.Code)\nGO\n"
         "DROP TYPE dbo.Lines\nGO\nDROP TYPE dbo.Code\nGO\n",
         "Drop UDT dbo.Code", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const Script s("CREATE SCHEMA s AUTHORIZATION dbo\nGO\n"
                       "CREATE TYPE dbo.Code FROM varchar(10) NOT NULL\nGO\n"
                       "CREATE XML SCHEMA COLLECTION dbo.Doc AS N'<xsd:schema "
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"/>'\nGO\n"
                       "CREATE TABLE s.Items (id int NOT NULL, code dbo.Code, body xml(CONTENT dbo.Doc) NULL)\nGO\n" +
                       QByteArray(c.sql));
        EXPECT_EQ(s.operations().last().toStdString(), c.lastOperation);
        EXPECT_EQ(lines(s.bare), c.messages);
    }
}
