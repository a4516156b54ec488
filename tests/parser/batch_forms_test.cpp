// Forms that real creation scripts use and that must read without a message: several
// statements in one batch, a comma after the last item of a table, the index and table forms of
// later servers, and statements the model has no object for.

#include "table_parse_support.h"

#include "model/other_objects.h"

using namespace kestrum;
using namespace kestrum::test;

namespace {

// One script and what the structure must hold after it. The tables are a complete set, as their
// number is compared too, while the constraints are a minimum: others may exist.
struct BatchCase
{
    const char *title;
    const char *sql;
    // Tables the structure holds afterwards, by bare name, with their constraint names.
    QStringList tables;
    // Written as table.constraint, for example b.FK_b. The unnamed primary key of a in the foreign
    // key case is not listed.
    QStringList constraints;
};

} // namespace

// A statement whose reader knows its end leaves the next statement of the batch to the
// statement loop, which reads it as it would after GO.
TEST(BatchForms, StatementsAfterACompleteStatementAreReadWithoutAMessage)
{
    // The cases differ in how the first statement ends: by a closing parenthesis, a semicolon, or
    // simply the next keyword. After REFERENCES a (x) further clauses could follow, so the reader
    // has to see that ALTER is none of them and leave it for the loop. Insert is in mixed case
    // because keywords must be recognised in any case.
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
        {"table property then DECLARE and CREATE TABLE",
         "CREATE TABLE a (x int)\r\nEXEC sp_addextendedproperty N'MS_Description', N'A', N'SCHEMA', N'dbo', "
         "N'TABLE', N'a'\r\nDECLARE @n int\r\nCREATE TABLE b (y int)\r\nGO\r\n",
         {"a", "b"},
         {}},
    };
    for (const BatchCase &c : cases) {
        SCOPED_TRACE(c.title);
        ParsedScript s(QString::fromUtf8(c.sql));
        EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
        EXPECT_EQ(s.structure.Tables.Count(), c.tables.size());
        for (const QString &table : c.tables)
            EXPECT_TRUE(s.table(table)) << table.toStdString();
        // Splits at the first dot, so b.FK_b gives the table b and the constraint FK_b.
        for (const QString &qualified : c.constraints)
            EXPECT_TRUE(s.constraint(qualified.section(u'.', 0, 0), qualified.section(u'.', 1)))
                << qualified.toStdString();
        // INSERT, SET and DECLARE add nothing to the tables, but they must be recognised and not
        // be counted as unknown.
        EXPECT_EQ(s.structure.UnknownCount(), 0);
    }
}

