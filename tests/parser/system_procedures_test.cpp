// System procedure calls: types, bindings of defaults and rules (also before their default or
// rule is defined), extended properties, embedded statements, full-text and roles; calls that
// cannot be read end as a parse error and an unknown statement, never as an exception.
#include "wrapper_support.h"

#include "model/defaults.h"
#include "model/extended_property.h"
#include "model/routines.h"
#include "model/rules.h"
#include "model/sql_table.h"
#include "model/user_types.h"
#include "model/views.h"

using namespace kestrum;
using namespace kestrum::test;
using namespace kestrum::test::wrappers;

TEST(SystemProcedures, AddTypeMakesAUserTypeAndItsOperation)
{
    const Script s("EXEC sp_addtype N'ssn', 'varchar(11)', 'NOT NULL'\nGO\n"
                   "execute sp_addtype id ,'varchar(11)' ,'NOT NULL'\nGO\n"
                   "EXEC sp_addtype N'code', N'char (4)'\nGO\n");
    EXPECT_EQ(lines(s.messages), "");
    EXPECT_EQ(lines(s.operations()), lines({"Create UDT ssn", "Create UDT id", "Create UDT code"}));
    ASSERT_EQ(s.structure.UDDTs.Count(), 3);
    const TQFSQLUDDT &ssn = *s.structure.UDDTs.At(0);
    EXPECT_EQ(ssn.BaseTypeText, QStringLiteral("varchar(11)"));
    EXPECT_EQ(ssn.NullText, QStringLiteral("NOT NULL"));
    EXPECT_EQ(ssn.Kind, TUDDTKind::ukAddType);
    EXPECT_EQ(s.structure.UDDTs.At(2)->BaseTypeText, QStringLiteral("char (4)"));
    EXPECT_TRUE(s.structure.UDDTs.At(2)->NullText.isEmpty());
    EXPECT_EQ(s.structure.OperationAt(0)->Object, &ssn);
}

// A fourth argument (the owner of the oldest servers) is said, and the type is made all the same.
TEST(SystemProcedures, AddTypeWithMoreArgumentsThanItTakes)
{
    const Script s("EXEC sp_addtype t2, 'int', 'NULL', 'extra'\nGO\nCREATE TABLE after_call (a int)\nGO\n");
    EXPECT_EQ(lines(s.bare), lines({"Parse Error: \"MORE THAN 3 PARAMETERS ENCOUNTERED FOR SP_ADDTYPE\""}));
    EXPECT_EQ(lines(s.operations()), lines({"Create UDT t2", "Create Table after_call"}));
}

TEST(SystemProcedures, BindDefaultToColumnsAndTypesBeforeAndAfterTheDefault)
{
    const Script s("CREATE TABLE dbo.t (c int, d int)\nGO\n"
                   "EXEC sp_bindefault N'early', N'dbo.t.c'\nGO\n"
                   "CREATE DEFAULT early AS 0\nGO\n"
                   "EXEC sys.sp_bindefault @defname=N'[dbo].[early]', @objname=N'[t].[d]', @futureonly='futureonly'\nGO\n"
                   "EXEC sp_bindefault N'early', N'mytype', 'futureonly'\nGO\n");
    EXPECT_EQ(lines(s.messages), "");
    ASSERT_EQ(s.structure.Defaults.Count(), 1);
    const TQFSQLDefault &value = *s.structure.Defaults.At(0);
    // The binding read before the default waited for the end of the script.
    ASSERT_EQ(value.ColumnBindings.Count(), 2);
    EXPECT_EQ(value.ColumnBindings.At(0)->TableName, QStringLiteral("t"));
    EXPECT_EQ(value.ColumnBindings.At(0)->ColumnName, QStringLiteral("d"));
    EXPECT_EQ(value.ColumnBindings.At(1)->Owner, QStringLiteral("dbo"));
    EXPECT_EQ(value.ColumnBindings.At(1)->TableName, QStringLiteral("t"));
    EXPECT_EQ(value.ColumnBindings.At(1)->ColumnName, QStringLiteral("c"));
    ASSERT_EQ(value.TypeBindings.Count(), 1);
    EXPECT_EQ(value.TypeBindings.At(0)->TypeName, QStringLiteral("mytype"));
    EXPECT_TRUE(value.TypeBindings.At(0)->FutureOnly);
}

