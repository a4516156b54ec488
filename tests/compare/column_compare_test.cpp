/*
 * Checks the comparison of table columns at three depths: one pair of columns, the default values
 * alone, and whole column lists. Most tests wrap column definitions in a CREATE TABLE script,
 * parse each side into its own structure and pass the resulting columns to CompareFields, then
 * check the returned status and the description text. Where one property must vary alone,
 * TQFSQLField objects are built by hand, the second as a copy of the first. The list tests hand
 * over whole tables to CompareFieldLists, which returns a summary status and fills the records.
 * Tests keep no state between them, so they can run in any order.
 */
#include "compare/column_compare.h"

#include "model/extended_property.h"
#include "table_script_support.h"

#include <ostream>

namespace kestrum {
namespace {

using S = TItemEqualStatus;
using test::TableScript;

// One row of the parameter table. The rows are copied by gtest, which is harmless for the pointers
// because the texts are string literals.
struct ColumnCase
{
    const char *source; // column definitions of dbo.T
    const char *target;
    S status;
    // Compared as the whole text, so an empty string here demands that no line was added.
    const char *description; // lines joined by CR LF
};

// gtest prints a failing row through this operator instead of as raw bytes. It is found by
// argument lookup, so it has to stay in the namespace of ColumnCase.
std::ostream &operator<<(std::ostream &os, const ColumnCase &c)
{
    return os << c.source << " / " << c.target;
}

// Puts the definitions between the parentheses of the CREATE TABLE and ends the batch with GO. The
// text is read as UTF-8, which the Cyrillic rows further down depend on: the two bytes \xd0\x96
// must arrive as one letter.
QString TableSql(const char *columns)
{
    return QStringLiteral("CREATE TABLE dbo.T (%1)\r\nGO\r\n").arg(QString::fromUtf8(columns));
}

// Compares the first columns of the two scripts' tables.
S CompareFirstColumns(const char *source, const char *target, const TAppOptions &options, QString &description)
{
    // Both scripts stay alive to the end of the function, because the column pointers taken from
    // their tables are used until the return.
    TableScript a(TableSql(source));
    TableScript b(TableSql(target));
    const TQFSQLField *columnA = a.table().FieldAt(0);
    const TQFSQLField *columnB = b.table().FieldAt(0);
    // A definition that gave no column fails the test here instead of crashing on a null pointer.
    // ADD_FAILURE is used because the ASSERT macros return without a value, which a function with
    // a status result does not allow.
    if (!columnA || !columnB) {
        ADD_FAILURE() << "no column";
        // Only lets the caller go on. The failure is already recorded, so a row that happens to
        // expect Different does not pass by this value.
        return S::Different;
    }
    return CompareFields(*columnA, *columnB, options, description);
}

// An empty fixture is enough: it ties the test body to the rows below, and each row runs as a test
// of its own.
class ColumnCases : public ::testing::TestWithParam<ColumnCase>
{
};

// Runs one row with the default options, so the rows also pin what those defaults ignore and what
// they count.
TEST_P(ColumnCases, GiveStatusAndDescription)
{
    const ColumnCase &c = GetParam();
    QString description;
    const S status = CompareFirstColumns(c.source, c.target, TAppOptions(), description);
    // Compared as int so that a failure prints plain numbers for the enum values.
    EXPECT_EQ(int(status), int(c.status));
    EXPECT_EQ(description.toStdString(), std::string(c.description));
}

// A column that says nothing about nulls is taken as not accepting them: c int against c int NULL
// gives NullInTargetOnly. Default values and default names give no more than Equivalent, while an
// identity seed of (10,2) against (10,1) is Different. Two DF__T__c__ names that differ only in
// their tail are Equal, since the default options treat them as unnamed. The last row also fixes
// the order of the checks: name, then nulls, then size, which is why SizeDiffers is left as its
// status.
INSTANTIATE_TEST_SUITE_P(
    Findings, ColumnCases,
    ::testing::Values(
        ColumnCase{"c varchar(10)", "c varchar(10)", S::Equal, ""},
        ColumnCase{"c varchar(10)", "c varchar(20)", S::SizeDiffers,
                   "Field size in source script is \"10\" and \"20\" in target script."},
        ColumnCase{"c decimal(10,2)", "c decimal(12,2)", S::SizeDiffers,
                   "Field size in source script is \"10,2\" and \"12,2\" in target script."},
        ColumnCase{"c int", "c bigint", S::TypeDiffers,
                   "Field type in source script is \"Integer\", field type in target script is \"BigInt\""},
        // An 8-bit type against its Unicode form: the Unicode line replaces the size line.
        ColumnCase{"c char(10)", "c nchar(10)", S::UnicodeDiffers,
                   "Field type in source script is \"Char\", field type in target script is \"NChar\"."},
        ColumnCase{"c varchar(10)", "c nvarchar(20)", S::UnicodeDiffers,
                   "Field type in source script is \"VarChar\", field type in target script is \"NVarChar\"."},
        ColumnCase{"c int NULL", "c int NOT NULL", S::NullInSourceOnly,
                   "Field is defined to accept nulls in source script but not in target script"},
        ColumnCase{"c int", "c int NULL", S::NullInTargetOnly,
                   "Field is not defined to accept nulls in source script but accepts nulls in target script"},
        ColumnCase{"c int IDENTITY(1,1) NOT NULL", "c int NOT NULL", S::IdentityInSourceOnly,
                   "Field is identity in source script but is not identity in target script"},
        ColumnCase{"c int NOT NULL", "c int IDENTITY(1,1) NOT NULL", S::IdentityInTargetOnly,
                   "Field is not identity in source script but is identity in target script"},
        ColumnCase{"c uniqueidentifier ROWGUIDCOL NOT NULL", "c uniqueidentifier NOT NULL", S::IdentityInSourceOnly,
                   "Field is RowGuidCol in source script but is not RowGuidCol in target script"},
        ColumnCase{"Id int", "ID int", S::CaseDiffers,
                   "Field name is \"Id\" in source script and \"ID\" in target script"},
        ColumnCase{"c int PRIMARY KEY", "c int", S::KeyInSourceOnly,
                   "Field is key in source script but not key in target script"},
        // A stated collation against none, when the script does not say its database's default.
        ColumnCase{"c varchar(10) COLLATE Latin1_General_CI_AS", "c varchar(10)", S::Different,
                   "Field collation is \"Latin1_General_CI_AS\" in source script and \"(database default)\" in "
                   "target script"},
        ColumnCase{"c varchar(10) COLLATE Latin1_General_CI_AS", "c varchar(10) collate latin1_general_ci_as", S::Equal,
                   ""},
        ColumnCase{"c int IDENTITY(10,2) NOT NULL", "c int IDENTITY(10,1) NOT NULL", S::Different,
                   "Identity seed and increment are (10,2) in source script and (10,1) in target script"},
        ColumnCase{"c int DEFAULT 0", "c int", S::Equivalent,
                   "Default value is \"'0'\" in source script and \"''\" in target script"},
        ColumnCase{"c int CONSTRAINT DF_c DEFAULT 0", "c int DEFAULT 0", S::Equivalent,
                   "Default values are the same but source script is defined as a default constraint \"DF_c\""},
        ColumnCase{"c int CONSTRAINT DF_c DEFAULT 0", "c int CONSTRAINT DF_d DEFAULT 0", S::Equivalent,
                   "Default values are defined as constraints but are named differently (\"DF_c\" in script1, "
                   "\"DF_d\" in script2)"},
        ColumnCase{"c int CONSTRAINT DF__T__c__1A2B3C4D DEFAULT 0", "c int CONSTRAINT DF__T__c__5E6F7A8B DEFAULT 0",
                   S::Equal, ""},
        ColumnCase{"c xml(DOCUMENT dbo.S1)", "c xml(DOCUMENT dbo.S2)", S::TypeDiffers,
                   "Both field types are XML types, either xml types differ or xml schema collections differ"},
        ColumnCase{"c dbo.MyType", "c dbo.OtherType", S::TypeDiffers,
                   "Fields are both UDTs but field type in source script is \"MyType\" and field type in target "
                   "script is \"OtherType\""},
        // A computed column has no type of its own, so the type line comes too.
        ColumnCase{"c AS a + 1", "c int", S::TypeDiffers,
                   "Field type in source script is \"Unknown or UDDT\", field type in target script is "
                   "\"Integer\"\r\nOne column is computed the other not"},
        ColumnCase{"c AS a + 1 PERSISTED", "c AS a + 1", S::TypeDiffers, "Computed persisted status differs"},
        ColumnCase{"c AS a + 1", "c AS a + 2", S::TypeDiffers, "Computed column text differs"},
        // Several findings: each adds its line, the last one decides the status.
        ColumnCase{"c varchar(10) NULL", "C varchar(20) NOT NULL", S::SizeDiffers,
                   "Field name is \"c\" in source script and \"C\" in target script\r\n"
                   "Field is defined to accept nulls in source script but not in target script\r\n"
                   "Field size in source script is \"10\" and \"20\" in target script."}));

// The first pair also stands in the rows above, where the default options make it Equal. With the
// option off the two names count as ordinary constraint names, and their difference makes the
// columns Equivalent.
TEST(ColumnCompare, SystemDefaultNamesCountAsUnnamedOnlyWithTheOption)
{
    TAppOptions options;
    options.IdentifyUnnamedDefaultNames = false;
    QString description;
    EXPECT_EQ(CompareFirstColumns("c int CONSTRAINT DF__T__c__1A2B3C4D DEFAULT 0",
                                  "c int CONSTRAINT DF__T__c__5E6F7A8B DEFAULT 0", options, description),
              S::Equivalent);
    EXPECT_EQ(description, QStringLiteral("Default values are defined as constraints but are named differently "
                                          "(\"DF__T__c__1A2B3C4D\" in script1, \"DF__T__c__5E6F7A8B\" in script2)"));
    // With the option on, a server name against an unnamed default is equal too.
    EXPECT_EQ(CompareFirstColumns("c int CONSTRAINT DF__T__c__1A2B3C4D DEFAULT 0", "c int DEFAULT 0", TAppOptions(),
                                  description),
              S::Equal);
}

// Each pair is compared twice, with IgnoreComputedTextParenDiffs on, as it is by default, and off.
// With it on, spaces, brackets, letter case and parentheses that do not change the grouping are
// passed over, so ([a]+(1)) equals (a + 1). Parentheses that change the result still count: with a
// = 3, (a + 1) * 2 is 8 but a + 1 * 2 is 5. With it off, only the identical pair stays Equal.
TEST(ColumnCompare, ComputedTextWithAndWithoutTheParenOption)
{
    struct Case
    {
        const char *source;
        const char *target;
        S withOption;
        S withoutOption;
    };
    const Case cases[] = {
        // The server's form against the hand-written one.
        {"c AS ([a]+(1))", "c AS (a + 1)", S::Equal, S::TypeDiffers},
        {"c AS (((a))+1)", "c AS (a + 1)", S::Equal, S::TypeDiffers},
        {"c AS (a + 1) * 2", "c AS a + 1 * 2", S::TypeDiffers, S::TypeDiffers},
        {"c AS (A + 1)", "c AS (a + 1)", S::Equal, S::TypeDiffers},
        {"c AS (a + 1)", "c AS (a + 1)", S::Equal, S::Equal},
        // Letter case is folded as wide text: Ж and ж are one letter, Ж and З are not,
        // although neither has a place in the 8-bit code page.
        {"c AS (\xd0\x96 + 1)", "c AS (\xd0\xb6 + 1)", S::Equal, S::TypeDiffers},
        {"c AS (\xd0\x96 + 1)", "c AS (\xd0\x97 + 1)", S::TypeDiffers, S::TypeDiffers},
    };
    // Only this option is changed, so a different result between the two checks of a row can come
    // from nothing else.
    TAppOptions without;
    without.IgnoreComputedTextParenDiffs = false;
    for (const Case &c : cases) {
        // Serves both calls of the row; only the statuses are checked here, not the text.
        QString description;
        EXPECT_EQ(CompareFirstColumns(c.source, c.target, TAppOptions(), description), c.withOption)
            << c.source << " / " << c.target;
        EXPECT_EQ(CompareFirstColumns(c.source, c.target, without, description), c.withoutOption)
            << c.source << " / " << c.target;
    }
}

// Both spellings parse to the same type code, so the code alone would make the columns equal. The
// type name as written in the script is what turns the result into TypeEquivalent.
TEST(ColumnCompare, TypeSynonymIsTypeEquivalent)
{
    TableScript a(TableSql("c double precision"));
    TableScript b(TableSql("c float"));
    QString description;
    // These references lead into the tables of a and b, so both scripts must stay in scope up to
    // the last check.
    const TQFSQLField &columnA = *a.table().FieldAt(0);
    const TQFSQLField &columnB = *b.table().FieldAt(0);
    // An ASSERT, because with different codes the comparison below would test a change of type and
    // no longer a synonym.
    ASSERT_EQ(columnA.TypeCode, columnB.TypeCode);
    EXPECT_EQ(CompareFields(columnA, columnB, TAppOptions(), description), S::TypeEquivalent);
    EXPECT_EQ(description, QStringLiteral("Both field types evaluate to FLOAT, field type in source script is "
                                          "\"DOUBLE PRECISION\", field type in target script is \"FLOAT\""));
}

// A replication difference is reported only when no other finding exists. The first call differs
// in nothing else and gives Equivalent; once the position differs too, the replication line is
// dropped.
TEST(ColumnCompare, ReplicationOnlyWhileOtherwiseEqual)
{
    TQFSQLField a(QStringLiteral("c"));
    a.TypeCode = TSQLFieldType::ftInteger;
    // Set before b is copied from a, so being an identity is no difference itself. In SQL Server,
    // NOT FOR REPLICATION on a column belongs to its identity property.
    a.IsIdentity = true;
    TQFSQLField b = a;
    b.NotForReplication = true;
    QString description;
    EXPECT_EQ(CompareFields(a, b, TAppOptions(), description), S::Equivalent);
    EXPECT_EQ(description, QStringLiteral("Replication options differ"));
    // Column a keeps its initial position 0, hence the 0 and 2 in the expected text. The exact
    // match further shows that a call replaces the description left by the one before it.
    b.Position = 2;
    EXPECT_EQ(CompareFields(a, b, TAppOptions(), description), S::PositionDiffers);
    EXPECT_EQ(description, QStringLiteral("Field index is 0 in source script and 2 in target script"));
}

// The two values differ only in letter case, N'Key' against N'key', so the test also pins that
// property values are compared with case.
TEST(ColumnCompare, PropertyDifferenceIsTheLastStep)
{
    TQFSQLField a(QStringLiteral("c"));
    a.TypeCode = TSQLFieldType::ftInteger;
    // Copied while the property list is still empty, so each column receives a property object of
    // its own below.
    TQFSQLField b = a;
    auto property = std::make_unique<TQFSQLExtendedPropertyBase>();
    property->PropertyName = QStringLiteral("N'MS_Description'");
    property->PropertyValue = QStringLiteral("N'Key'");
    // Has to be copied before property is moved into a, as the pointer is null after that.
    auto other = std::make_unique<TQFSQLExtendedPropertyBase>(*property);
    other->PropertyValue = QStringLiteral("N'key'");
    a.Properties.Add(std::move(property));
    b.Properties.Add(std::move(other));
    QString description;
    EXPECT_EQ(CompareFields(a, b, TAppOptions(), description), S::ExtPropsDiffer);
    EXPECT_EQ(description, QStringLiteral("Extended property list differs"));
    // Another finding keeps its status; the line is still added.
    b.Position = 3;
    EXPECT_EQ(CompareFields(a, b, TAppOptions(), description), S::PositionDiffers);
    // The leading CR LF shows that the position line stands in front, so the property check came
    // after it.
    EXPECT_TRUE(description.endsWith(QStringLiteral("\r\nExtended property list differs")));
}

// Values are compared as written, so 'a' and 'A' are not the same. Each pair is checked in both
// directions, because the result must not depend on which column comes first.
TEST(ColumnCompare, DefaultValuesAreTheSameTextOrBothAbsent)
{
    // A null default stands for none; an empty text is a default.
    const struct
    {
        const char *a;
        const char *b;
        bool same;
    } cases[] = {
        {nullptr, nullptr, true}, {"(0)", "(0)", true},     {"'a'", "'A'", false},
        {"0", nullptr, false},    {"", nullptr, false},      {"", "", true},
    };
    for (const auto &c : cases) {
        TQFSQLField a(QStringLiteral("a"));
        TQFSQLField b(QStringLiteral("a"));
        // A null leaves the setter uncalled, so the column has no default at all. Passing an empty
        // text instead would create a default, and the row with "" against null expects those two
        // to differ.
        if (c.a)
            a.SetDefaultValue(QString::fromUtf8(c.a));
        if (c.b)
            b.SetDefaultValue(QString::fromUtf8(c.b));
        // The word none tells an absent default from an empty one in the failure message.
        EXPECT_EQ(SameDefaultValue(a, b), c.same) << (c.a ? c.a : "none") << " / " << (c.b ? c.b : "none");
        EXPECT_EQ(SameDefaultValue(b, a), c.same);
    }
}

// Columns pair by name without regard to case, so b meets B and its record carries the source's
// spelling. Positions count from 1 in a parsed table: a moves from 1 to 3 and is reported, while b
// stays at 2 and c at 4 in spite of the columns that exist on one side only.
TEST(ColumnLists, RecordsInSourceThenTargetOnlyThenSourceOnlyOrder)
{
    TableScript a(TableSql("a int, b int, gone int, c int"));
    TableScript b(TableSql("new1 int, B int, a int, c int, new2 int"));
    TCompareSubItems items;
    EXPECT_EQ(CompareFieldLists(a.table(), &b.table(), false, TAppOptions(), items), S::SomeSubItemsDiffer);
    EXPECT_EQ(test::RecordNames(items),
              QStringList({"a", "b", "c", "new1", "new2", "gone"}));
    EXPECT_EQ(test::Record(items, "a").Status, S::PositionDiffers);
    EXPECT_EQ(test::Record(items, "a").Description,
              QStringLiteral("Field index is 1 in source script and 3 in target script"));
    EXPECT_EQ(test::Record(items, "new1").Status, S::MissingFromSource);
    EXPECT_EQ(test::Record(items, "gone").Status, S::MissingFromTarget);
    // The node classification is the same for paired and one-sided columns alike.
    for (const auto &item : items) {
        EXPECT_EQ(item.NodeType, TCompareNodeType::Field);
        EXPECT_EQ(item.NodeKind, TCompareNodeKind::SubNode);
        EXPECT_EQ(item.SubKind, TCompareSubKind::ColumnOrParameter);
    }

    // A target-only table: the missing-from statuses change places.
    items.clear();
    // The table passed first is the only one there is, and the true flag says that it belongs to
    // the target. Its five columns are therefore missing from the source.
    EXPECT_EQ(CompareFieldLists(b.table(), nullptr, true, TAppOptions(), items), S::SomeSubItemsDiffer);
    ASSERT_EQ(items.size(), 5u);
    for (const auto &item : items)
        EXPECT_EQ(item.Status, S::MissingFromSource);
}

// Shows how the column statuses add up to one for the list. A null difference, even with a name in
// other case, makes the list SubItemsEquivalent only. A Unicode difference outweighs that, as in
// the fourth row, and a changed size or a column on one side only outweighs the Unicode
// difference, as in the fifth and sixth.
TEST(ColumnLists, ListResults)
{
    struct Case
    {
        const char *source;
        const char *target;
        S expected;
    };
    const Case cases[] = {
        {"a int, b varchar(5)", "a int, b varchar(5)", S::Equal},
        {"a int NULL, b varchar(5)", "A int NOT NULL, b varchar(5)", S::SubItemsEquivalent},
        {"a char(5), b varchar(5)", "a nchar(5), b nvarchar(5)", S::SubItemsUnicodeDiffer},
        {"a char(5), b varchar(5) NULL", "a nchar(5), b varchar(5) NOT NULL", S::SubItemsUnicodeDiffer},
        {"a char(5), b varchar(5)", "a nchar(5), b varchar(6)", S::SomeSubItemsDiffer},
        {"a int", "a int, b int", S::SomeSubItemsDiffer},
    };
    for (const Case &c : cases) {
        TableScript a(TableSql(c.source));
        TableScript b(TableSql(c.target));
        TCompareSubItems items;
        EXPECT_EQ(CompareFieldLists(a.table(), &b.table(), false, TAppOptions(), items), c.expected)
            << c.source << " / " << c.target;
    }
}

} // namespace
} // namespace kestrum
