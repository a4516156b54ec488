// The order of the change script: tables in cycles of foreign keys, functions before the views
// that call them, views on views, procedures calling procedures.
#include "transform_support.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

// Turns two script texts into a ready TransformFixture. The fixture takes file names, so the texts
// are first written to a scratch directory that lives as long as this object. An empty text stands
// for a side without objects.
class Scripts
{
public:
    Scripts(const QString &source, const QString &target, TMSSQLVersionCode version = TMSSQLVersionCode::sv2000)
    {
        const QString s = m_dir.write(QStringLiteral("source.sql"), source.toUtf8());
        const QString t = m_dir.write(QStringLiteral("target.sql"), target.toUtf8());
        // Made in the constructor body because both files have to exist first, and because m_dir
        // is declared after fixture and so is initialised after it.
        fixture = std::make_unique<TransformFixture>(s, t, TSQLScripter(version));
    }
    std::unique_ptr<TransformFixture> fixture;

private:
    ScratchDir m_dir;
};

// Ends each statement with its own GO line. T-SQL wants CREATE VIEW, CREATE FUNCTION and CREATE
// PROCEDURE to be alone in their batch, so the statements cannot simply be joined.
QString go(std::initializer_list<const char *> statements)
{
    QString text;
    for (const char *statement : statements)
        text += QString::fromUtf8(statement) + QStringLiteral("\r\nGO\r\n");
    return text;
}

// Position of text in script; fails the test when it is missing.
qsizetype at(const QString &script, const char *text)
{
    const qsizetype position = script.indexOf(QString::fromUtf8(text));
    // EXPECT and not ASSERT, as ASSERT can only be used in functions returning void. The test goes
    // on with -1, which may satisfy a later "less than", but it has already been marked as failed.
    EXPECT_GE(position, 0) << "missing: " << text << "\nin:\n" << script.toStdString();
    return position;
}

} // namespace

