// CREATE PROCEDURE and CREATE FUNCTION: parameters with direction and default, options, return
// types, the normalised body text and the messages.
#include "object_parse_support.h"

#include "model/routines.h"
#include "model/sql_table.h"
#include "model/triggers.h"
#include "model/user_types.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

// "@name type direction [= default]" for every parameter.
QStringList params(const TQFSQLProcBase &routine)
{
    QStringList lines;
    for (int i = 0; i < routine.ParamCount(); ++i) {
        const TQFSQLParam &p = *routine.ParamAt(i);
        QString line = QStringLiteral("%1:%2 %3/%4 %5").arg(p.Position).arg(p.Name).arg(int(p.TypeCode)).arg(p.Length).arg(p.DirectionText());
        if (p.HasDefault())
            line += QStringLiteral(" = ") + p.DefaultValue();
        lines << line;
    }
    return lines;
}

const TQFSQLStoredProc *procedure(const ParsedObjects &parsed, const char *name)
{
    const TQFSQLStoredProc *found = nullptr;
    for (const auto &p : parsed.structure.StoredProcs)
        if (p->ObjectName->Name.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            found = p.get();
    if (!found)
        ADD_FAILURE() << "no procedure " << name;
    return found;
}

const TQFSQLFunction *function(const ParsedObjects &parsed, const char *name)
{
    const TQFSQLFunction *found = nullptr;
    for (const auto &f : parsed.structure.Functions)
        if (f->ObjectName->Name.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            found = f.get();
    if (!found)
        ADD_FAILURE() << "no function " << name;
    return found;
}

} // namespace

TEST(Routines, SqlServer2000AndLaterScripts)
{
    const auto parsed = ParsedObjects::Fixture(QStringLiteral("routines/routines.sql"));
    EXPECT_EQ(parsed->messageTexts(), QStringList());

    const TQFSQLStoredProc *hist = procedure(*parsed, "CustOrderHist");
    ASSERT_TRUE(hist);
    EXPECT_EQ(params(*hist), (QStringList{QStringLiteral("1:@CustomerID 5/5 Input"),
                                          QStringLiteral("2:@Total 8/0 Output = 0")}));
    // The body without comments, one blank for every gap; a GO inside a string is text.
    EXPECT_EQ(hist->SQLText.Get(),
              QStringLiteral("SELECT ProductName, Total=SUM(Quantity) FROM Products P, [Order Details] OD, Orders O, "
                             "Customers C WHERE C.CustomerID = @CustomerID AND C.CustomerID = O.CustomerID AND "
                             "O.OrderID = OD.OrderID AND OD.ProductID = P.ProductID GROUP BY ProductName "
                             "PRINT 'Please GO on' PRINT 'Line one\r\n  GO and the next line'"));
    // The statement text is the batch as written, comments included.
    EXPECT_TRUE(hist->StatementText.Get().startsWith(QStringLiteral("CREATE PROCEDURE CustOrderHist")));
    EXPECT_TRUE(hist->StatementText.Get().contains(QStringLiteral("/* The customer's history */")));
    EXPECT_TRUE(hist->StatementText.Get().endsWith(QStringLiteral("and the next line'")));

    const TQFSQLStoredProc *reptq3 = procedure(*parsed, "reptq3");
    ASSERT_TRUE(reptq3);
    EXPECT_TRUE(reptq3->Recompile);
    EXPECT_EQ(params(*reptq3), (QStringList{QStringLiteral("1:@lolimit 8/0 Input"), QStringLiteral("2:@hilimit 8/0 Input"),
                                            QStringLiteral("3:@type 2/12 Input")}));

    // A quote inside a bracketed name opens no string literal.
    const TQFSQLStoredProc *logError = procedure(*parsed, "uspLogError");
    ASSERT_TRUE(logError);
    EXPECT_EQ(params(*logError), QStringList{QStringLiteral("1:@ErrorLogID 16/0 Output = 0")});
    EXPECT_EQ(logError->SQLText.Get(), QStringLiteral("BEGIN SET NOCOUNT ON; SELECT [O'Brien] = 1; END;"));

    const TQFSQLFunction *contact = function(*parsed, "ufnGetContactInformation");
    ASSERT_TRUE(contact);
    EXPECT_EQ(params(*contact), QStringList{QStringLiteral("1:@PersonID 16/0 Input")});
    ASSERT_TRUE(contact->ReturnType);
    const auto *table = dynamic_cast<const TQFSQLTableType *>(contact->ReturnType.get());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Table.ObjectName->Name, QStringLiteral("retContactInformation"));
    ASSERT_EQ(table->Table.FieldCount(), 3);
    EXPECT_EQ(table->Table.FieldAt(1)->Name, QStringLiteral("FirstName"));
    EXPECT_EQ(contact->SQLText.Get(), QStringLiteral("RETURN; END;"));

    const TQFSQLFunction *zeros = function(*parsed, "ufnLeadingZeros");
    ASSERT_TRUE(zeros);
    EXPECT_TRUE(zeros->SchemaBinding);
    ASSERT_TRUE(zeros->ReturnType);
    EXPECT_EQ(zeros->ReturnType->TypeCode, TSQLFieldType::ftVarChar);
    EXPECT_EQ(zeros->ReturnType->Length, 8);

    const TQFSQLFunction *orders = function(*parsed, "fnOrders");
    ASSERT_TRUE(orders);
    EXPECT_EQ(params(*orders), QStringList{QStringLiteral("1:@Since 19/0 Input = '20000101'")});
    ASSERT_TRUE(orders->ReturnType);
    EXPECT_EQ(orders->ReturnType->TypeCode, TSQLFieldType::ftTableInline);
    EXPECT_EQ(orders->SQLText.Get(), QStringLiteral("(SELECT OrderID FROM dbo.Orders WHERE OrderDate >= @Since)"));

    EXPECT_EQ(parsed->operations().filter(QStringLiteral("Create Procedure")).size(), 3);
    EXPECT_EQ(parsed->operations().filter(QStringLiteral("Create Function")).size(), 3);
}

