// Forms that real creation scripts use and that must read without a message: several
// statements in one batch, a comma after the last item of a table, the index and table forms of
// later servers, and statements the model has no object for.

#include "table_parse_support.h"

#include "model/other_objects.h"

using namespace kestrum;
using namespace kestrum::test;

namespace {

struct BatchCase
{
    const char *title;
    const char *sql;
    // Tables the structure holds afterwards, by bare name, with their constraint names.
    QStringList tables;
    QStringList constraints;
};

} // namespace

// A statement whose reader knows its end leaves the next statement of the batch to the
// statement loop, which reads it as it would after GO.
TEST(BatchForms, StatementsAfterACompleteStatementAreReadWithoutAMessage)
{
    const BatchCase cases[] = {
        {"two tables", "CREATE TABLE a (x int)\r\nCREATE TABLE b (y int)\r\nGO\r\n", {"a", "b"}, {}},
        {"table and ALTER TABLE",
         "CREATE TABLE a (x int NOT NULL)\r\nALTER TABLE a ADD CONSTRAINT PK_a PRIMARY KEY (x)\r\nGO\r\n",
         {"a"},
         {"a.PK_a"}},
        {"table and INSERT in any case", "CREATE TABLE a (x int)\r\nInsert a VALUES (1)\r\nGO\r\n", {"a"}, {}},
        {"ALTER TABLE foreign key then ALTER TABLE",
         "CREATE TABLE a (x int NOT NULL PRIMARY KEY)\r\nCREATE TABLE b (x int)\r\nGO\r\n"
         "ALTER TABLE b ADD CONSTRAINT FK_b FOREIGN KEY (x) REFERENCES a (x)\r\n\r\n"
         "ALTER TABLE b ADD CONSTRAINT CK_b CHECK (x > 0)\r\n"
         "ALTER TABLE b ADD CONSTRAINT UQ_b UNIQUE (x)\r\nGO\r\n",
         {"a", "b"},
         {"b.FK_b", "b.CK_b", "b.UQ_b"}},
        {"SET ended by ; then ALTER TABLE",
         "CREATE TABLE a (x int NOT NULL)\r\nGO\r\nSET QUOTED_IDENTIFIER ON;\r\n\r\n"
         "ALTER TABLE a WITH CHECK ADD CONSTRAINT PK_a PRIMARY KEY CLUSTERED (x) ON [PRIMARY];\r\nGO\r\n",
         {"a"},
         {"a.PK_a"}},
        {"table ended by ; then CREATE INDEX",
         "CREATE TABLE a (x int);\r\nCREATE INDEX ix ON a (x)\r\nGO\r\n",
         {"a"},
         {"a.ix"}},
    };
    for (const BatchCase &c : cases) {
        SCOPED_TRACE(c.title);
        ParsedScript s(QString::fromUtf8(c.sql));
        EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
        EXPECT_EQ(s.structure.Tables.Count(), c.tables.size());
        for (const QString &table : c.tables)
            EXPECT_TRUE(s.table(table)) << table.toStdString();
        for (const QString &qualified : c.constraints)
            EXPECT_TRUE(s.constraint(qualified.section(u'.', 0, 0), qualified.section(u'.', 1)))
                << qualified.toStdString();
        EXPECT_EQ(s.structure.UnknownCount(), 0);
    }
}

TEST(BatchForms, CommaAfterTheLastItemOfATable)
{
    ParsedScript s(QStringLiteral("CREATE TABLE a (\r\n x int NOT NULL,\r\n y int CONSTRAINT DF_a_y DEFAULT (0),\r\n"
                                  " CONSTRAINT CK_a CHECK (x > 0),\r\n) ON [PRIMARY];\r\nGO\r\n"
                                  "CREATE TABLE b (x int,\r\n)\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    ASSERT_TRUE(s.table("a"));
    EXPECT_EQ(s.table("a")->FieldCount(), 2);
    EXPECT_EQ(s.table("a")->FileGroup, QStringLiteral("PRIMARY"));
    EXPECT_TRUE(s.constraint("a", "CK_a"));
    EXPECT_EQ(s.column("a", "y").DefaultName, QStringLiteral("DF_a_y"));
    ASSERT_TRUE(s.table("b"));
    EXPECT_EQ(s.table("b")->FieldCount(), 1);

    // An empty list is still reported.
    ParsedScript empty(QStringLiteral("CREATE TABLE c ()\r\nGO\r\n"));
    EXPECT_EQ(empty.bare, QStringList{ErrorText(QStringLiteral("UNEXPECTED PARSING CONDITION - FIELD NAMED \")\""))});
}
