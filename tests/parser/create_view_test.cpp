// CREATE VIEW: the tables and views a query reads (with their aliases), the options, the check
// option, common table expressions, the query text and the messages.
#include "object_parse_support.h"

#include "model/db_constraint.h"
#include "model/views.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

// "owner.name alias" for every reference of the view.
QStringList refs(const TQFSQLView &view)
{
    QStringList lines;
    for (const auto &ref : view.TableRefs) {
        QString line = ref->TableName.Owner.isEmpty() ? ref->TableName.Name
                                                      : ref->TableName.Owner + u'.' + ref->TableName.Name;
        if (!ref->Alias.isEmpty())
            line += u' ' + ref->Alias;
        lines << line;
    }
    return lines;
}

const TQFSQLView *onlyView(const ParsedObjects &parsed)
{
    if (parsed.structure.Views.Count() != 1) {
        ADD_FAILURE() << "views: " << parsed.structure.Views.Count();
        return nullptr;
    }
    return parsed.structure.Views.At(0);
}

struct QueryCase
{
    const char *sql;
    QStringList refs;
};

class ViewQueries : public testing::TestWithParam<QueryCase>
{
};

} // namespace

TEST_P(ViewQueries, RecordsEveryTableReadWithItsAlias)
{
    const QueryCase &c = GetParam();
    ParsedObjects parsed(crlf(QString::fromUtf8(c.sql) + QStringLiteral("\nGO\nCREATE TABLE after (a int)\nGO\n")));
    EXPECT_EQ(parsed.messageTexts(), QStringList());
    const TQFSQLView *view = onlyView(parsed);
    ASSERT_TRUE(view);
    EXPECT_EQ(refs(*view), c.refs) << c.sql;
    // The statement after the view is read as usual.
    EXPECT_TRUE(parsed.structure.TableByBareName(QStringView(u"after")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewQueries,
    testing::Values(
        QueryCase{"CREATE VIEW dbo.v WITH SCHEMABINDING AS SELECT a.x FROM dbo.t a INNER JOIN dbo.u b ON a.id = b.id "
                  "WHERE a.x > 0",
                  {"dbo.t a", "dbo.u b"}},
        // A table read twice under two aliases is two references.
        QueryCase{"CREATE VIEW v AS SELECT a.x, b.y FROM t AS a JOIN t AS b ON a.id = b.parent", {"t a", "t b"}},
        QueryCase{"CREATE VIEW v AS SELECT x FROM t WITH (NOLOCK)", {"t"}},
        QueryCase{"CREATE VIEW v AS SELECT x FROM t (NOLOCK) JOIN u WITH (INDEX(ix_u), NOEXPAND) ON t.a = u.a", {"t", "u"}},
        QueryCase{"CREATE VIEW v AS SELECT * FROM dbo.fn(1, 'a') f", {}},
        QueryCase{"CREATE VIEW v AS SELECT 1 AS a UNION ALL SELECT 2", {}},
        QueryCase{"CREATE VIEW v AS SELECT a FROM t UNION SELECT a FROM u ORDER BY a", {"t", "u"}},
        // Old-style comma joins, and the tables of subqueries anywhere in the query.
        QueryCase{"CREATE VIEW v AS SELECT t.a, (SELECT MAX(b) FROM w) AS m FROM t, dbo.u x WHERE t.a IN (SELECT a FROM "
                  "z WHERE z.q = 'FROM y') AND EXISTS (SELECT * FROM y2 WHERE y2.a = t.a)",
                  {"w", "t", "dbo.u x", "z", "y2"}},
        // Nested and parenthesised joins, derived tables, table value constructors.
        QueryCase{"CREATE VIEW v AS SELECT * FROM a JOIN b JOIN c ON b.x = c.x ON a.y = b.y "
                  "LEFT OUTER JOIN (d INNER JOIN e ON d.k = e.k) ON a.k = d.k "
                  "CROSS JOIN (SELECT k FROM f) AS g "
                  "FULL OUTER JOIN (VALUES (1, 'a'), (2, 'b')) AS h (n, s) ON h.n = a.n",
                  {"a", "b", "c", "d", "e", "f"}},
        // LEFT and RIGHT as functions inside a join condition do not end it.
        QueryCase{"CREATE VIEW v AS SELECT * FROM a RIGHT JOIN b ON LEFT(a.s, 2) = RIGHT(b.s, 2) AND a.n = b.n "
                  "OUTER APPLY dbo.tvf(a.n) AS x",
                  {"a", "b"}},
        QueryCase{"CREATE VIEW v AS WITH c (n) AS (SELECT n FROM t) SELECT n FROM c", {"t"}},
        // Four-part and bracketed names, bracketed and double-quoted aliases.
        QueryCase{"CREATE VIEW v AS SELECT * FROM srv.db.dbo.t [my alias] JOIN [dbo].[u] \"u2\" ON 1 = 1", {"dbo.t my alias", "dbo.u u2"}},
        QueryCase{"CREATE VIEW v AS SELECT TOP 10 WITH TIES a, COUNT(*) AS n FROM t GROUP BY a WITH ROLLUP ORDER BY a",
                  {"t"}},
        QueryCase{"CREATE VIEW v AS SELECT CASE WHEN a = 1 THEN 'x' ELSE 'y' END AS c, "
                  "ROW_NUMBER() OVER (PARTITION BY a ORDER BY b) AS r FROM t WHERE a LIKE '[a-z]%'",
                  {"t"}}));

TEST(CreateView, SqlServer2000ScriptStyle)
{
    const auto parsed = ParsedObjects::Fixture(QStringLiteral("views/views_2000.sql"));
    EXPECT_EQ(parsed->messageTexts(), QStringList());
    ASSERT_EQ(parsed->structure.Views.Count(), 3);

    const TQFSQLView &orders = *parsed->structure.Views.At(0);
    EXPECT_EQ(orders.ObjectName->Name, QStringLiteral("CustomerOrders"));
    EXPECT_EQ(refs(orders), (QStringList{QStringLiteral("dbo.Customers c"), QStringLiteral("dbo.Orders o")}));
    // The statement text keeps the comment; it starts at CREATE, after the SET batches.
    EXPECT_TRUE(orders.StatementText.Get().startsWith(QStringLiteral("CREATE VIEW dbo.CustomerOrders\r\nAS")));
    EXPECT_TRUE(orders.StatementText.Get().contains(QStringLiteral("-- the order")));

    const TQFSQLView &subtotals = *parsed->structure.Views.At(1);
    EXPECT_EQ(subtotals.ObjectName->Name, QStringLiteral("Order Subtotals"));
    EXPECT_EQ(refs(subtotals), QStringList{QStringLiteral("Order Details")});

    const TQFSQLView &active = *parsed->structure.Views.At(2);
    EXPECT_TRUE(active.IsEncrypted());
    EXPECT_TRUE(active.HasCheckOption);
    EXPECT_EQ(refs(active), QStringList{QStringLiteral("dbo.Customers")});

    const QStringList operations = parsed->operations();
    EXPECT_TRUE(operations.contains(QStringLiteral("Create View dbo.CustomerOrders 11-16"))) << operations.join(u'\n').toStdString();
}

TEST(CreateView, SqlServer2005ScriptStyle)
{
    const auto parsed = ParsedObjects::Fixture(QStringLiteral("views/views_2005.sql"));
    EXPECT_EQ(parsed->messageTexts(), QStringList());
    ASSERT_EQ(parsed->structure.Views.Count(), 3);

    const TQFSQLView &sales = *parsed->structure.Views.At(0);
    EXPECT_TRUE(sales.HasAttribute(TViewAttribute::SchemaBinding));
    EXPECT_EQ(refs(sales), (QStringList{QStringLiteral("Sales.SalesPerson sp"), QStringLiteral("Sales.SalesOrderHeader soh"),
                                        QStringLiteral("Person.Person p")}));
    // The index created on the view later in the script belongs to the view.
    ASSERT_EQ(sales.Constraints().Count(), 1);
    EXPECT_EQ(sales.Constraints().At(0)->Name, QStringLiteral("IX_vSalesByYear"));
    EXPECT_TRUE(sales.Constraints().At(0)->IsClustered);

    // A function applied to a column is no table.
    EXPECT_EQ(refs(*parsed->structure.Views.At(1)), QStringList{QStringLiteral("Person.Person p")});

    // Two common table expressions: neither is a table, the first is kept with its columns.
    const TQFSQLView &hierarchy = *parsed->structure.Views.At(2);
    EXPECT_EQ(refs(hierarchy), (QStringList{QStringLiteral("dbo.Employee e"), QStringLiteral("dbo.Employee e"),
                                            QStringLiteral("dbo.Department d"), QStringLiteral("dbo.EmployeeDepartment x")}));
    ASSERT_TRUE(hierarchy.CTE);
    EXPECT_EQ(hierarchy.CTE->Name, QStringLiteral("Managers"));
    EXPECT_EQ(hierarchy.CTE->Columns, (QStringList{QStringLiteral("EmployeeID"), QStringLiteral("Level")}));
}

TEST(CreateView, OptionsAndCheckOption)
{
    ParsedObjects parsed(crlf(QStringLiteral("CREATE VIEW v WITH ENCRYPTION, VIEW_METADATA, FOO AS SELECT a FROM t\n"
                                            "WITH CHECK OPTION\nGO\n")));
    EXPECT_EQ(parsed.messageTexts(), QStringList());
    const TQFSQLView *view = onlyView(parsed);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->HasAttribute(TViewAttribute::Encryption));
    EXPECT_TRUE(view->HasAttribute(TViewAttribute::ViewMetadata));
    EXPECT_TRUE(view->HasAttribute(TViewAttribute::Unrecognised));
    EXPECT_FALSE(view->HasAttribute(TViewAttribute::SchemaBinding));
    EXPECT_TRUE(view->HasCheckOption);
}

// The query text is read as the view is parsed: tokens with the whitespace before them, string
// literals as written, without comments and without WITH CHECK OPTION.
TEST(CreateView, QueryText)
{
    OpenedReader harness(crlf(QStringLiteral("CREATE VIEW v AS\n  SELECT a, 'x -- y' AS s /* note */ FROM t\n"
                                              "  WHERE b = N'z' -- last\nWITH CHECK OPTION\nGO\n")));
    harness.parser.GetTokenView();
    harness.parser.ParseCreate(false);
    ASSERT_EQ(harness.structure.Views.Count(), 1);
    EXPECT_EQ(harness.structure.Views.At(0)->SQLText.Get(),
              QStringLiteral("\r\n  SELECT a, 'x -- y' AS s FROM t\r\n  WHERE b = N'z'"));
    EXPECT_TRUE(harness.structure.Views.At(0)->HasCheckOption);
    EXPECT_EQ(harness.rest(), QStringLiteral("GO"));
}

// The wrappers of later servers hand the CREATE VIEW inside EXEC sp_executesql N'...' to the
// reader with the string's level raised: quotes are doubled, and the string's end ends the
// statement.
TEST(CreateView, InsideAnEmbeddedString)
{
    OpenedReader harness(crlf(QStringLiteral("N'CREATE VIEW [dbo].[v] AS SELECT a FROM [dbo].[t] x WHERE x.b = ''it''''s'' "
                                              "AND x.c IN (SELECT c FROM u)' \nGO\n")));
    TDBSQLParser &parser = harness.parser;
    parser.GetTokenView(); // N
    parser.GetTokenView(); // '
    parser.EnterEmbeddedString();
    EXPECT_EQ(parser.GetTokenView(), u"CREATE");
    parser.ParseCreate(false);
    EXPECT_TRUE(parser.PeekTokenView().isEmpty());
    parser.LeaveEmbeddedString();
    EXPECT_EQ(harness.rest(), QStringLiteral("' GO"));
    EXPECT_TRUE(parser.MessageTexts().isEmpty()) << parser.MessageTexts().join(u'\n').toStdString();
    ASSERT_EQ(harness.structure.Views.Count(), 1);
    const TQFSQLView &view = *harness.structure.Views.At(0);
    EXPECT_EQ(refs(view), (QStringList{QStringLiteral("dbo.t x"), QStringLiteral("u")}));
    EXPECT_TRUE(view.SQLText.Get().contains(QStringLiteral("'it''s'")));
}

TEST(CreateView, SystemViewOnDtproperties)
{
    const QByteArray script = crlf(QStringLiteral("DROP VIEW sysv\nGO\nCREATE VIEW sysv AS SELECT * FROM dtproperties\nGO\n"));
    {
        ParsedObjects kept(script, false);
        ASSERT_EQ(kept.structure.Views.Count(), 1);
        EXPECT_EQ(kept.operations().size(), 2);
        EXPECT_TRUE(kept.structure.LastOperation()->IsSystemObject);
    }
    ParsedObjects skipped(script, true);
    EXPECT_EQ(skipped.structure.Views.Count(), 0);
    // Neither the view nor the DROP before it is part of the schema.
    EXPECT_EQ(skipped.operations(), QStringList());
}

TEST(CreateView, Messages)
{
    ParsedObjects parsed(crlf(QStringLiteral(
        "CREATE VIEW v1 (a, b c) AS SELECT 1\nGO\n"
        "CREATE VIEW v2 SELECT a FROM t\nGO\n"
        "CREATE VIEW v3 AS UPDATE t SET a = 1\nGO\n"
        "CREATE VIEW v4 AS SELECT a FROM t WITH CHECK\nGO\n"
        "CREATE VIEW v5 AS SELECT a FROM t WITH (FOO)\nGO\n"
        "CREATE VIEW v6 AS WITH c (a,) AS (SELECT 1) SELECT * FROM c\nGO\n"
        "CREATE VIEW v7 AS WITH c (a) (SELECT 1) SELECT * FROM c\nGO\n"
        "CREATE VIEW v8 AS SELECT * FROM (SELECT a FROM t\nGO\n"
        "CREATE VIEW v9 AS SELECT * FROM a CROSS b\nGO\n")));
    EXPECT_EQ(parsed.messageTexts(),
              (QStringList{
                  QStringLiteral("Parse Error: \"CREATE VIEW ( ... \",\" or \")\" expected, \"c\" encountered instead\" (line: 1)"),
                  QStringLiteral("Parse Error: \"CREATE VIEW ( ... ) ... \"AS\" expected, \"SELECT\" encountered instead\" (line: 3)"),
                  QStringLiteral("Parse Error: \"CREATE VIEW ... AS \"SELECT\"/\"WITH\" expected, \"UPDATE\" encountered instead\" (line: 5)"),
                  QStringLiteral("Parse Error: \"CREATE VIEW ... FROM ... WITH CHECK \"OPTION\" EXPECTED BUT \"GO\" FOUND INSTEAD\" (line: 8)"),
                  QStringLiteral("Parse Warning: \"... WITH ( <lock hint> expected, \"FOO\" found instead, treating as unknown lock hint.\" (line: 9)"),
                  QStringLiteral("Parse Error: \"WITH \"c\" ( <column name> expected, \")\" encountered instead\" (line: 11)"),
                  QStringLiteral("Parse Error: \"WITH \"c\" ... \"AS\" expected, \"(\" encountered instead\" (line: 13)"),
                  QStringLiteral("Parse Error: \"CREATE VIEW ") + TQFSQLObjectName(QStringLiteral("v8")).DisplayText() +
                      QStringLiteral(" ... AS ... ( ... \")\" EXPECTED, BUT \"GO\" FOUND INSTEAD\" (line: 16)"),
                  QStringLiteral("Parse Error: \"CROSS \"JOIN\"/\"APPLY\" EXPECTED NOT \"b\"\" (line: 17)"),
              }));
    // Every view is still made; the tables read before a problem are kept.
    EXPECT_EQ(parsed.structure.Views.Count(), 9);
    EXPECT_EQ(refs(*parsed.structure.Views.At(4)), QStringList{QStringLiteral("t")});
}