TEST(SystemProcedures, BindDefaultProblems)
{
    struct Case
    {
        const char *sql;
        const char *messages;
    };
    const Case cases[] = {
        {"EXEC sp_bindefault N'missing', N't.c'\nGO\n",
         "Parse Error: \"EXEC SP_BINDEFAULT SHOULD OCCUR AFTER DEFAULT DEFINITION (c)\""},
        {"EXEC sp_bindefault N'missing', N'sometype'\nGO\n",
         "Parse Error: \"EXEC SP_BINDEFAULT FOR UDT SHOULD OCCUR AFTER DEFAULT DEFINITION (sometype)\""},
        {"CREATE DEFAULT d AS 1\nGO\nEXEC sp_bindefault 'd', 't.c', 'futureonly', 'x'\nGO\n",
         "Parse Error: \"MORE THAN 3 PARAMETERS ENCOUNTERED FOR SP_BINDEFAULT\""},
        {"CREATE DEFAULT d AS 1\nGO\nEXEC sp_bindefault 'd', 'a.b.c.d'\nGO\n",
         "Parse Error: \"EXEC SP_BINDEFAULT REFERENCES INVALID [<owner>.]<table>.<column>/<udt> REF (d)\""},
        {"EXEC sp_bindefault @defname = 'd', @column = 't.c'\nGO\n",
         "Parse Error: \"EXEC SP_BINDEFAULT ... \"@defname\"/\"@objname\"/\"@futureonly\" EXPECTED, \"@column\" FOUND INSTEAD\"\n"
         "Parse Error: \"EXEC SP_BINDEFAULT '<default>', '<object>' EXPECTED, \"GO\" FOUND INSTEAD\""},
        {"EXEC sp_bindefault\nGO\n", "Parse Error: \"EXEC SP_BINDEFAULT '<default>', '<object>' EXPECTED, \"GO\" FOUND INSTEAD\""},
        {"EXEC sp_bindefault @defname = 'd', @defname = 'e', @objname = 't.c'\nGO\n",
         "Parse Error: \"A value is already associated with the name \"@defname\"\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const Script s{QByteArray(c.sql)};
        EXPECT_EQ(lines(s.bare), c.messages);
    }
}

TEST(SystemProcedures, BindRuleToColumnsAndTypes)
{
    const Script s("EXEC sp_addtype N'mytype', 'int', 'NULL'\nGO\n"
                   "EXEC sp_bindrule N'[dbo].[later]', N'[dbo].[t].[c]'\nGO\n"
                   "CREATE RULE later AS @v > 0\nGO\n"
                   "EXEC sys.sp_bindrule @rulename=N'[dbo].[later]', @objname=N'mytype' , @futureonly='futureonly'\nGO\n"
                   "EXEC sp_bindrule N'later', N'othertype'\nGO\n"
                   "EXEC sp_addtype N'othertype', 'int'\nGO\n");
    EXPECT_EQ(lines(s.bare), lines({"Parse Error: \"UDT referenced in rule before it has been created\""}));
    ASSERT_EQ(s.structure.Rules.Count(), 1);
    const TQFSQLRule &rule = *s.structure.Rules.At(0);
    EXPECT_EQ(rule.RuleText, QStringLiteral("@v > 0"));
    // The column binding read before the rule waited for the end of the script.
    ASSERT_EQ(rule.Bindings.Count(), 2);
    EXPECT_EQ(rule.Bindings.At(0)->Kind(), TRuleBindingKind::UserType);
    EXPECT_EQ(rule.Bindings.At(0)->TypeName().Name, QStringLiteral("mytype"));
    ASSERT_EQ(rule.Bindings.At(1)->Kind(), TRuleBindingKind::Column);
    EXPECT_EQ(rule.Bindings.At(1)->TableName().Owner, QStringLiteral("dbo"));
    EXPECT_EQ(rule.Bindings.At(1)->TableName().Name, QStringLiteral("t"));
    EXPECT_EQ(rule.Bindings.At(1)->ColumnName(), QStringLiteral("c"));
}

TEST(SystemProcedures, BindRuleThatNeverComesIsReportedOnceAtTheEnd)
{
    const Script s("EXEC sp_bindrule 'nothere', 't.c'\nGO\n");
    EXPECT_EQ(lines(s.bare), lines({"Parse Error: \"sp_bindrule binds to rule that doesn't exist yet: 'nothere'\""}));
}

// Missing or repeated arguments: a parse error and the call kept as an unknown statement; the
// script goes on with the next batch.
TEST(SystemProcedures, CallsThatCannotBeReadBecomeUnknownStatements)
{
    struct Case
    {
        const char *sql;
        const char *message;
    };
    const Case cases[] = {
        {"EXEC sp_droprole\nGO\n", "Parse Error: \"EXEC SP_DROPROLE [@rolename=] '<role>' EXPECTED, \"GO\" FOUND INSTEAD\""},
        {"EXEC sp_bindrule ''\nGO\n", "Parse Error: \"Unable to extract object name from ''\""},
        {"EXEC sp_bindrule\nGO\n", "Parse Error: \"Unable to extract object name from GO\""},
        {"EXEC sp_bindrule 'r', ''\nGO\n", "Parse Error: \"Unable to extract object name from ''\""},
        {"EXEC sp_addrolemember @rolename = N'r'\nGO\n", "Parse Error: \"Invalid name index: \"@membername\"\""},
        {"EXEC sp_addrolemember N'r'\nGO\n",
         "Parse Error: \"EXEC SP_ADDROLEMEMBER [@rolename=] '<role>', [@membername=] '<member>' EXPECTED, \"GO\" FOUND INSTEAD\""},
        {"EXEC sp_droprole @rolename = 'a', @rolename = 'b'\nGO\n",
         "Parse Error: \"A value is already associated with the name \"@rolename\"\""},
        {"EXEC sp_fulltext_database\nGO\n",
         "Parse Error: \"EXEC SP_FULLTEXT_DATABASE [@action=] 'enable'/'disable' EXPECTED, \"GO\" FOUND INSTEAD\""},
        {"EXEC sp_addextendedproperty @name = N'a', @name = N'b'\nGO\n",
         "Parse Error: \"A value is already associated with the name \"@name\"\""},
        {"EXEC sp_addextendedproperty\nGO\n",
         "Parse Error: \"SP_ADDEXTENDEDPROPERTY DEFINITION APPEARS TO BE INVALID, NO PARAMETERS FOUND, \"GO\" FOUND INSTEAD\""},
        {"EXEC sp_addtype\nGO\n", "Parse Error: \"EXEC SP_ADDTYPE \"'<NAME>'\" EXPECTED, \"GO\" FOUND INSTEAD\""},
        {"EXEC sp_bindrule @rulename 'r', 't.c'\nGO\n", "Parse Error: \"@rulename \"=\" EXPECTED, \"'\" FOUND INSTEAD.\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const Script s{QByteArray(c.sql) + "CREATE TABLE next (a int)\nGO\n"};
        EXPECT_EQ(lines(s.bare), c.message);
        EXPECT_EQ(s.structure.UnknownCount(), 1);
        EXPECT_EQ(lines(s.operations()), "Create Table next");
    }
}

TEST(SystemProcedures, ExtendedPropertiesKeepTheirArgumentsAsWrittenAndAttachAfterTheScript)
{
    // A UTF-16 script, so that the description holds a character outside the ANSI code page.
    const Script s(utf16File(QStringLiteral(
        "EXEC sys.sp_addextendedproperty @name=N'MS_Description', @value=N'Stock \u2013 nightly' , "
        "@level0type=N'SCHEMA',@level0name=N'dbo', @level1type=N'TABLE',@level1name=N'T'\r\nGO\r\n"
        "EXEC sp_addextendedproperty 'MS_Description', 'It''s the key', 'user', 'dbo', 'table', 'T', 'column', 'a'\r\nGO\r\n"
        "EXEC sp_addextendedproperty N'Version', N'2.0'\r\nGO\r\n"
        "CREATE TABLE dbo.T (a int)\r\nGO\r\n")));
    EXPECT_EQ(lines(s.messages), "");
    TQFSQLTable *table = s.structure.TableByBareName(u"T");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Properties.Count(), 1);
    const auto *property = static_cast<const TQFSQLExtendedPropertyBase *>(table->Properties.At(0));
    EXPECT_EQ(property->PropertyName, QStringLiteral("N'MS_Description'"));
    EXPECT_EQ(property->PropertyValue, QStringLiteral("N'Stock \u2013 nightly'"));
    EXPECT_EQ(property->Level0Type, QStringLiteral("N'SCHEMA'"));
    TQFSQLField *column = table->FieldByName(QStringLiteral("a"));
    ASSERT_NE(column, nullptr);
    ASSERT_EQ(column->Properties.Count(), 1);
    EXPECT_EQ(static_cast<const TQFSQLExtendedPropertyBase *>(column->Properties.At(0))->PropertyValue,
              QStringLiteral("'It''s the key'"));
    ASSERT_EQ(s.structure.DatabaseProperties.Count(), 1);
    EXPECT_EQ(s.structure.PendingCount(), 0);
}

// A dropped property is gone, and its name may be declared again with another value: the
// positional and named forms, names written as N'..' or '..' in any case, the guarded form.
TEST(SystemProcedures, DroppedExtendedPropertyMayBeDeclaredAgain)
{
    const Script s("CREATE TABLE dbo.T (a int)\nGO\n"
                   "EXEC sp_addextendedproperty N'MS_Description', N'old', N'SCHEMA', N'dbo', N'TABLE', N'T'\nGO\n"
                   "EXEC sp_addextendedproperty N'MS_Description', N'old a', 'SCHEMA', 'dbo', 'TABLE', 'T', 'COLUMN', 'a'\nGO\n"
                   "EXEC sp_addextendedproperty N'Version', N'1'\nGO\n"
                   "EXEC SP_DROPEXTENDEDPROPERTY N'MS_Description', N'SCHEMA', N'dbo', N'TABLE', N'T'\nGO\n"
                   "EXEC sys.sp_dropextendedproperty @name = 'ms_description', @level0type = N'SCHEMA', "
                   "@level0name = 'dbo', @level1type = N'TABLE', @level1name = N't', @level2type = N'COLUMN', "
                   "@level2name = N'a'\nGO\n"
                   "IF EXISTS (SELECT * FROM sys.extended_properties WHERE name = N'Version') "
                   "EXEC sys.sp_dropextendedproperty @name = N'Version'\nGO\n"
                   "EXEC sp_addextendedproperty N'MS_Description', N'new', N'SCHEMA', N'dbo', N'TABLE', N'T'\nGO\n"
                   "EXEC sp_addextendedproperty N'Version', N'2'\nGO\n");
    EXPECT_EQ(lines(s.messages), "");
    TQFSQLTable *table = s.structure.TableByBareName(u"T");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Properties.Count(), 1);
    EXPECT_EQ(static_cast<const TQFSQLExtendedPropertyBase *>(table->Properties.At(0))->PropertyValue,
              QStringLiteral("N'new'"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("a"))->Properties.Count(), 0);
    ASSERT_EQ(s.structure.DatabaseProperties.Count(), 1);
    EXPECT_EQ(static_cast<const TQFSQLExtendedPropertyBase *>(s.structure.DatabaseProperties.At(0))->PropertyValue,
              QStringLiteral("N'2'"));
}

