/*
 * Checks how object names are compared, keyed and shown. Equality comes in several strengths: a
 * tolerant one with a matching lookup key, an exact one for column names, a graded one that tells
 * how two names differ, and one on normalised text. The display tests then show when owner,
 * database and server are written out. The name helper builds the samples for most of these tests,
 * and a variable name, once set, takes the place of the other parts.
 */
#include "model/name_compare.h"
#include "model/object_name.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

// The arguments run owner, object, database, server, which is not the order of a written four-part
// name. Parts left out are set to empty strings.
TQFSQLObjectName name(const QString &owner, const QString &object, const QString &database = {},
                      const QString &server = {})
{
    TQFSQLObjectName result(owner, object);
    result.SetDatabase(database);
    result.SetServer(server);
    return result;
}

struct EqualsCase
{
    const char *ownerA, *nameA, *ownerB, *nameB;
    bool equal;
};

} // namespace

TEST(ObjectName, EqualsIgnoresCaseAndTreatsEmptyOwnerAsDbo)
{
    const EqualsCase cases[] = {
        {"", "Orders", "DBO", "orders", true},
        {"dbo", "Orders", "", "ORDERS", true},
        {"", "Orders", "", "Orders", true},
        {"sales", "Orders", "dbo", "Orders", false},
        {"sales", "Orders", "", "Orders", false},
        {"Sales", "Orders", "SALES", "orders", true},
        {"", "Orders", "", "Order", false},
        // Characters outside the ANSI code page must not collapse to one another.
        {"", "表", "", "袋", false},
        {"", "Ärger", "", "ärger", true},
        {"", "ΣΟΦΙΑ", "", "σοφια", true},
    };
    // Each pair is compared in both directions, since an owner rule applied to one side only would
    // pass one way and fail the other. The keys must be equal exactly when the names are, or a
    // lookup by key would disagree with Equals.
    for (const auto &c : cases) {
        const auto a = name(QString::fromUtf8(c.ownerA), QString::fromUtf8(c.nameA));
        const auto b = name(QString::fromUtf8(c.ownerB), QString::fromUtf8(c.nameB));
        EXPECT_EQ(a.Equals(b), c.equal) << c.ownerA << "." << c.nameA << " vs " << c.ownerB << "." << c.nameB;
        EXPECT_EQ(b.Equals(a), c.equal) << c.ownerB << "." << c.nameB << " vs " << c.ownerA << "." << c.nameA;
        EXPECT_EQ(a.EqualityKey() == b.EqualityKey(), c.equal) << c.nameA << " / " << c.nameB;
    }
}

TEST(ObjectName, EqualsIgnoresServerAndDatabaseAndUsesVariableNameAlone)
{
    // Three things differ here and none counts: the server, the database, and an empty owner
    // against dbo.
    EXPECT_TRUE(name("dbo", "T", "D1", "S1").Equals(name("", "t", "D2")));
    EXPECT_FALSE(name("dbo", "T").Equals(nullptr));

    TQFSQLObjectName a, b;
    // The names x and y differ, yet the objects are equal because the variable names match without
    // regard to case.
    a.SetVariableName(QStringLiteral("@Result"));
    a.Name = QStringLiteral("x");
    b.SetVariableName(QStringLiteral("@RESULT"));
    b.Name = QStringLiteral("y");
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(a.EqualityKey(), b.EqualityKey());
    // With its variable name cleared, b is an ordinary object again and no longer matches a
    // variable.
    b.SetVariableName(QString());
    EXPECT_FALSE(a.Equals(b));
    EXPECT_NE(a.EqualityKey(), b.EqualityKey());
}

TEST(ObjectName, EqualityKeyKeepsOwnerAndNameApart)
{
    // Joining the parts with a plain dot would give a.b.c for both names.
    EXPECT_NE(name("a.b", "c").EqualityKey(), name("a", "b.c").EqualityKey());
}

TEST(ObjectName, ColumnNameEqualsOnlyAnotherColumnNameExactly)
{
    TQFSQLColumnName a, b;
    // Only a gets an owner, and the two are still equal, so the owner plays no part here. The
    // column name is compared with case, so Id and ID differ.
    a.Name = b.Name = QStringLiteral("Orders");
    a.ColumnName = b.ColumnName = QStringLiteral("Id");
    a.Owner = QStringLiteral("sales");
    EXPECT_TRUE(a.Equals(b));
    b.ColumnName = QStringLiteral("ID");
    EXPECT_FALSE(a.Equals(b));
    EXPECT_FALSE(a.Equals(TQFSQLObjectName(QStringLiteral("Orders"))));

    // The cast forces construction from a base reference. The column name must survive even though
    // the argument's static type does not have it.
    TQFSQLColumnName copy(static_cast<const TQFSQLObjectName &>(a));
    EXPECT_EQ(copy.ColumnName, QStringLiteral("Id"));
    EXPECT_EQ(copy.Owner, QStringLiteral("sales"));
    auto clone = a.Clone();
    // A clone cut down to the base type would yield null here, and so would an empty pointer.
    ASSERT_NE(dynamic_cast<TQFSQLColumnName *>(clone.get()), nullptr);
    EXPECT_TRUE(clone->Equals(a));
}

