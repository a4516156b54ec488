// Constraints written in CREATE TABLE: inline and table-level, named and unnamed.

#include "table_parse_support.h"

#include "model/with_options.h"

using namespace kestrum;
using namespace kestrum::test;

namespace {

QString tableWith(const QString &body)
{
    return QStringLiteral("CREATE TABLE t (\r\n%1\r\n)\r\nGO\r\n").arg(body);
}

} // namespace

TEST(TableConstraints, InlineForeignKeyWithAction)
{
    ParsedScript s(tableWith(QStringLiteral("g int CONSTRAINT FK_g REFERENCES dbo.u(id) ON DELETE CASCADE NOT NULL")));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    TDBConstraint *fk = s.constraint("t", "FK_g");
    ASSERT_TRUE(fk);
    EXPECT_EQ(fk->Kind, TConstraintKind::ckForeignKey);
    EXPECT_FALSE(fk->IsUnnamed);
    ASSERT_EQ(fk->Columns.Count(), 1);
    EXPECT_EQ(fk->Columns.NameAt(0), QStringLiteral("g"));
    ASSERT_TRUE(fk->ReferencedTable());
    EXPECT_EQ(fk->ReferencedTable()->Name, QStringLiteral("u"));
    EXPECT_EQ(fk->ReferencedTable()->Owner, QStringLiteral("dbo"));
    EXPECT_EQ(fk->ReferencedColumns(), QStringList{QStringLiteral("id")});
    EXPECT_EQ(fk->OnDelete(), TReferentialAction::raCascade);
    EXPECT_EQ(fk->OnUpdate(), TReferentialAction::raNone);
    EXPECT_EQ(s.column("t", "g").Nullability, TNullability::NotNull);
}