// An object dropped and created again keeps both CREATEs in the structure; its properties
// belong to the one that stands at the end of the script, as on a server (a DROP takes the
// object's properties with it), whatever case the two CREATEs write the name in.
TEST(SystemProcedures, PropertiesOfAnObjectCreatedAgainGoToTheStandingOne)
{
    const Script s("CREATE PROCEDURE DBO.P AS SELECT 1\nGO\n"
                   "CREATE VIEW dbo.V AS SELECT 1 AS a\nGO\n"
                   "CREATE FUNCTION dbo.F() RETURNS int AS BEGIN RETURN 1 END\nGO\n"
                   "EXEC sp_addextendedproperty N'MS_Description', N'old', N'SCHEMA', N'dbo', N'PROCEDURE', N'P'\nGO\n"
                   "EXEC sp_dropextendedproperty N'MS_Description', N'SCHEMA', N'dbo', N'PROCEDURE', N'P'\nGO\n"
                   "DROP PROCEDURE DBO.P\nGO\nDROP VIEW dbo.V\nGO\nDROP FUNCTION dbo.F\nGO\n"
                   "CREATE PROCEDURE dbo.p AS SELECT 2\nGO\n"
                   "CREATE VIEW dbo.V AS SELECT 2 AS a\nGO\n"
                   "CREATE FUNCTION dbo.F() RETURNS int AS BEGIN RETURN 2 END\nGO\n"
                   "EXEC sp_addextendedproperty N'MS_Description', N'new', N'SCHEMA', N'dbo', N'PROCEDURE', N'p'\nGO\n"
                   "EXEC sp_addextendedproperty N'MS_Description', N'v', N'SCHEMA', N'dbo', N'VIEW', N'V'\nGO\n"
                   "EXEC sp_addextendedproperty N'MS_Description', N'f', N'SCHEMA', N'dbo', N'FUNCTION', N'F'\nGO\n");
    EXPECT_EQ(lines(s.messages), "");
    ASSERT_EQ(s.structure.StoredProcs.Count(), 2);
    EXPECT_EQ(s.structure.StoredProcs.At(0)->Properties.Count(), 0);
    ASSERT_EQ(s.structure.StoredProcs.At(1)->Properties.Count(), 1);
    EXPECT_EQ(static_cast<const TQFSQLExtendedPropertyBase *>(s.structure.StoredProcs.At(1)->Properties.At(0))->PropertyValue,
              QStringLiteral("N'new'"));
    ASSERT_EQ(s.structure.Views.Count(), 2);
    EXPECT_EQ(s.structure.Views.At(0)->Properties.Count(), 0);
    EXPECT_EQ(s.structure.Views.At(1)->Properties.Count(), 1);
    ASSERT_EQ(s.structure.Functions.Count(), 2);
    EXPECT_EQ(s.structure.Functions.At(0)->Properties.Count(), 0);
    EXPECT_EQ(s.structure.Functions.At(1)->Properties.Count(), 1);
}