TEST(ObjectName, CompareObjectNames)
{
    struct Case
    {
        TQFSQLObjectName a, b;
        TNameCompareResult result;
    };
    // An empty owner against dbo gives Equivalent even when the case differs too, as DBO.Orders
    // against orders shows. Unlike Equals, this comparison counts the database: A against B is
    // NotEqual, while Shop against SHOP is CaseDiffers.
    const Case cases[] = {
        {name("", "Orders"), name("dbo", "Orders"), TNameCompareResult::Equivalent},
        {name("DBO", "Orders"), name("", "orders"), TNameCompareResult::Equivalent},
        {name("dbo", "Orders"), name("dbo", "ORDERS"), TNameCompareResult::CaseDiffers},
        {name("dbo", "Orders", "Shop"), name("dbo", "Orders", "SHOP"), TNameCompareResult::CaseDiffers},
        {name("dbo", "Orders"), name("dbo", "Orders"), TNameCompareResult::Exact},
        {name("", "Orders"), name("", "Orders"), TNameCompareResult::Exact},
        {name("x", "Orders"), name("y", "Orders"), TNameCompareResult::NotEqual},
        {name("", "Orders"), name("sales", "Orders"), TNameCompareResult::NotEqual},
        {name("dbo", "Orders", "A"), name("dbo", "Orders", "B"), TNameCompareResult::NotEqual},
        {name("", QString::fromUtf8("表")), name("", QString::fromUtf8("袋")), TNameCompareResult::NotEqual},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CompareObjectNames(c.a, c.b), c.result) << c.a.DisplayText().toStdString() << " vs "
                                                          << c.b.DisplayText().toStdString();
    EXPECT_EQ(NameCompareText(TNameCompareResult::Undetermined), QStringLiteral("Undetermined"));
    EXPECT_EQ(NameCompareText(TNameCompareResult::NotEqual), QStringLiteral("Not Equal"));
    EXPECT_EQ(NameCompareText(TNameCompareResult::Equivalent), QStringLiteral("Equivalent"));
    EXPECT_EQ(NameCompareText(TNameCompareResult::CaseDiffers), QStringLiteral("Case Differs"));
    EXPECT_EQ(NameCompareText(TNameCompareResult::Exact), QStringLiteral("Exact"));
}

TEST(ObjectName, DisplayAndShortText)
{
    struct Case
    {
        TQFSQLObjectName name;
        bool omitOwnerWhenLocal;
        const char *expected;
    };
    // The flag drops whatever owner there is, even sales, but only while no database is given. An
    // empty owner is shown as dbo. A server without a database leaves an empty place, as in
    // Server..dbo.Name, so that each part keeps its position.
    const Case cases[] = {
        {name("", "T"), false, "dbo.T"},
        {name("", "T"), true, "T"},
        {name("sales", "T"), true, "T"},
        {name("sales", "T"), false, "sales.T"},
        {name("", "T", "D"), false, "D.dbo.T"},
        {name("", "T", "D"), true, "D.dbo.T"},
        {name("o", "T", "D", "S"), false, "S.D.o.T"},
        {name("", "Name", "", "Server"), false, "Server..dbo.Name"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.name.DisplayText(c.omitOwnerWhenLocal), QString::fromUtf8(c.expected));

    TQFSQLObjectName variable = name("dbo", "T", "D");
    variable.SetVariableName(QStringLiteral("@t"));
    EXPECT_EQ(variable.DisplayText(), QStringLiteral("@t"));

    // Here the flag drops only dbo, in any case, and keeps other owners, unlike the flag of
    // DisplayText. An empty owner is not filled in with dbo.
    EXPECT_EQ(name("dbo", "T").ShortText(true), QStringLiteral("T"));
    EXPECT_EQ(name("DBO", "T").ShortText(true), QStringLiteral("T"));
    EXPECT_EQ(name("DBO", "T").ShortText(false), QStringLiteral("DBO.T"));
    EXPECT_EQ(name("", "T").ShortText(false), QStringLiteral("T"));
    EXPECT_EQ(name("sales", "T").ShortText(true), QStringLiteral("sales.T"));
}

TEST(ObjectName, NormalisedComparisonAndTreeText)
{
    // Brackets, double quotes and outer white space disappear and letters become upper case. The
    // result serves comparison only, as it no longer shows where a quoted part began.
    EXPECT_EQ(NormalisedForCompare(QStringLiteral(" [dbo].\"Orders\"\t\r\n")), QStringLiteral("DBO.ORDERS"));
    EXPECT_TRUE(SameNormalised(QStringLiteral("[Order Details]"), QStringLiteral("order details ")));
    EXPECT_FALSE(SameNormalised(QString::fromUtf8("表"), QString::fromUtf8("袋")));

    EXPECT_EQ(TreeNodeText(name("", "T"), true), QStringLiteral("dbo.T"));
    // Blanks around the owner are trimmed before it is joined to the name.
    EXPECT_EQ(TreeNodeText(name(" sales ", "T"), true), QStringLiteral("sales.T"));
    EXPECT_EQ(TreeNodeText(name("sales", "T"), false), QStringLiteral("T"));
}

TEST(ObjectName, IsSystemDefaultName)
{
    // The expected shape is DF, table part, column part and eight closing characters, joined by
    // double underscores. The closing characters need not be hexadecimal, but their number must be
    // exact.
    const std::pair<const char *, bool> cases[] = {
        {"DF__Orders__Amoun__1A2B3C4D", true},
        {"DF__T__c__5E6F7A8B", true},
        {"DF__T__c__xxxxxxxx", true},   // any eight characters
        {"DF_Orders_Amount", false},
        {"df__Orders__Amoun__1A2B3C4D", false}, // case counts
        {"DF____Amoun__1A2B3C4D", false},       // empty table part
        {"DF__Orders____1A2B3C4D", false},      // empty column part
        {"DF__Orders__Amoun__1A2B3C4", false},  // seven characters
        {"DF__Orders__Amoun__1A2B3C4D9", false},
        {"DF__Orders__Amoun", false},
        {"DF__Orders", false},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(IsSystemDefaultName(QString::fromLatin1(text)), expected) << text;
}