TEST(Routines, ProcedureHeaders)
{
    ParsedObjects parsed(crlf(QStringLiteral(
        "CREATE PROCEDURE dbo.p;2 @a int = 5 OUTPUT AS SELECT 1\nGO\n"
        "CREATE PROC q (@x varchar(10)) WITH RECOMPILE, EXECUTE AS OWNER AS RETURN\nGO\n"
        "CREATE PROC r @d decimal(10, 2) = -1.5 OUT, @s nvarchar(max) = N'it''s', @n int = NULL\n"
        "WITH ENCRYPTION, EXEC AS 'bob' FOR REPLICATION AS RETURN\nGO\n"
        "CREATE PROCEDURE s AS\nRETURN\nGO\n"
        "CREATE PROCEDURE t WITH NATIVE_COMPILATION, SCHEMABINDING, EXECUTE AS SELF AS BEGIN ATOMIC WITH "
        "(TRANSACTION ISOLATION LEVEL = SNAPSHOT, LANGUAGE = N'us_english') RETURN END\nGO\n")));
    EXPECT_EQ(parsed.messageTexts(), QStringList());

    const TQFSQLStoredProc *p = procedure(parsed, "p;2");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ObjectName->Owner, QStringLiteral("dbo"));
    EXPECT_EQ(params(*p), QStringList{QStringLiteral("1:@a 16/0 Output = 5")});
    EXPECT_EQ(p->SQLText.Get(), QStringLiteral("SELECT 1"));
    EXPECT_TRUE(parsed.operations().contains(QStringLiteral("Create Procedure dbo.p;2 1-1")))
        << parsed.operations().join(u'\n').toStdString();

    const TQFSQLStoredProc *q = procedure(parsed, "q");
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->Recompile);
    EXPECT_TRUE(q->HasExecuteAs);
    EXPECT_EQ(q->ExecuteAsKind, TExecuteAsKind::Owner);
    EXPECT_EQ(params(*q), QStringList{QStringLiteral("1:@x 1/10 Input")});

    const TQFSQLStoredProc *r = procedure(parsed, "r");
    ASSERT_TRUE(r);
    EXPECT_EQ(params(*r), (QStringList{QStringLiteral("1:@d 12/0 Output = -1.5"), QStringLiteral("2:@s 4/-1 Input = N'it''s'"),
                                       QStringLiteral("3:@n 16/0 Input = NULL")}));
    EXPECT_TRUE(r->IsEncrypted);
    EXPECT_TRUE(r->ForReplication);
    EXPECT_EQ(r->ExecuteAsKind, TExecuteAsKind::User);
    EXPECT_EQ(r->ExecuteAsUser(), QStringLiteral("bob"));

    const TQFSQLStoredProc *s = procedure(parsed, "s");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ParamCount(), 0);
    EXPECT_FALSE(s->HasExecuteAs);

    const TQFSQLStoredProc *t = procedure(parsed, "t");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->ExecuteAsKind, TExecuteAsKind::Self);
}