// Dropping what was never declared is said, unless the call is guarded by an existence test.
TEST(SystemProcedures, DroppingAnUndeclaredExtendedProperty)
{
    const Script s("EXEC sp_dropextendedproperty N'MS_Description', N'SCHEMA', N'dbo', N'TABLE', N'T'\nGO\n"
                   "IF EXISTS (SELECT * FROM sys.extended_properties WHERE name = N'x') "
                   "EXEC sys.sp_dropextendedproperty @name = N'x'\nGO\n"
                   "EXEC sp_dropextendedproperty @value = N'v'\nGO\n");
    EXPECT_EQ(lines(s.bare),
              lines({"Parse Warning: \"SP_DROPEXTENDEDPROPERTY: NO EXTENDED PROPERTY \"MS_Description\" DECLARED BEFORE "
                     "(MS_Description= Target:[0:SCHEMA=dbo;1:TABLE=T])\"",
                     "Parse Warning: \"SP_DROPEXTENDEDPROPERTY: \"@name\" EXPECTED, THE DROP IS IGNORED\""}));
}

TEST(SystemProcedures, ExtendedPropertyMessages)
{
    const QByteArray twice = "EXEC sp_addextendedproperty N'Version', N'1'\nGO\nEXEC sp_addextendedproperty N'Version', N'2'\nGO\n";
    {
        const Script s(twice);
        EXPECT_EQ(lines(s.bare),
                  lines({"Parse Warning: \"Same SP_ADDEXTENDEDPROPERTY operation performed multiple times: \"N'Version'=N'2' Target:[]\"\""}));
    }
    {
        TDBSQLParserOptions options;
        options.IgnoreDupExtPropsInScript = true;
        const Script s(twice, options);
        EXPECT_EQ(lines(s.messages), "");
    }
    {
        const Script s("EXEC sp_addextendedproperty @Nom = N'x', @value = N'y'\nGO\n"
                       "EXEC sp_addextendedproperty 'a','b','c','d','e','f','g','h','i'\nGO\n"
                       "EXEC sp_addextendedproperty N'z', N'1' oops\nGO\n"
                       // A statement after the call ends it without a word.
                       "EXEC sp_addextendedproperty N'w', N'1' PRINT 'x'\nGO\n");
        EXPECT_EQ(lines(s.bare),
                  lines({"Parse Warning: \"Unexpected sp_addextendedproperty param name \"@Nom\"- ignorned.\"",
                         "Parse Error: \"SP_ADDEXTENDEDPROPERTY DEFINITION APPEARS TO BE INVALID, PARAMETERS BEYOND \"Level2Name\" (> 8 params)!\"",
                         "Parse Warning: \"\"GO\" EXPECTED AFTER SP_ADDEXTENDEDPROPERTY DEFINITION, BUT \"oops\" FOUND INSTEAD.\"",
                         "Parse Warning: \"UNRECOGNISED STATEMENT \"oops\" SKIPPED\"",
                         "Parse Error: \"Unable to match up extended property to target: 'a'='b' Target:[0:'c'='d';1:'e'='f';2:'g'='h']\"",
                         "Parse Error: \"Unable to find target object for extended property ('a'='b' Target:[0:'c'='d';1:'e'='f';2:'g'='h'])\""}));
    }
}