TEST(ChangeScriptOrder, TablesInForeignKeyCyclesAreNotLost)
{
    struct Case
    {
        const char *name;
        QString source;
        // The tables the script has to mention, with an owner where the bare name is not enough to
        // tell them apart.
        QStringList tables;
    };
    // The keys are added by ALTER TABLE after the tables, since in a cycle no order of CREATE
    // TABLE has every referenced table ready. In the second case T1 refers to T3, T3 to T2 and T2
    // to T1, while R hangs on the cycle from outside. The third is a cycle of one table if names
    // are matched without case. The fourth is no cycle, but looks like one if the owner is
    // ignored.
    const Case cases[] = {
        {"two tables",
         go({"CREATE TABLE dbo.A (id int NOT NULL PRIMARY KEY, b int NULL)",
             "CREATE TABLE dbo.B (id int NOT NULL PRIMARY KEY, a int NULL)",
             "ALTER TABLE dbo.A ADD CONSTRAINT FK_A_B FOREIGN KEY (b) REFERENCES dbo.B (id)",
             "ALTER TABLE dbo.B ADD CONSTRAINT FK_B_A FOREIGN KEY (a) REFERENCES dbo.A (id)"}),
         {"A", "B"}},
        {"three tables and one referencing a member",
         go({"CREATE TABLE dbo.T1 (id int NOT NULL PRIMARY KEY, t3 int NULL)",
             "CREATE TABLE dbo.T2 (id int NOT NULL PRIMARY KEY, t1 int NULL)",
             "CREATE TABLE dbo.T3 (id int NOT NULL PRIMARY KEY, t2 int NULL)",
             "CREATE TABLE dbo.R (id int NOT NULL PRIMARY KEY, t2 int NULL)",
             "ALTER TABLE dbo.T1 ADD CONSTRAINT FK_T1 FOREIGN KEY (t3) REFERENCES dbo.T3 (id)",
             "ALTER TABLE dbo.T2 ADD CONSTRAINT FK_T2 FOREIGN KEY (t1) REFERENCES dbo.T1 (id)",
             "ALTER TABLE dbo.T3 ADD CONSTRAINT FK_T3 FOREIGN KEY (t2) REFERENCES dbo.T2 (id)",
             "ALTER TABLE dbo.R ADD CONSTRAINT FK_R FOREIGN KEY (t2) REFERENCES dbo.T2 (id)"}),
         {"T1", "T2", "T3", "R"}},
        {"self reference spelt in another case",
         go({"CREATE TABLE dbo.Emp (id int NOT NULL PRIMARY KEY, boss int NULL)",
             "ALTER TABLE dbo.Emp ADD CONSTRAINT FK_Emp FOREIGN KEY (boss) REFERENCES dbo.emp (id)"}),
         {"Emp"}},
        {"same name under two owners",
         go({"CREATE TABLE sales.Orders (id int NOT NULL PRIMARY KEY)",
             "CREATE TABLE dbo.Orders (id int NOT NULL PRIMARY KEY, s int NULL)",
             "ALTER TABLE dbo.Orders ADD CONSTRAINT FK_O FOREIGN KEY (s) REFERENCES sales.Orders (id)"}),
         {"sales.Orders", "dbo.Orders"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New on the source side, and dropped from the target.
        for (bool dropping : {false, true}) {
            // With the texts swapped, the same tables are first all created and then all dropped.
            Scripts scripts(dropping ? QString() : c.source, dropping ? c.source : QString());
            const QString script = scripts.fixture->fullScript();
            for (const QString &table : c.tables) {
                // "sales.Orders" becomes "Orders" and "A" stays "A". The checks accept the name in
                // brackets, after "dbo.", or after a dot and before a space, so they do not depend
                // on how the script quotes it.
                const QString bare = table.section(QLatin1Char('.'), -1);
                EXPECT_TRUE(script.contains(QStringLiteral("[%1]").arg(bare)) ||
                            script.contains(QStringLiteral("dbo.%1").arg(bare)) ||
                            script.contains(QStringLiteral(".%1 ").arg(bare)))
                    << table.toStdString() << (dropping ? " (drop)" : " (create)") << "\n" << script.toStdString();
            }
            // The second case has to give four DROP TABLE statements: fewer means a table was lost
            // in the cycle, more that one was reached twice. The count also tells the two Orders
            // tables apart, whose bare names are the same.
            if (dropping) {
                // Every table of the target is dropped, each once.
                EXPECT_EQ(script.count(QStringLiteral("DROP TABLE")), c.tables.size()) << script.toStdString();
            }
        }
    }
}

TEST(ChangeScriptOrder, DroppedCycleLosesItsClosingForeignKeyFirst)
{
    // SQL Server refuses to drop a table that a foreign key of another table refers to. A and B
    // refer to each other, so neither can go first until one of the keys is gone.
    Scripts scripts(QString(), go({"CREATE TABLE dbo.A (id int NOT NULL PRIMARY KEY, b int NULL)",
                                   "CREATE TABLE dbo.B (id int NOT NULL PRIMARY KEY, a int NULL)",
                                   "ALTER TABLE dbo.A ADD CONSTRAINT FK_A_B FOREIGN KEY (b) REFERENCES dbo.B (id)",
                                   "ALTER TABLE dbo.B ADD CONSTRAINT FK_B_A FOREIGN KEY (a) REFERENCES dbo.A (id)"}));
    const QString script = scripts.fixture->fullScript();
    const qsizetype dropKey = script.indexOf(QStringLiteral("DROP CONSTRAINT"));
    // Has to stop here: a missing DROP CONSTRAINT gives -1, which would pass as lying before DROP
    // TABLE.
    ASSERT_GE(dropKey, 0) << script.toStdString();
    EXPECT_LT(dropKey, script.indexOf(QStringLiteral("DROP TABLE")));
}

TEST(ChangeScriptOrder, FunctionsAndViewsComeBeforeWhatUsesThem)
{
    // The source lists v2 before v1, v1 before f and p1 before p2, each ahead of what it uses, so
    // a script that merely kept the order of the file would fail. T is the same on both sides and
    // gives the view something to select from.
    Scripts scripts(go({"CREATE TABLE dbo.T (a int NULL)",
                        "CREATE VIEW dbo.v2 AS SELECT a FROM dbo.v1",
                        "CREATE VIEW dbo.v1 AS SELECT dbo.f(a) AS a FROM dbo.T",
                        "CREATE FUNCTION dbo.f (@x int) RETURNS int AS BEGIN RETURN @x END",
                        "CREATE PROCEDURE dbo.p1 AS EXEC dbo.p2",
                        "CREATE PROCEDURE dbo.p2 AS SELECT * FROM dbo.v2"}),
                    go({"CREATE TABLE dbo.T (a int NULL)"}));
    const QString script = scripts.fixture->fullScript();
    EXPECT_LT(at(script, "CREATE FUNCTION dbo.f"), at(script, "CREATE VIEW dbo.v1"));
    EXPECT_LT(at(script, "CREATE VIEW dbo.v1"), at(script, "CREATE VIEW dbo.v2"));
    EXPECT_LT(at(script, "CREATE VIEW dbo.v2"), at(script, "CREATE PROCEDURE dbo.p2"));
    EXPECT_LT(at(script, "CREATE PROCEDURE dbo.p2"), at(script, "CREATE PROCEDURE dbo.p1"));
    // The same order for the category node alone.
    const QString views = scripts.fixture->script(scripts.fixture->node(QStringLiteral("FULL SCRIPT\\VIEWS")));
    EXPECT_LT(at(views, "CREATE VIEW dbo.v1"), at(views, "CREATE VIEW dbo.v2"));
}

TEST(ChangeScriptOrder, DependentsAreDroppedFirst)
{
    // Here only the target has f, v1 and v2. As v2 selects from v1 and v1 calls f, the drops have
    // to run in the reverse of the order of creation.
    Scripts scripts(go({"CREATE TABLE dbo.T (a int NULL)"}),
                    go({"CREATE TABLE dbo.T (a int NULL)", "CREATE FUNCTION dbo.f () RETURNS int AS BEGIN RETURN 1 END",
                        "CREATE VIEW dbo.v1 AS SELECT dbo.f() AS a", "CREATE VIEW dbo.v2 AS SELECT a FROM dbo.v1"}));
    const QString script = scripts.fixture->fullScript();
    EXPECT_LT(at(script, "DROP VIEW [dbo].[v2]"), at(script, "DROP VIEW [dbo].[v1]"));
    EXPECT_LT(at(script, "DROP VIEW [dbo].[v1]"), at(script, "DROP FUNCTION [dbo].[f]"));
}

TEST(ChangeScriptOrder, ChangedTypeIsDroppedRightBeforeItIsCreated)
{
    // The types differ only in length, char(2) against char(4). An alias type cannot be altered in
    // place, so the change takes a drop and a new sp_addtype. The whole script is compared, which
    // also shows that nothing comes between the two or after them.
    Scripts scripts(go({"EXEC sp_addtype N'Code', N'char(4)', N'NOT NULL'"}),
                    go({"EXEC sp_addtype N'Code', N'char(2)', N'NOT NULL'"}));
    const QString script = scripts.fixture->fullScript();
    EXPECT_EQ(script.toStdString(),
              "EXEC SP_DROPTYPE 'Code'\r\nGO\r\nEXEC SP_ADDTYPE 'Code', 'char(4)', 'NOT NULL'\r\nGO\r\n");
}

TEST(ChangeScriptOrder, UnresolvedViewReferenceIsReported)
{
    Scripts scripts(go({"CREATE VIEW dbo.v AS SELECT a FROM dbo.Missing"}), QString());
    // Called for the warnings; the script itself is not looked at.
    scripts.fixture->fullScript();
    // Has to stop on a wrong count, since first() needs a list that is not empty.
    ASSERT_EQ(scripts.fixture->warnings.size(), 1);
    EXPECT_TRUE(scripts.fixture->warnings.first().contains(QStringLiteral("dbo.Missing")));
}

TEST(ChangeScriptQuoting, SixFiveQuotesWithDoubleQuotes)
{
    // Square brackets came with SQL Server 7.0, so for 6.5 the name has to stand in double quotes.
    // In both styles the closing character is doubled inside the name: odd"name is written
    // "odd""name", and odd]name is written [odd]]name].
    Scripts scripts(QString(), go({"CREATE PROCEDURE \"odd\"\"name\" AS SELECT 1"}), TMSSQLVersionCode::sv65);
    EXPECT_EQ(scripts.fixture->fullScript().toStdString(), "DROP PROCEDURE \"odd\"\"name\"\r\nGO\r\n");
    Scripts later(QString(), go({"CREATE PROCEDURE [odd]]name] AS SELECT 1"}), TMSSQLVersionCode::sv70);
    EXPECT_EQ(later.fixture->fullScript().toStdString(), "DROP PROCEDURE [odd]]name]\r\nGO\r\n");
}