TEST(Routines, FunctionHeaders)
{
    ParsedObjects parsed(crlf(QStringLiteral(
        "CREATE FUNCTION f() RETURNS TABLE AS RETURN (SELECT 1 AS a)\nGO\n"
        "CREATE FUNCTION g(@d datetime) RETURNS @t TABLE (id int PRIMARY KEY, n varchar(5)) AS BEGIN RETURN END\nGO\n"
        "CREATE FUNCTION h (@a int, @b int = 2) RETURNS bigint WITH ENCRYPTION, RETURNS NULL ON NULL INPUT, "
        "EXECUTE AS CALLER AS BEGIN RETURN @a + @b END\nGO\n"
        "CREATE FUNCTION i (@a int) RETURNS int WITH SCHEMABINDING, CALLED ON NULL INPUT, INLINE = ON\n"
        "BEGIN RETURN @a END\nGO\n"
        "CREATE FUNCTION j (@s nvarchar(100)) RETURNS nvarchar(100) AS EXTERNAL NAME Asm.[Cls].Method\nGO\n")));
    EXPECT_EQ(parsed.messageTexts(), QStringList());

    const TQFSQLFunction *f = function(parsed, "f");
    ASSERT_TRUE(f && f->ReturnType);
    EXPECT_EQ(f->ParamCount(), 0);
    EXPECT_EQ(f->ReturnType->TypeCode, TSQLFieldType::ftTableInline);
    EXPECT_EQ(f->ReturnType->Name, QStringLiteral("TABLE"));
    EXPECT_EQ(f->SQLText.Get(), QStringLiteral("(SELECT 1 AS a)"));

    const TQFSQLFunction *g = function(parsed, "g");
    ASSERT_TRUE(g && g->ReturnType);
    const auto *table = dynamic_cast<const TQFSQLTableType *>(g->ReturnType.get());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->TypeCode, TSQLFieldType::ftTable);
    EXPECT_EQ(table->Table.ObjectName->Name, QStringLiteral("t"));
    ASSERT_EQ(table->Table.FieldCount(), 2);
    EXPECT_EQ(table->Table.FieldAt(0)->Name, QStringLiteral("id"));
    EXPECT_EQ(g->SQLText.Get(), QStringLiteral("RETURN END"));

    const TQFSQLFunction *h = function(parsed, "h");
    ASSERT_TRUE(h && h->ReturnType);
    EXPECT_EQ(params(*h), (QStringList{QStringLiteral("1:@a 16/0 Input"), QStringLiteral("2:@b 16/0 Input = 2")}));
    EXPECT_EQ(h->ReturnType->TypeCode, TSQLFieldType::ftBigInt);
    EXPECT_TRUE(h->IsEncrypted);
    EXPECT_TRUE(h->ReturnsNullOnNull);
    EXPECT_TRUE(h->ExecuteAsCaller);
    EXPECT_FALSE(h->SchemaBinding);

    const TQFSQLFunction *i = function(parsed, "i");
    ASSERT_TRUE(i);
    EXPECT_TRUE(i->SchemaBinding);
    EXPECT_FALSE(i->ReturnsNullOnNull);

    const TQFSQLFunction *j = function(parsed, "j");
    ASSERT_TRUE(j);
    EXPECT_EQ(j->SQLText.Get(), QStringLiteral("EXTERNAL NAME Asm.[Cls].Method"));
}