TEST(BatchForms, CommaAfterTheLastItemOfATable)
{
    // The extra comma follows a constraint in the first table and a column in the second, so both
    // kinds of item can lead to the closing parenthesis.
    ParsedScript s(QStringLiteral("CREATE TABLE a (\r\n x int NOT NULL,\r\n y int CONSTRAINT DF_a_y DEFAULT (0),\r\n"
                                  " CONSTRAINT CK_a CHECK (x > 0),\r\n) ON [PRIMARY];\r\nGO\r\n"
                                  "CREATE TABLE b (x int,\r\n)\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    ASSERT_TRUE(s.table("a"));
    // The comma must not create a third column. What stands behind the parenthesis is still read,
    // as the file group shows.
    EXPECT_EQ(s.table("a")->FieldCount(), 2);
    EXPECT_EQ(s.table("a")->FileGroup, QStringLiteral("PRIMARY"));
    EXPECT_TRUE(s.constraint("a", "CK_a"));
    EXPECT_EQ(s.column("a", "y").DefaultName(), QStringLiteral("DF_a_y"));
    ASSERT_TRUE(s.table("b"));
    EXPECT_EQ(s.table("b")->FieldCount(), 1);

    // An empty list is still reported.
    ParsedScript empty(QStringLiteral("CREATE TABLE c ()\r\nGO\r\n"));
    // Without a preceding item the closing parenthesis is taken for a column name, which is what
    // the message quotes. Accepting the extra comma must not make the empty list valid.
    EXPECT_EQ(empty.bare, QStringList{ErrorText(QStringLiteral("UNEXPECTED PARSING CONDITION - FIELD NAMED \")\""))});
}

// Valid statements the model has no object for are read without a message, and the statements
// after them in the batch are still read; schema objects the model lacks are listed as
// unsupported with their name.
TEST(BatchForms, UnmodelledStatements)
{
    // For a statement that leaves no entry behind, unsupported is 0 and description is null;
    // otherwise one entry is expected with that exact description.
    struct Case
    {
        const char *sql;
        int unsupported;
        const char *description;
    };
    // Descriptions carry a schema even where the script gives none: pf is listed as dbo.pf. The
    // semicolon cases place a second statement behind the one without a model object.
    const Case cases[] = {
        {"CREATE DATABASE x ON PRIMARY (NAME = x, FILENAME = 'x.mdf')", 0, nullptr},
        {"CREATE STATISTICS [Stat_a] ON [dbo].[t]([a], [b])", 0, nullptr},
        {"CREATE STATISTICS s ON t (a) WITH FULLSCAN; CREATE TABLE u (b int)", 0, nullptr},
        {"ALTER DATABASE [x] SET OFFLINE WITH ROLLBACK IMMEDIATE;\r\nALTER DATABASE [x] SET ONLINE;", 0, nullptr},
        {"ALTER DATABASE $(DatabaseName)\r\nSET RECOVERY SIMPLE, ANSI_NULLS ON", 0, nullptr},
        {"ALTER DATABASE CURRENT SET MEMORY_OPTIMIZED_ELEVATE_TO_SNAPSHOT = ON;", 0, nullptr},
        {"ALTER INDEX [PK_t] ON [dbo].[t] REBUILD PARTITION = ALL WITH (DATA_COMPRESSION = PAGE)", 0, nullptr},
        {"ALTER XML SCHEMA COLLECTION [dbo].[c] ADD N'<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"/>'", 0,
         nullptr},
        {"CREATE SEQUENCE dbo.Numbers AS int START WITH 1", 1, "Create Sequence: dbo.Numbers"},
        {"CREATE PARTITION FUNCTION pf (int) AS RANGE LEFT FOR VALUES (1, 10)", 1, "Create Partition Function: dbo.pf"},
        {"CREATE SYNONYM dbo.s FOR dbo.t", 1, "Create Synonym: dbo.s"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        // The table t comes first so that the statements have something to refer to, and z follows
        // in a batch of its own: if the reader ran past the GO, z would be missing.
        ParsedScript s(QStringLiteral("CREATE TABLE t (a int, b int)\r\nGO\r\n") + QString::fromUtf8(c.sql) +
                       QStringLiteral("\r\nGO\r\nCREATE TABLE z (a int)\r\nGO\r\n"));
        EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
        EXPECT_TRUE(s.table("z"));
        EXPECT_EQ(s.structure.UnknownCount(), 0);
        // Has to be an ASSERT, since At(0) below needs the entry to exist.
        ASSERT_EQ(s.structure.UnsupportedObjects.Count(), c.unsupported);
        if (c.description) {
            EXPECT_EQ(s.structure.UnsupportedObjects.At(0)->Description, QString::fromUtf8(c.description));
        }
    }
    // A statement after a ';' in the same batch is read.
    ParsedScript after(QStringLiteral("CREATE STATISTICS s ON t (a); CREATE TABLE u (b int)\r\nGO\r\n"
                                      "ALTER DATABASE CURRENT SET RECOVERY FULL; CREATE TABLE v (b int)\r\nGO\r\n"));
    EXPECT_TRUE(after.table("u"));
    EXPECT_TRUE(after.table("v"));
    // A word no CREATE or ALTER statement has is still reported.
    ParsedScript unknown(QStringLiteral("CREATE FOO x\r\nGO\r\nALTER BAR x\r\nGO\r\n"));
    // One message for each of the two statements, so the error in CREATE FOO does not swallow the
    // batch with ALTER BAR.
    EXPECT_EQ(unknown.messages.size(), 2) << unknown.messages.join(u'\n').toStdString();
}

// Columnstore and hash indexes, and the options of memory-optimized tables.
TEST(BatchForms, ColumnstoreAndHashIndexes)
{
    ParsedScript s(QStringLiteral(
        "CREATE TABLE f (a int NOT NULL, b int, c int)\r\nGO\r\n"
        "CREATE CLUSTERED COLUMNSTORE INDEX [CCX_f] ON [dbo].[f] WITH (DROP_EXISTING = OFF) ON [PRIMARY];\r\nGO\r\n"
        "CREATE NONCLUSTERED COLUMNSTORE INDEX ncci ON f (b, c)\r\nGO\r\n"
        "CREATE TABLE [dbo].[m]\r\n(\r\n\t[id] [nvarchar](88) COLLATE Latin1_General_100_BIN2 NOT NULL,\r\n"
        "\t[e] [datetime] NOT NULL DEFAULT (getutcdate()),\r\n"
        "\t[g] int NOT NULL INDEX ix_g HASH WITH (BUCKET_COUNT = 64),\r\n\r\n"
        "INDEX [Index_e] NONCLUSTERED\r\n(\r\n\t[e] ASC\r\n),\r\n"
        "INDEX cci CLUSTERED COLUMNSTORE,\r\n"
        "PRIMARY KEY NONCLUSTERED HASH\r\n(\r\n\t[id]\r\n)WITH ( BUCKET_COUNT = 33554432)\r\n"
        ")WITH ( MEMORY_OPTIMIZED = ON , DURABILITY = SCHEMA_ONLY )\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    TDBConstraint *ccx = s.constraint("f", "CCX_f");
    ASSERT_TRUE(ccx);
    EXPECT_TRUE(ccx->IsColumnStore);
    EXPECT_TRUE(ccx->IsClustered);
    // A clustered columnstore index covers the whole table and is written without a column list,
    // so it has no columns here; ncci names b and c and has 2.
    EXPECT_EQ(ccx->Columns.Count(), 0);
    TDBConstraint *ncci = s.constraint("f", "ncci");
    ASSERT_TRUE(ncci);
    EXPECT_TRUE(ncci->IsColumnStore);
    EXPECT_FALSE(ncci->IsClustered);
    EXPECT_EQ(ncci->Columns.Count(), 2);

    ASSERT_TRUE(s.table("m"));
    // The three INDEX items, one inside the definition of g and two on their own, must not be
    // counted as columns.
    EXPECT_EQ(s.table("m")->FieldCount(), 3);
    // The key has no name in the script, so it is searched by kind instead of through a generated
    // name.
    TDBConstraint *key = nullptr;
    for (const auto &c : s.table("m")->Constraints())
        if (c->Kind == TConstraintKind::ckPrimaryKey)
            key = c.get();
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->IsHash);
    // NONCLUSTERED overrides the clustered default of a primary key.
    EXPECT_FALSE(key->IsClustered);
    // An index written inside a column definition ends up in the table's constraint list, like one
    // written as a separate item.
    ASSERT_TRUE(s.constraint("m", "ix_g"));
    EXPECT_TRUE(s.constraint("m", "ix_g")->IsHash);
    ASSERT_TRUE(s.constraint("m", "cci"));
    EXPECT_TRUE(s.constraint("m", "cci")->IsColumnStore);
    ASSERT_TRUE(s.constraint("m", "Index_e"));
    // Index_e is NONCLUSTERED without HASH and stands between hash indexes, so the mark must not
    // carry over from one item to the next.
    EXPECT_FALSE(s.constraint("m", "Index_e")->IsHash);
}

// The database's default collation comes from the database statements of a setup script; the
// last one that names a collation holds. A collation given by a SQLCMD variable is unknown.
TEST(BatchForms, DatabaseDefaultCollation)
{
    struct Case
    {
        const char *sql;
        const char *collation;
    };
    // The collation may follow the file lists, as in the long CREATE DATABASE, or stand under an
    // IF, and it still counts. With CREATE giving Latin1_General_CI_AS and a later ALTER giving
    // French_CI_AS, the result is French_CI_AS. An ALTER that only sets options leaves the value
    // empty, and so does $(Collation), without a message.
    const Case cases[] = {
        {"CREATE TABLE t (a int)", ""},
        {"CREATE DATABASE Shop COLLATE Latin1_General_CS_AS", "Latin1_General_CS_AS"},
        {"CREATE DATABASE [Shop] CONTAINMENT = NONE ON PRIMARY (NAME = N'Shop', FILENAME = N'/x/Shop.mdf', SIZE = 8192KB)"
         " LOG ON (NAME = N'Shop_log', FILENAME = N'/x/Shop_log.ldf') COLLATE SQL_Latin1_General_CP1_CI_AS"
         " WITH CATALOG_COLLATION = DATABASE_DEFAULT",
         "SQL_Latin1_General_CP1_CI_AS"},
        {"IF DB_ID(N'Shop') IS NULL CREATE DATABASE Shop COLLATE Latin1_General_BIN2; USE Shop; CREATE TABLE t (a int)",
         "Latin1_General_BIN2"},
        {"CREATE DATABASE Shop COLLATE Latin1_General_CI_AS\r\nGO\r\nALTER DATABASE Shop COLLATE French_CI_AS", "French_CI_AS"},
        {"ALTER DATABASE CURRENT COLLATE Latin1_General_100_CI_AS_SC\r\nCREATE TABLE t (a int)", "Latin1_General_100_CI_AS_SC"},
        {"ALTER DATABASE Shop SET RECOVERY SIMPLE", ""},
        {"CREATE DATABASE Shop COLLATE $(Collation)", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        // The closing GO and the table z show that the database statement was read to its end and
        // the next batch was not lost.
        ParsedScript s(QString::fromUtf8(c.sql) + QStringLiteral("\r\nGO\r\nCREATE TABLE z (a int)\r\nGO\r\n"));
        EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
        EXPECT_TRUE(s.table("z"));
        EXPECT_EQ(s.structure.DefaultCollation, QString::fromUtf8(c.collation));
    }
}
