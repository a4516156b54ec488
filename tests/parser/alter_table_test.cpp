// ALTER TABLE: added constraints and defaults, dropped constraints, constraint checking.

#include "table_parse_support.h"

using namespace kestrum;
using namespace kestrum::test;

namespace {

const QString kTable = QStringLiteral("CREATE TABLE [dbo].[t] (a int NOT NULL, b int NULL, c int)\r\nGO\r\n");

} // namespace

TEST(AlterTable, NamedDefaultBecomesTheColumnDefault)
{
    ParsedScript s(kTable + QStringLiteral("ALTER TABLE t ADD CONSTRAINT DF_t_a DEFAULT (1) FOR a\r\nGO\r\n"
                                           "ALTER TABLE [dbo].[t] ADD  CONSTRAINT [DF_t_b]  DEFAULT ((0)) FOR [b]\r\nGO\r\n"
                                           "ALTER TABLE t ADD DEFAULT 5 FOR c\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    const TQFSQLField &a = s.column("t", "a");
    EXPECT_EQ(a.DefaultValue(), QStringLiteral("1"));
    EXPECT_EQ(a.DefaultName(), QStringLiteral("DF_t_a"));
    EXPECT_FALSE(a.IsDefaultSystemNamed);
    EXPECT_FALSE(a.IsInlineDefault);
    EXPECT_EQ(s.column("t", "b").DefaultValue(), QStringLiteral("0"));
    EXPECT_EQ(s.column("t", "b").DefaultName(), QStringLiteral("DF_t_b"));
    const TQFSQLField &c = s.column("t", "c");
    EXPECT_EQ(c.DefaultValue(), QStringLiteral("5"));
    EXPECT_TRUE(c.DefaultName().isEmpty());
    EXPECT_TRUE(c.IsDefaultSystemNamed);
    // Defaults are column properties, not constraints.
    EXPECT_TRUE(s.constraintNames("t").isEmpty());
}

// What SQL Server's own scripting writes after every foreign key.
TEST(AlterTable, SsmsForeignKeyAndCheckConstraint)
{
    ParsedScript s(kTable + QStringLiteral("CREATE TABLE u (id int NOT NULL PRIMARY KEY)\r\nGO\r\n"
                                           "ALTER TABLE [dbo].[t]  WITH CHECK ADD  CONSTRAINT [FK_t_u] FOREIGN KEY([a])\r\n"
                                           "REFERENCES [dbo].[u] ([id])\r\nON DELETE CASCADE\r\nGO\r\n"
                                           "ALTER TABLE [dbo].[t] CHECK CONSTRAINT [FK_t_u]\r\nGO\r\n"
                                           "ALTER TABLE [dbo].[t]  WITH NOCHECK ADD  CONSTRAINT [CK_t] CHECK  (([b]>(0)))\r\nGO\r\n"
                                           "ALTER TABLE [dbo].[t] SET (LOCK_ESCALATION = TABLE)\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    EXPECT_FALSE(s.disabledConstraints);
    TDBConstraint *fk = s.constraint("t", "FK_t_u");
    ASSERT_TRUE(fk);
    EXPECT_EQ(fk->OnDelete(), TReferentialAction::raCascade);
    EXPECT_EQ(fk->ReferencedColumns(), QStringList{QStringLiteral("id")});
    ASSERT_TRUE(s.constraint("t", "CK_t"));
    EXPECT_EQ(s.constraint("t", "CK_t")->CheckText(), QStringLiteral("([b]>(0))"));

    // Every ALTER TABLE is appended to the statement that created the table.
    TScriptOperation *create = s.structure.OperationAt(0);
    ASSERT_EQ(create->Object, s.table("t"));
    const QString supplement = create->SupplementaryText.Get();
    EXPECT_TRUE(supplement.startsWith(QStringLiteral("ALTER TABLE [dbo].[t]  WITH CHECK ADD"))) << supplement.toStdString();
    EXPECT_TRUE(supplement.contains(QStringLiteral("ALTER TABLE [dbo].[t] CHECK CONSTRAINT [FK_t_u]")));
    EXPECT_TRUE(supplement.contains(QStringLiteral("SET (LOCK_ESCALATION = TABLE)")));
    EXPECT_FALSE(supplement.contains(QStringLiteral("GO")));
}

TEST(AlterTable, AddedKeysAndLists)
{
    ParsedScript s(kTable + QStringLiteral("ALTER TABLE t ADD PRIMARY KEY (a)\r\nGO\r\n"
                                           "ALTER TABLE t ADD CONSTRAINT UQ_b UNIQUE (b), CONSTRAINT CK_c CHECK (c > 0);\r\nGO\r\n"
                                           "ALTER TABLE t ADD FOREIGN KEY (c) REFERENCES t (a)\r\nGO\r\n"
                                           "ALTER TABLE t ADD CONSTRAINT CK_2 CHECK (c < 9), CHECK (c <> 5)\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    EXPECT_EQ(s.constraintNames("t"),
              (QStringList{QStringLiteral("PK_U_t_a"), QStringLiteral("UQ_b"), QStringLiteral("CK_c"),
                           QStringLiteral("FK_U_t_t_c"), QStringLiteral("CK_2"), QStringLiteral("CK_U_t_")}));
    EXPECT_TRUE(s.column("t", "a").IsKey);
    EXPECT_TRUE(s.constraint("t", "PK_U_t_a")->IsClustered);
}

TEST(AlterTable, NocheckWarnsAndSetsTheFlag)
{
    ParsedScript all(kTable + QStringLiteral("ALTER TABLE t NOCHECK CONSTRAINT ALL\r\nGO\r\n"));
    EXPECT_TRUE(all.disabledConstraints);
    EXPECT_EQ(all.bare,
              QStringList{WarningText(QStringLiteral("Disabled constraint(s) encountered: ALL constraints (table \"t\")"))});
    EXPECT_TRUE(all.structure.OperationAt(0)->SupplementaryText.Get().endsWith(QStringLiteral("NOCHECK CONSTRAINT ALL")));

    ParsedScript list(kTable + QStringLiteral("ALTER TABLE [dbo].[t] NOCHECK CONSTRAINT [FK_a], FK_b\r\nGO\r\n"));
    EXPECT_EQ(list.bare,
              QStringList{WarningText(QStringLiteral("Disabled constraint(s) encountered: FK_a, FK_b (table \"t\")"))});

    TDBSQLParserOptions quiet;
    quiet.DisabledConstraintsWarnings = false;
    ParsedScript silent(kTable + QStringLiteral("ALTER TABLE t NOCHECK CONSTRAINT ALL\r\nGO\r\n"), quiet);
    EXPECT_TRUE(silent.disabledConstraints);
    EXPECT_TRUE(silent.messages.isEmpty());
}

TEST(AlterTable, Messages)
{
    ParsedScript s(QStringLiteral("ALTER TABLE t ADD CONSTRAINT PK PRIMARY KEY (a)\r\nGO\r\n"
                                  "ALTER TABLE t ADD DEFAULT 1 FOR a\r\nGO\r\n") +
                   kTable +
                   QStringLiteral("ALTER TABLE t ADD DEFAULT 1 FOR nosuch\r\nGO\r\n"
                                  "ALTER TABLE t ADD DEFAULT 1 a\r\nGO\r\n"
                                  "ALTER TABLE t ADD d int NULL\r\nGO\r\n"
                                  "ALTER TABLE t DROP COLUMN c\r\nGO\r\n"
                                  "ALTER TABLE t NOCHECK FK_x\r\nGO\r\n"
                                  "ALTER TABLE t WITH MAYBE ADD CHECK (a > 0)\r\nGO\r\n"
                                  "ALTER TABLE t ENABLE TRIGGER ALL\r\nGO\r\n"
                                  "ALTER TABLE t ADD CONSTRAINT UQ UNIQUE (a) NONSENSE\r\nGO\r\n"));
    const QStringList expected = {
        ErrorText(QStringLiteral("ALTER TABLE t APPEARED BEFORE CREATE TABLE")),
        WarningText(QStringLiteral("\"ALTER t ADD DEFAULT ... FOR ...\" found before \"CREATE TABLE t\", field default will be ignored!")),
        WarningText(QStringLiteral("\"ALTER t ADD DEFAULT ... FOR nosuch\"  - cannot find field in table, default will be ignored!")),
        ErrorText(QStringLiteral("ALTER TABLE ... ADD DEFAULT ... \"FOR\" expected, \"a\" found instead")),
        ErrorText(QStringLiteral("ALTER TABLE ... ADD CHECK/NOCHECK \"CONSTRAINT\" EXPECTED, BUT \"FK_x\" FOUND INSTEAD.")),
        ErrorText(QStringLiteral("ALTER TABLE ... WITH \"CHECK\"/\"NOCHECK\" EXPECTED,  \"MAYBE\" FOUND INSTEAD")),
        ErrorText(QStringLiteral("\"GO\" OR \",\" EXPECTED IN ALTER TABLE STATEMENT, BUT \"NONSENSE\" FOUND INSTEAD.")),
    };
    EXPECT_EQ(s.bare, expected) << s.messages.join(u'\n').toStdString();
    EXPECT_TRUE(s.constraint("t", "UQ"));
    EXPECT_FALSE(s.constraint("t", "PK"));
    // Columns added and dropped, and triggers switched, are no faults.
    EXPECT_TRUE(s.table("t")->FieldByName(QStringLiteral("d")));
    EXPECT_FALSE(s.table("t")->FieldByName(QStringLiteral("c")));
}

// A default for a column the table does not have is left out; the script reads on.
TEST(AlterTable, FailedDefaultConstraintIsDropped)
{
    ParsedScript s(kTable + QStringLiteral("ALTER TABLE t ADD CONSTRAINT DF_x DEFAULT (1) FOR nosuch\r\nGO\r\n"
                                           "ALTER TABLE t ADD CONSTRAINT DF_a DEFAULT (2) FOR a\r\nGO\r\n"
                                           "CREATE TABLE u (x int)\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    EXPECT_EQ(s.column("t", "a").DefaultValue(), QStringLiteral("2"));
    EXPECT_TRUE(s.table("u"));
}