TEST(Routines, Messages)
{
    ParsedObjects parsed(crlf(QStringLiteral(
        "CREATE PROCEDURE p1 @a int @b int AS RETURN\nGO\n"
        "CREATE PROCEDURE p2 @a int) AS RETURN\nGO\n"
        "CREATE PROCEDURE p3 WITH FOO, EXECUTE 'x' AS RETURN\nGO\n"
        "CREATE PROCEDURE p4 FOR SOMETHING AS RETURN\nGO\n"
        "CREATE PROCEDURE p5 @a int BEGIN RETURN END\nGO\n"
        "CREATE FUNCTION f1 RETURNS int AS BEGIN RETURN 1 END\nGO\n"
        "CREATE FUNCTION f2 (@a int; @b int) RETURNS int AS BEGIN RETURN 1 END\nGO\n"
        "CREATE FUNCTION f3 () AS BEGIN RETURN 1 END\nGO\n"
        "CREATE FUNCTION f4 () RETURNS @t (a int) AS BEGIN RETURN END\nGO\n"
        "CREATE FUNCTION f5 () RETURNS int WITH FOO, RETURNS NULL ON EMPTY INPUT AS BEGIN RETURN 1 END\nGO\n"
        "CREATE FUNCTION f6 () RETURNS TABLE AS (SELECT 1 AS a)\nGO\n"
        "CREATE FUNCTION f7 () RETURNS int AS RETURN 1\nGO\n")));
    EXPECT_EQ(parsed.messageTexts(),
              (QStringList{
                  QStringLiteral("Parse Error: \"EITHER \",\" OR \")\" EXPECTED IN CREATE PROCEDURE, \"@b\" FOUND INSTEAD\" (line: 1)"),
                  QStringLiteral("Parse Error: \"CREATE PROCEDURE (..., ...) \"AS\" EXPECTED, \"int\" FOUND INSTEAD\" (line: 1)"),
                  QStringLiteral("Parse Error: \"CREATE PROCEDURE ... \")\" NOT EXPECTED BECAUSE \"(\" WAS MISSING\" (line: 3)"),
                  QStringLiteral("Parse Error: \"UNRECOGNISED CREATE PROCEDURE WITH OPTION \"FOO\" IGNORED.\" (line: 5)"),
                  QStringLiteral("Parse Error: \"UNRECOGNISED CREATE PROCEDURE WITH EXECUTE \"AS\" EXPECTED, \"'\" FOUND INSTEAD.\" (line: 5)"),
                  QStringLiteral("Parse Error: \"CREATE PROCEDURE ... FOR \"REPLICATION\" EXPECTED, \"SOMETHING\" FOUND INSTEAD\" (line: 7)"),
                  QStringLiteral("Parse Error: \"EITHER \",\" OR \")\" EXPECTED IN CREATE PROCEDURE, \"BEGIN\" FOUND INSTEAD\" (line: 9)"),
                  QStringLiteral("Parse Error: \"CREATE PROCEDURE (..., ...) \"AS\" EXPECTED, \"RETURN\" FOUND INSTEAD\" (line: 9)"),
                  QStringLiteral("Parse Error: \"CREATE FUNCTION ... \"(\" EXPECTED BUT \"RETURNS\" ENCOUNTERED INSTEAD\" (line: 11)"),
                  QStringLiteral("Parse Error: \"EITHER \",\" OR \")\" EXPECTED IN CREATE FUNCTION, \";\" FOUND INSTEAD\" (line: 13)"),
                  QStringLiteral("Parse Error: \"CREATE FUNCTION ... \"RETURNS\" EXPECTED BUT \"@b\" ENCOUNTERED INSTEAD\" (line: 13)"),
                  QStringLiteral("Parse Error: \"CREATE FUNCTION ... \"RETURNS\" EXPECTED BUT \"AS\" ENCOUNTERED INSTEAD\" (line: 15)"),
                  QStringLiteral("Parse Error: \"CREATE FUNCTION ... RETURNS @... \"TABLE\" EXPECTED BUT \"(\" FOUND INSTEAD.\" (line: 17)"),
                  QStringLiteral("Parse Error: \"CREATE FUNCTION ... \"BEGIN\" EXPECTED, \"(\" ENCOUNTERED INSTEAD.\" (line: 17)"),
                  QStringLiteral("Parse Error: \"UNRECOGNISED: CREATE FUNCTION WITH ... OPTION \"FOO\" - IGNORED.\" (line: 19)"),
                  QStringLiteral("Parse Error: \"UNRECOGNISED: CREATE FUNCTION WITH ... RETURNS NULL ON \"NULL\" EXPECTED, \"EMPTY\" "
                                 "ENCOUNTERED.\" (line: 19)"),
                  QStringLiteral("Parse Error: \"CREATE FUNCTION ... RETURN TABLE [AS] \"RETURN\" EXPECTED, \"(\" ENCOUNTERED INSTEAD.\" (line: 21)"),
                  QStringLiteral("Parse Error: \"CREATE FUNCTION ... \"BEGIN\" EXPECTED, \"RETURN\" ENCOUNTERED INSTEAD.\" (line: 23)"),
              }));
    // Every routine is kept, also after a message.
    EXPECT_EQ(parsed.structure.StoredProcs.Count(), 5);
    EXPECT_EQ(parsed.structure.Functions.Count(), 7);
}

