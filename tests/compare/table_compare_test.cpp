/*
 * Checks the status and the sub-item records that CompareTables yields for tables parsed from
 * small CREATE TABLE scripts. Tests that need only two scripts and some options go through
 * CompareTableScripts, which also gathers reported problems. Tests that add an index by hand, or
 * compare against no target at all, parse with TableScript and call CompareTables directly. The
 * parsed script owns its tables, so it has to stay alive for as long as a table reference or
 * pointer is in use.
 */
#include "compare/table_compare.h"

#include "compare/constraint_compare.h"
#include "model/sql_index.h"
#include "table_script_support.h"

namespace kestrum {
namespace {

using S = TItemEqualStatus;
using test::Record;
using test::TableScript;

struct TableOutcome
{
    S status = S::Different;
    TCompareSubItems items;
    bool error = false;
    QString errorText;
};

// Parses both scripts afresh, so repeated calls with the same text share no state. A name that a
// script lacks fails the test inside TableScript::table, which then hands back an empty table, so
// the comparison below always has two tables to work on.
TableOutcome CompareTableScripts(const QString &source, const QString &target, const TAppOptions &options = {},
                                 const QString &sourceName = QStringLiteral("T"),
                                 const QString &targetName = QStringLiteral("T"))
{
    TableScript a(source);
    TableScript b(target);
    TableOutcome outcome;
    TCompareProblems problems;
    QString description;
    // The context ties the options to the local problem list, which is how errors met during the
    // comparison come back without ending it. The false argument says which side a lone table
    // belongs to; TableOnOneSideOnly shows its effect.
    outcome.status = CompareTables(a.table(sourceName), &b.table(targetName), false,
                                   TCompareContext(options, problems), outcome.items, description);
    // Any entry counts as an error. Entries are joined with line feeds, so a test that matches
    // errorText against a single line also proves that nothing else was reported.
    outcome.error = !problems.isEmpty();
    outcome.errorText = problems.join(QLatin1Char('\n'));
    return outcome;
}

QString Sql(const char *text)
{
    return QString::fromUtf8(text);
}

// Each row gives one pair of tables and the status that must win when columns and constraints are
// combined. The graver difference decides: char(5) against nchar(5) alone gives
// SubItemsUnicodeDiffer, but when the UNIQUE constraint is also absent from the target the result
// is SomeSubItemsDiffer. A constraint name that differs only in case, PK_T against pk_t, stays at
// SubItemsEquivalent.
TEST(TableCompare, CombinesColumnsAndConstraints)
{
    struct Case
    {
        const char *source;
        const char *target;
        S expected;
    };
    const Case cases[] = {
        {"CREATE TABLE dbo.T (a int CONSTRAINT PK_T PRIMARY KEY, b varchar(5))",
         "CREATE TABLE dbo.T (a int CONSTRAINT PK_T PRIMARY KEY, b varchar(5))", S::Equal},
        // Nullability differences count as equivalent.
        {"CREATE TABLE dbo.T (a int NULL)", "CREATE TABLE dbo.T (a int NOT NULL)", S::SubItemsEquivalent},
        {"CREATE TABLE dbo.T (a int, CONSTRAINT PK_T PRIMARY KEY (a))",
         "CREATE TABLE dbo.T (a int, CONSTRAINT pk_t PRIMARY KEY (a))", S::SubItemsEquivalent},
        {"CREATE TABLE dbo.T (a char(5))", "CREATE TABLE dbo.T (a nchar(5))", S::SubItemsUnicodeDiffer},
        {"CREATE TABLE dbo.T (a char(5), CONSTRAINT UQ UNIQUE (a))", "CREATE TABLE dbo.T (a nchar(5))",
         S::SomeSubItemsDiffer},
        {"CREATE TABLE dbo.T (a int, CONSTRAINT UQ UNIQUE (a))", "CREATE TABLE dbo.T (a int)", S::SomeSubItemsDiffer},
        {"CREATE TABLE dbo.T (a int)", "CREATE TABLE dbo.T (a bigint)", S::SomeSubItemsDiffer},
        // Only the name's case: equivalent.
        {"CREATE TABLE dbo.T (a int)", "CREATE TABLE dbo.t (a int)", S::Equivalent},
    };
    for (const Case &c : cases) {
        TableScript a(Sql(c.source));
        TableScript b(Sql(c.target));
        TCompareSubItems items;
        QString errorText;
        // The last row's target table is called t, so this lookup of T has to ignore case for that
        // row to reach the comparison. The pointer can be null, hence the assertion before it is
        // used.
        TQFSQLTable *target = b.structure.TableByBareName(QStringView(u"T"));
        ASSERT_TRUE(target) << c.target;
        EXPECT_EQ(CompareTables(a.table(), target, false, TAppOptions(), items, errorText), c.expected)
            << c.source << " / " << c.target;
    }
}

// The index and the full-text index exist only in the source, so both must be recorded as missing
// from the target, while the matching columns and primary key still get records. The order of the
// names is part of what is checked.
TEST(TableCompare, RecordsColumnsThenConstraintsThenFullText)
{
    TableScript a(Sql("CREATE TABLE dbo.T (a int CONSTRAINT PK_T PRIMARY KEY, b int)\r\nGO\r\n"
                      "CREATE INDEX IX_B ON dbo.T (b)\r\nGO\r\n"));
    TableScript b(Sql("CREATE TABLE dbo.T (a int CONSTRAINT PK_T PRIMARY KEY, b int)\r\nGO\r\n"));
    // The full-text index is built in code instead of being parsed from the script. The table
    // takes it over through the move, so its columns must be added beforehand.
    auto index = std::make_unique<TQFSQLFullTextIndex>();
    index->AddFullTextColumn(QStringLiteral("b"));
    a.table().AddIndex(std::move(index));
    TCompareSubItems items;
    QString errorText;
    EXPECT_EQ(CompareTables(a.table(), &b.table(), false, TAppOptions(), items, errorText),
              S::SomeSubItemsDiffer);
    EXPECT_EQ(test::RecordNames(items),
              QStringList({"a", "b", "PK_T", "IX_B", "<< full-text index >>"}));
    EXPECT_EQ(Record(items, "IX_B").Status, S::MissingFromTarget);
    EXPECT_EQ(Record(items, "<< full-text index >>").Status, S::MissingFromTarget);
}

// The tables match except for a full-text index on the target, the opposite side from the test
// above. That index alone must lift the result from Equal to SomeSubItemsDiffer.
TEST(TableCompare, FullTextDifferenceRaisesAnEqualTable)
{
    TableScript a(Sql("CREATE TABLE dbo.T (a int)"));
    TableScript b(Sql("CREATE TABLE dbo.T (a int)"));
    auto index = std::make_unique<TQFSQLFullTextIndex>();
    index->AddFullTextColumn(QStringLiteral("a"));
    b.table().AddIndex(std::move(index));
    TCompareSubItems items;
    QString errorText;
    EXPECT_EQ(CompareTables(a.table(), &b.table(), false, TAppOptions(), items, errorText),
              S::SomeSubItemsDiffer);
}

TEST(TableCompare, TableOnOneSideOnly)
{
    TableScript a(Sql("CREATE TABLE dbo.T (a int, b int, CONSTRAINT PK_T PRIMARY KEY (a))"));
    TCompareSubItems items;
    QString errorText;
    // A null target stands for a table that exists on one side only. Columns a and b and the
    // constraint PK_T make the three expected records.
    EXPECT_EQ(CompareTables(a.table(), nullptr, false, TAppOptions(), items, errorText),
              S::SomeSubItemsDiffer);
    ASSERT_EQ(items.size(), 3u);
    for (const auto &item : items)
        EXPECT_EQ(item.Status, S::MissingFromTarget) << item.ItemName.toStdString();

    // Emptied so that MissingFromTarget records from the first call cannot reach the second loop.
    // With the flag set to true the same lone table counts as the target's, so its records turn
    // into MissingFromSource while the overall status stays the same.
    items.clear();
    EXPECT_EQ(CompareTables(a.table(), nullptr, true, TAppOptions(), items, errorText), S::SomeSubItemsDiffer);
    for (const auto &item : items)
        EXPECT_EQ(item.Status, S::MissingFromSource) << item.ItemName.toStdString();
}

// The second pair keeps ON [FG1] on both sides and varies only TEXTIMAGE_ON, so it shows that this
// file group is compared in its own right. Comparing fg1 with itself at the end shows that turning
// the option on does not by itself lower the status.
TEST(TableCompare, FileGroupsOnlyWithTheOption)
{
    const QString fg1 = Sql("CREATE TABLE dbo.T (a int) ON [FG1]");
    const QString fg2 = Sql("CREATE TABLE dbo.T (a int) ON [FG2]");
    const QString text1 = Sql("CREATE TABLE dbo.T (a int, b text) ON [FG1] TEXTIMAGE_ON [TX1]");
    const QString text2 = Sql("CREATE TABLE dbo.T (a int, b text) ON [FG1] TEXTIMAGE_ON [TX2]");
    EXPECT_EQ(CompareTableScripts(fg1, fg2).status, S::Equal);
    EXPECT_EQ(CompareTableScripts(text1, text2).status, S::Equal);
    TAppOptions options;
    options.IncludeFileGroupsInCompare = true;
    EXPECT_EQ(CompareTableScripts(fg1, fg2, options).status, S::Equivalent);
    EXPECT_EQ(CompareTableScripts(text1, text2, options).status, S::Equivalent);
    EXPECT_EQ(CompareTableScripts(fg1, fg1, options).status, S::Equal);
}

// The empty parentheses in the source's CHECK make the constraint comparison fail. The failure
// goes to the problem list and CK is recorded as Different, while column b still gets its own
// TypeDiffers record, so one unreadable expression does not cost the results for the rest of the
// table.
TEST(TableCompare, ConstraintErrorIsHandedBackAndTheComparisonCompletes)
{
    const TableOutcome outcome =
        CompareTableScripts(Sql("CREATE TABLE dbo.T (a int, b int, CONSTRAINT CK CHECK (a = 1 AND ()))"),
                            Sql("CREATE TABLE dbo.T (a int, b bigint, CONSTRAINT CK CHECK (a = 1))"));
    EXPECT_TRUE(outcome.error);
    EXPECT_EQ(outcome.errorText, QStringLiteral("Unable to compare constraints: Empty paren atom in RemoveSingleAtom"));
    EXPECT_EQ(outcome.status, S::SomeSubItemsDiffer);
    EXPECT_EQ(Record(outcome.items, "CK").Status, S::Different);
    EXPECT_EQ(Record(outcome.items, "b").Status, S::TypeDiffers);
}

// The two CHECK forms differ only in brackets, parentheses and spacing. That leaves the table at
// SubItemsEquivalent by default, and MiscTreatCCAsEqual raises the same pair to Equal.
TEST(TableCompare, OnlyEquivalentCheckFormsKeepTheTableEquivalent)
{
    const QString source = Sql("CREATE TABLE dbo.T (a int, CONSTRAINT CK CHECK (([a]>(0))))");
    const QString target = Sql("CREATE TABLE dbo.T (a int, CONSTRAINT CK CHECK (a > 0))");
    EXPECT_EQ(CompareTableScripts(source, target).status, S::SubItemsEquivalent);
    TAppOptions options;
    options.MiscTreatCCAsEqual = true;
    EXPECT_EQ(CompareTableScripts(source, target, options).status, S::Equal);
}

} // namespace
} // namespace kestrum