// Every procedure takes its parameters by name in any letter case and any order, as the server
// does.
TEST(SystemProcedures, ParameterNamesInAnyCaseAndOrder)
{
    const Script s("EXEC sp_addtype @PhysType = 'int', @TypeName = N'kind'\nGO\n"
                   "CREATE TABLE dbo.T (a int)\nGO\n"
                   "CREATE DEFAULT d AS 0\nGO\n"
                   "CREATE RULE r AS @v > 0\nGO\n"
                   "EXEC sp_bindefault @OBJNAME = N'T.a', @DefName = N'd'\nGO\n"
                   "EXEC sp_bindrule @ObjName = N'kind', @RuleName = N'r'\nGO\n"
                   "EXEC sp_addextendedproperty @Name = N'MS_Description', @VALUE = N'x', @Level0Type = N'SCHEMA', "
                   "@LEVEL0NAME = N'dbo', @level1TYPE = N'TABLE', @Level1Name = N'T'\nGO\n");
    EXPECT_EQ(lines(s.messages), "");
    ASSERT_EQ(s.structure.UDDTs.Count(), 1);
    EXPECT_EQ(s.structure.UDDTs.At(0)->BareName(), QStringLiteral("kind"));
    EXPECT_EQ(s.structure.UDDTs.At(0)->BaseTypeText, QStringLiteral("int"));
    ASSERT_EQ(s.structure.Defaults.At(0)->ColumnBindings.Count(), 1);
    EXPECT_EQ(s.structure.Defaults.At(0)->ColumnBindings.At(0)->ColumnName, QStringLiteral("a"));
    ASSERT_EQ(s.structure.Rules.At(0)->Bindings.Count(), 1);
    EXPECT_EQ(s.structure.Rules.At(0)->Bindings.At(0)->TypeName().Name, QStringLiteral("kind"));
    TQFSQLTable *table = s.structure.TableByBareName(u"T");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Properties.Count(), 1);
    EXPECT_EQ(static_cast<const TQFSQLExtendedPropertyBase *>(table->Properties.At(0))->PropertyValue, QStringLiteral("N'x'"));
}