// A procedure held in the string of EXEC sp_executesql: quotes are doubled, and the end of the
// string ends the body.
TEST(Routines, InsideAnEmbeddedString)
{
    OpenedReader harness(crlf(QStringLiteral("N'CREATE PROCEDURE [dbo].[p] @s varchar(9) = ''a'' AS\n"
                                              "PRINT ''it''''s -- GO''  -- note\n"
                                              "SELECT 1' \nGO\n")));
    TDBSQLParser &parser = harness.parser;
    parser.GetTokenView();
    parser.GetTokenView();
    parser.EnterEmbeddedString();
    EXPECT_EQ(parser.GetTokenView(), u"CREATE");
    parser.ParseCreate(false);
    parser.LeaveEmbeddedString();
    EXPECT_EQ(harness.rest(), QStringLiteral("' GO"));
    EXPECT_TRUE(parser.MessageTexts().isEmpty()) << parser.MessageTexts().join(u'\n').toStdString();
    ASSERT_EQ(harness.structure.StoredProcs.Count(), 1);
    const TQFSQLStoredProc &p = *harness.structure.StoredProcs.At(0);
    EXPECT_EQ(params(p), QStringList{QStringLiteral("1:@s 1/9 Input = 'a'")});
    EXPECT_EQ(p.SQLText.Get(), QStringLiteral("PRINT 'it''s -- GO' SELECT 1"));
}