// An inline PRIMARY KEY is a real key constraint, whatever the order of the attributes.
TEST(TableConstraints, InlinePrimaryKeyMakesAConstraint)
{
    struct Case
    {
        const char *column;
        const char *name;
        bool clustered;
    };
    const Case cases[] = {
        {"Id int PRIMARY KEY", "PK_U_t_Id", true},
        {"Id int NOT NULL PRIMARY KEY CLUSTERED", "PK_U_t_Id", true},
        {"Id int PRIMARY KEY NONCLUSTERED IDENTITY(1,1)", "PK_U_t_Id", false},
        {"Id int IDENTITY(1,1) CONSTRAINT [PK_t] PRIMARY KEY NOT NULL", "PK_t", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        ParsedScript s(tableWith(QString::fromUtf8(c.column) + QStringLiteral(", b int")));
        EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
        EXPECT_EQ(s.constraintNames("t"), QStringList{QString::fromUtf8(c.name)});
        TDBConstraint *pk = s.constraint("t", QString::fromUtf8(c.name));
        ASSERT_TRUE(pk);
        EXPECT_EQ(pk->Kind, TConstraintKind::ckPrimaryKey);
        EXPECT_EQ(pk->IsClustered, c.clustered);
        EXPECT_EQ(pk->IsUnnamed, QByteArray(c.name).startsWith("PK_U_"));
        ASSERT_EQ(pk->Columns.Count(), 1);
        EXPECT_EQ(pk->Columns.NameAt(0), QStringLiteral("Id"));
        EXPECT_TRUE(s.column("t", "Id").IsInlinePrimaryKey);
        EXPECT_TRUE(s.column("t", "Id").IsKey);
        EXPECT_FALSE(s.column("t", "b").IsKey);
    }
}

TEST(TableConstraints, UnnamedUniqueIsNonclusteredPrimaryKeyClustered)
{
    ParsedScript s(tableWith(QStringLiteral("x int, y int, PRIMARY KEY (y), UNIQUE (x), UNIQUE CLUSTERED (x, y)")));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    TDBConstraint *uc = s.constraint("t", "UC_U_t_x");
    ASSERT_TRUE(uc);
    EXPECT_TRUE(uc->IsUnnamed);
    EXPECT_EQ(uc->Kind, TConstraintKind::ckUnique);
    EXPECT_FALSE(uc->IsClustered);
    ASSERT_TRUE(s.constraint("t", "UC_U_t_"));
    EXPECT_TRUE(s.constraint("t", "UC_U_t_")->IsClustered);
    ASSERT_TRUE(s.constraint("t", "PK_U_t_y"));
    EXPECT_TRUE(s.constraint("t", "PK_U_t_y")->IsClustered);
}

// Unnamed constraints that get the same generated name stay apart; a name the script writes
// twice keeps the first definition and says so.
TEST(TableConstraints, SameGeneratedNameIsNumbered)
{
    ParsedScript s(tableWith(QStringLiteral("a int, b int, c int,\r\n"
                                            "CHECK (a > 0), CHECK (b > 0), CHECK (c > 0),\r\n"
                                            "UNIQUE (a, b), UNIQUE (b, c)")));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    EXPECT_EQ(s.constraintNames("t"),
              (QStringList{QStringLiteral("CK_U_t_"), QStringLiteral("CK_U_t__2"), QStringLiteral("CK_U_t__3"),
                           QStringLiteral("UC_U_t_"), QStringLiteral("UC_U_t__2")}));
    EXPECT_EQ(s.constraint("t", "CK_U_t__2")->CheckText(), QStringLiteral("b > 0"));
    EXPECT_EQ(s.constraint("t", "UC_U_t__2")->Columns.NameAt(0), QStringLiteral("b"));

    ParsedScript named(tableWith(QStringLiteral("a int, CONSTRAINT CK_a CHECK (a > 0),\r\nCONSTRAINT ck_A CHECK (a < 9)")));
    EXPECT_EQ(named.constraintNames("t"), QStringList{QStringLiteral("CK_a")});
    EXPECT_EQ(named.constraint("t", "CK_a")->CheckText(), QStringLiteral("a > 0"));
    ASSERT_EQ(named.messages.size(), 1);
    EXPECT_TRUE(named.messages.at(0).startsWith(QStringLiteral("Parse Warning: \"CONSTRAINT \"ck_A\" DEFINED MORE THAN ONCE")))
        << named.messages.at(0).toStdString();
}

TEST(TableConstraints, CheckTextJoinsTokensWithOneBlank)
{
    struct Case
    {
        const char *check;
        const char *text;
        bool forReplication;
    };
    const Case cases[] = {
        {"CHECK ([x]   >   0)", "[x] > 0", true},
        {"CHECK (([x]>(0)))", "([x]>(0))", true},
        {"CHECK NOT FOR REPLICATION ([x] <> 1)", "[x] <> 1", false},
        {"CHECK ([s] IN ('a  b', 'c)'))", "[s] IN ('a  b', 'c)')", true},
        {"CHECK ([x] > 0 -- positive\r\n AND [x] < 10)", "[x] > 0 AND [x] < 10", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.check);
        ParsedScript s(tableWith(QStringLiteral("x int, s char(3), CONSTRAINT CK ") + QString::fromUtf8(c.check)));
        EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
        TDBConstraint *check = s.constraint("t", "CK");
        ASSERT_TRUE(check);
        EXPECT_EQ(check->Kind, TConstraintKind::ckCheck);
        EXPECT_EQ(check->CheckText(), QString::fromUtf8(c.text));
        EXPECT_EQ(check->ForReplication, c.forReplication);
    }
}

TEST(TableConstraints, InlineCheckAndUnique)
{
    ParsedScript s(tableWith(QStringLiteral("q int NOT NULL CHECK (q > 0) UNIQUE, r int CONSTRAINT UQ_r UNIQUE CLUSTERED")));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    EXPECT_EQ(s.constraintNames("t"),
              (QStringList{QStringLiteral("CK_U_t_q"), QStringLiteral("UC_U_t_q"), QStringLiteral("UQ_r")}));
    EXPECT_EQ(s.constraint("t", "CK_U_t_q")->CheckText(), QStringLiteral("q > 0"));
    EXPECT_TRUE(s.constraint("t", "UQ_r")->IsClustered);
    EXPECT_EQ(s.constraint("t", "UQ_r")->Columns.NameAt(0), QStringLiteral("r"));
}

TEST(TableConstraints, TableLevelForeignKeyWithActions)
{
    ParsedScript s(tableWith(QStringLiteral(
        "a int, b int,\r\n"
        "FOREIGN KEY (a, b) REFERENCES [dbo].[u] ([x], [y]) ON DELETE SET NULL ON UPDATE NO ACTION NOT FOR REPLICATION,\r\n"
        "CONSTRAINT FK_b FOREIGN KEY (b) REFERENCES v ON UPDATE SET DEFAULT")));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    TDBConstraint *fk = s.constraint("t", "FK_U_t_u_");
    ASSERT_TRUE(fk);
    EXPECT_EQ(fk->Columns.Count(), 2);
    EXPECT_EQ(fk->ReferencedColumns(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(fk->OnDelete(), TReferentialAction::raSetNull);
    EXPECT_EQ(fk->OnUpdate(), TReferentialAction::raNone);
    EXPECT_FALSE(fk->ForReplication);
    TDBConstraint *named = s.constraint("t", "FK_b");
    ASSERT_TRUE(named);
    EXPECT_TRUE(named->ReferencedColumns().isEmpty());
    EXPECT_EQ(named->OnUpdate(), TReferentialAction::raSetDefault);
}

TEST(TableConstraints, ConstraintMessages)
{
    const QString tail = QStringLiteral("FOREIGN KEY ... REFERENCES <name> (<field>...<field>) ");
    ParsedScript s(QStringLiteral(
        "CREATE TABLE a (x int, CONSTRAINT k PRIMARY (x))\r\nGO\r\n"
        "CREATE TABLE b (x int, CONSTRAINT k FOO (x))\r\nGO\r\n"
        "CREATE TABLE c (x int, FOREIGN KEY (x) REFERENCES u (id) ON INSERT CASCADE)\r\nGO\r\n"
        "CREATE TABLE d (x int, FOREIGN KEY (x) REFERENCES u (id) ON DELETE SET MAYBE)\r\nGO\r\n"
        "CREATE TABLE e (x int, FOREIGN KEY (x) REFERENCES u (id) ON DELETE RESTRICT)\r\nGO\r\n"
        "CREATE TABLE f (x int, FOREIGN KEY (x y) REFERENCES u (id))\r\nGO\r\n"
        "CREATE TABLE g (x int, FOREIGN KEY (x) u (id))\r\nGO\r\n"
        "CREATE TABLE h (x int, CHECK x > 0)\r\nGO\r\n"
        "CREATE TABLE i (x int, DEFAULT 0 FOR x)\r\nGO\r\n"
        "CREATE TABLE j (x int, REFERENCES u (id))\r\nGO\r\n"));
    const QStringList expected = {
        QStringLiteral("CONSTRAINT <name> PRIMARY/FOREIGN \"KEY\" EXPECTED, BUT \"(\" FOUND INSTEAD."),
        QStringLiteral("CONSTRAINT <name> \"PRIMARY KEY/FOREIGN KEY/UNIQUE/CHECK\" EXPECTED, BUT \"FOO\" FOUND INSTEAD."),
        tail + QStringLiteral("ON \"DELETE\" OR \"UPDATE\" EXPECTED, \"INSERT\" FOUND INSTEAD - IGNORED."),
        tail + QStringLiteral("ON ... SET \"NULL\" OR \"DEFAULT\" EXPECTED, \"MAYBE\" FOUND INSTEAD - TREATED LIKE NO CASCADE ACTION."),
        tail + QStringLiteral("ON ... \"CASCADE\", \"NO ACTION\", \"SET NULL\" OR \"SET DEFAULT\" EXPECTED, \"RESTRICT\" FOUND INSTEAD - IGNORED."),
        QStringLiteral("Either \")\" or \",\" expected, but \"y\" found instead in field definition clause of foreign key "
                       "constraint definition"),
        QStringLiteral("FOREIGN KEY ... \"REFERENCES\" EXPECTED "),
        QStringLiteral("CONSTRAINT ... CHECK \"(\" EXPECTED, \"x\" FOUND INSTEAD"),
        QStringLiteral("DEFAULT CONSTRAINTS NOT SUPPORTED HERE"),
        QStringLiteral("\"REFERENCES\" FOUND WITHOUT PRECEDING \"FOREIGN KEY\" KEYWORDS"),
    };
    for (const QString &text : expected)
        EXPECT_TRUE(s.logged(QLatin1Char('"') + text + QLatin1Char('"'))) << text.toStdString() << "\n"
                                                                           << s.messages.join(u'\n').toStdString();
    // Every table is still made.
    for (const char *name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"})
        EXPECT_TRUE(s.table(QString::fromLatin1(name))) << name;
}

TEST(TableConstraints, KeyOptionsOldAndNewSyntax)
{
    ParsedScript s(tableWith(QStringLiteral(
        "a int NOT NULL, b int NOT NULL,\r\n"
        "CONSTRAINT PK PRIMARY KEY NONCLUSTERED (a DESC) WITH PAD_INDEX, FILLFACTOR = 80 ON [IDX],\r\n"
        "CONSTRAINT UQ UNIQUE (b) WITH (IGNORE_DUP_KEY = ON, SORT_IN_TEMP_DB = ON, MAXDOP = 2)")));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    TDBConstraint *pk = s.constraint("t", "PK");
    ASSERT_TRUE(pk);
    EXPECT_FALSE(pk->IsClustered);
    EXPECT_EQ(pk->Columns.OrderAt(0), TSortOrder::Desc);
    EXPECT_TRUE(pk->Options().Has(TQFSQLWithOption::woPadIndex));
    EXPECT_TRUE(pk->Options().ValueOf(TQFSQLWithOption::woPadIndex).isEmpty());
    EXPECT_EQ(pk->Options().ValueOf(TQFSQLWithOption::woFillFactor), QStringLiteral("80"));
    EXPECT_EQ(pk->FileGroup, QStringLiteral("IDX"));
    TDBConstraint *uq = s.constraint("t", "UQ");
    ASSERT_TRUE(uq);
    EXPECT_EQ(uq->Options().ValueOf(TQFSQLWithOption::woIgnoreDupKey), QStringLiteral("ON"));
    EXPECT_EQ(uq->Options().ValueOf(TQFSQLWithOption::woSortInTempDB), QStringLiteral("ON"));
    EXPECT_EQ(uq->Options().ValueOf(TQFSQLWithOption::woMaxDop), QStringLiteral("2"));

    ParsedScript bad(tableWith(QStringLiteral("a int, CONSTRAINT PK PRIMARY KEY (a) WITH FILLFACTOR")));
    EXPECT_TRUE(bad.logged(QStringLiteral("\"WITH FILLFACTOR \"= <value>\" EXPECTED, BUT \")\" FOUND INSTEAD.\"")))
        << bad.messages.join(u'\n').toStdString();
}