TEST(SystemProcedures, ExecuteSqlAndExecOfAStringReadTheStatementInside)
{
    const Script s("EXEC sp_executesql N'CREATE RULE r AS @v IN (''a'', ''b'')'\nGO\n"
                   "EXEC dbo.sp_executesql @statement = N'CREATE DEFAULT d AS ''x'''\nGO\n"
                   "execute dbo.sp_executesql N'CREATE SCHEMA s2', N'@p int', @p = 1\nGO\n"
                   "EXEC sp_executesql N'SELECT 1'\nGO\n"
                   "EXEC (N'CREATE ROLE r2')\nGO\n"
                   "EXEC ('CREATE SCHEMA ' + @name)\nGO\n");
    EXPECT_EQ(lines(s.messages), "");
    EXPECT_EQ(lines(s.operations()), lines({"Create Rule r", "Create Default d", "Create Schema s2", "Create Role r2"}));
    EXPECT_EQ(s.structure.Rules.At(0)->RuleText, QStringLiteral("@v IN ('a', 'b')"));
    EXPECT_EQ(s.structure.Defaults.At(0)->ValueText, QStringLiteral("x"));
    EXPECT_TRUE(s.structure.Defaults.At(0)->IsString);
}

TEST(SystemProcedures, ExecOfSomethingElse)
{
    // SQL built in a variable cannot be read: said as a warning, and kept as an unknown statement.
    const Script s("EXEC (DECRYPT (x))\nGO\nEXEC (@sql)\nGO\n");
    EXPECT_EQ(lines(s.bare), lines({"Parse Warning: \"EXEC (@sql): SQL BUILT AT RUN TIME IS NOT READ\""}));
    EXPECT_EQ(s.structure.UnknownCount(), 1);
}