// A stub created through sp_executesql and the real definition in an ALTER: the object takes
// the ALTER's definition, and its statement text is the one that creates it as it now is.
TEST(Routines, AlterReplacesTheDefinition)
{
    ParsedObjects parsed(crlf(QStringLiteral(
        "IF NOT EXISTS (SELECT * FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[CommandExecute]') AND type in "
        "(N'P', N'PC'))\n"
        "BEGIN\n"
        "EXEC dbo.sp_executesql @statement = N'CREATE PROCEDURE [dbo].[CommandExecute] AS'\n"
        "END\nGO\n"
        "/* the real thing */\n"
        "ALTER PROCEDURE [dbo].[CommandExecute]\n"
        "@Command nvarchar(max),\n@Mode int = 1\nAS\nBEGIN\n  SET NOCOUNT ON\nEND\nGO\n"
        "ALTER VIEW dbo.v AS SELECT a FROM t\nGO\n"
        "CREATE OR ALTER FUNCTION dbo.f () RETURNS int AS BEGIN RETURN 1 END\nGO\n"
        "CREATE TRIGGER tr ON t FOR INSERT AS PRINT 1\nGO\n"
        "ALTER TRIGGER tr ON t AFTER UPDATE, DELETE AS PRINT 2\nGO\n")));
    EXPECT_EQ(parsed.messageTexts(), QStringList());

    ASSERT_EQ(parsed.structure.StoredProcs.Count(), 1);
    const TQFSQLStoredProc &p = *parsed.structure.StoredProcs.At(0);
    EXPECT_EQ(params(p), (QStringList{QStringLiteral("1:@Command 4/-1 Input"), QStringLiteral("2:@Mode 16/0 Input = 1")}));
    EXPECT_EQ(p.SQLText.Get(), QStringLiteral("BEGIN SET NOCOUNT ON END"));
    EXPECT_TRUE(p.StatementText.Get().startsWith(QStringLiteral("/* the real thing */\r\nCREATE PROCEDURE [dbo].[CommandExecute]")))
        << p.StatementText.Get().toStdString();
    // One operation per object: the ALTER is attached to the statement that created it.
    EXPECT_EQ(parsed.operations(), (QStringList{QStringLiteral("Create Procedure dbo.CommandExecute 1-4"),
                                                QStringLiteral("Create View dbo.v 15-15"),
                                                QStringLiteral("Create Function dbo.f 17-17"),
                                                QStringLiteral("Create Trigger dbo.tr 19-19")}));
    EXPECT_TRUE(parsed.structure.OperationAt(0)->SupplementaryText.Get().contains(QStringLiteral("ALTER PROCEDURE")));

    ASSERT_EQ(parsed.structure.Views.Count(), 1);
    ASSERT_EQ(parsed.structure.Functions.Count(), 1);
    ASSERT_EQ(parsed.structure.Triggers.Count(), 1);
    const TQFSQLTrigger &tr = *parsed.structure.Triggers.At(0);
    EXPECT_EQ(tr.Timing, TTriggerTiming::After);
    EXPECT_TRUE(tr.Events.Has(TTriggerEvents::Update) && tr.Events.Has(TTriggerEvents::Delete));
    EXPECT_FALSE(tr.Events.Has(TTriggerEvents::Insert));
    EXPECT_EQ(tr.BodyText, QStringLiteral("PRINT 2"));
}

// A quote that is never closed in its batch does not take the rest of the script with it: the
// line holding only GO ends the batch, as it does for the tools that run scripts.
TEST(Routines, UnclosedStringEndsAtTheBatchEnd)
{
    ParsedObjects parsed(crlf(QStringLiteral("CREATE PROCEDURE p AS\nPRINT 'it is not closed\n  GO on\nGO\n"
                                             "CREATE VIEW v AS SELECT 'not closed either FROM t\nGO\n"
                                             "CREATE TABLE after (a int)\nGO\n")));
    EXPECT_EQ(parsed.structure.StoredProcs.Count(), 1);
    EXPECT_EQ(parsed.structure.Views.Count(), 1);
    EXPECT_EQ(parsed.structure.Tables.Count(), 1);
    EXPECT_EQ(parsed.operations(), (QStringList{QStringLiteral("Create Procedure dbo.p 1-2"), QStringLiteral("Create View dbo.v 5-5"),
                                                QStringLiteral("Create Table dbo.after 7-7")}));
}

// Nesting deeper than any real query does not exhaust the stack.
TEST(Routines, DeepNestingInAView)
{
    const QString open(20000, u'(');
    const QString close(20000, u')');
    ParsedObjects parsed(crlf(QStringLiteral("CREATE VIEW v AS SELECT ") + open + QStringLiteral("1") + close +
                              QStringLiteral(" AS a FROM ") + open + QStringLiteral("t") + close + QStringLiteral("\nGO\n")));
    EXPECT_EQ(parsed.structure.Views.Count(), 1);
}