TEST(SystemProcedures, FullTextDatabaseState)
{
    struct Case
    {
        const char *sql;
        TFullTextState state;
        const char *messages;
    };
    const Case cases[] = {
        {"EXEC sp_fulltext_database @action = 'enable'\nGO\n", TFullTextState::Enabled, ""},
        {"EXEC dbo.sp_fulltext_database N'disable'\nGO\n", TFullTextState::Disabled, ""},
        {"EXEC sp_fulltext_database @action = 'Enable'\nGO\n", TFullTextState::Unknown,
         "Parse Warning: \"EXEC SP_FULLTEXT_DATABASE [@action=] 'enable'/'disable' EXPECTED, \"Enable\" FOUND INSTEAD\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const Script s{QByteArray(c.sql)};
        EXPECT_EQ(s.structure.FullTextState, c.state);
        EXPECT_EQ(lines(s.bare), c.messages);
    }
}

TEST(SystemProcedures, RolesAndMembers)
{
    const Script s("CREATE ROLE clerks AUTHORIZATION dbo\nGO\n"
                   "EXEC sp_addrolemember N'db_datareader', N'u1'\nGO\n"
                   "EXEC sp_addrolemember @rolename = N'clerks', @membername = N'u2'\nGO\n"
                   "EXEC sp_addrolemember N'nobody', N'u3'\nGO\n"
                   "EXEC sp_droprole @rolename = N'clerks'\nGO\n");
    EXPECT_EQ(lines(s.bare), lines({"Parse Warning: \"SP_ADDROLEMEMBER REFERS TO MISSING ROLE: \"nobody\"\""}));
    EXPECT_EQ(lines(s.operations()), lines({"Create Role clerks", "Drop Role clerks"}));
    TQFSQLRole *reader = s.structure.RoleByName(TQFSQLObjectName(QStringLiteral("db_datareader")));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->Members, QStringList{QStringLiteral("u1")});
    TQFSQLRole *clerks = s.structure.RoleByName(TQFSQLObjectName(QStringLiteral("clerks")));
    ASSERT_NE(clerks, nullptr);
    EXPECT_EQ(clerks->Members, QStringList{QStringLiteral("u2")});
    EXPECT_EQ(clerks->Authorization, QStringLiteral("dbo"));
}

// A role keeps its members until sp_droprolemember takes them out; DROP ROLE is refused while it
// has any, as the server refuses it.
TEST(SystemProcedures, RoleMembersLeaveBeforeTheRoleIsDropped)
{
    const Script s("CREATE ROLE clerks\nGO\nCREATE ROLE sales\nGO\n"
                   "EXEC sp_addrolemember N'clerks', N'u1'\nGO\nEXEC sp_addrolemember N'sales', N'u2'\nGO\n"
                   "DROP ROLE clerks\nGO\n"
                   "EXEC sp_droprolemember @rolename = N'sales', @membername = N'U2'\nGO\n"
                   "EXEC sp_droprolemember N'sales', N'u9'\nGO\n"
                   "DROP ROLE sales\nGO\n");
    EXPECT_EQ(lines(s.bare), lines({"Parse Error: \"DROP ROLE clerks: THE ROLE STILL HAS MEMBER u1, THE DROP IS IGNORED\"",
                                    "Parse Warning: \"SP_DROPROLEMEMBER: \"u9\" IS NO MEMBER OF ROLE \"sales\"\""}));
    EXPECT_EQ(lines(s.operations()), lines({"Create Role clerks", "Create Role sales", "Drop Role sales"}));
    EXPECT_TRUE(s.structure.RoleByName(TQFSQLObjectName(QStringLiteral("sales")))->Members.isEmpty());
}
