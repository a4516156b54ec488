/*
 * Checks how names and conversions are written as SQL for a given server version. A scripter
 * carries the version, and the quoting functions take their style from it: double quotes for 6.5,
 * brackets for 7.0 and the later versions tried here, and an error where the version gives no
 * style. On top of that come the rules for leaving a name bare, which depend on its characters and
 * on the reserved words, and the rules for building names of up to four parts. The last test
 * covers the version names themselves.
 */
#include "model/model_exceptions.h"
#include "model/object_name.h"
#include "model/reserved_words.h"
#include "model/sql_quoting.h"
#include "model/sql_scripter.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(Quoting, QuotedObjectNameByVersion)
{
    const auto v65 = TSQLScripter::Sql65();
    const auto v70 = TSQLScripter::Sql70();
    const auto v2005 = TSQLScripter::Sql2005();
    // This version is made from text, and it must still lead to the bracket style.
    const TSQLScripter byName(TMSSQLVersion::FromText(QStringLiteral("Version 2008")));

    EXPECT_EQ(QuotedObjectName(v65, QStringLiteral("Order Details")), QStringLiteral("\"Order Details\""));
    // Only the character that would close the name is doubled. Under 6.5 that is the double quote,
    // so the bracket in a]b stays single.
    EXPECT_EQ(QuotedObjectName(v65, QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(QuotedObjectName(v65, QStringLiteral("a]b")), QStringLiteral("\"a]b\""));
    for (const auto *scripter : {&v70, &v2005, &byName}) {
        EXPECT_EQ(QuotedObjectName(*scripter, QStringLiteral("Orders")), QStringLiteral("[Orders]"));
        EXPECT_EQ(QuotedObjectName(*scripter, QStringLiteral("a]b")), QStringLiteral("[a]]b]"));
        // Two closing brackets become four, and the fifth ends the name. With fewer, the name
        // would end early and the rest would be read as SQL.
        EXPECT_EQ(QuotedObjectName(*scripter, QStringLiteral("x]];DROP TABLE t--")),
                  QStringLiteral("[x]]]];DROP TABLE t--]"));
        EXPECT_EQ(QuotedIdentifierWide(*scripter, QStringLiteral("a\"b")), QStringLiteral("[a\"b]"));
    }
    EXPECT_EQ(QuotedObjectName(TSQLScripter(TMSSQLVersionCode::sv2000), QStringLiteral("x")), QStringLiteral("[x]"));
}

TEST(Quoting, VersionWithoutQuoteStyleRaises)
{
    const TSQLScripter unknown(TMSSQLVersionCode::svUnknown);
    try {
        QuotedObjectName(unknown, QStringLiteral("x"));
        // This is reached only when the call returns normally, and it ends the test there.
        FAIL() << "no error raised";
    } catch (const ESQLUtilError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("QuotedObjectName expects a version of Version 6.5, Version 7.0 or "
                                                  "Version 2000 or Version 2005, but \"Unknown\" was used instead"));
    }
    try {
        ConvertSQL(TSQLScripter(TMSSQLVersionCode::svNone), QStringLiteral("a"), QStringLiteral("int"));
        FAIL() << "no error raised";
    } catch (const ESQLUtilError &error) {
        // The message names a different function from the one called, so a search for its text
        // will not lead straight to ConvertSQL. Only its start and end are fixed here.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("GetFieldTypeConvertSQLWide expects")));
        EXPECT_TRUE(error.message().endsWith(QStringLiteral("\"Undetermined\" was used instead")));
    }
    EXPECT_THROW(QuotedIdentifierWide(unknown, QStringLiteral("x")), ESQLUtilError);
    // The name x would need no quotes, yet the call still raises, so the version is checked even
    // for names that would stay bare.
    EXPECT_THROW(ConditionalQuoted(unknown, QStringLiteral("x"), true), ESQLUtilError);
}

TEST(Quoting, ConditionalQuotingLeavesOnlyRegularIdentifiersBare)
{
    const auto v70 = TSQLScripter::Sql70();
    const auto v65 = TSQLScripter::Sql65();
    struct Case
    {
        const char *text;
        const char *quoted70; // expected with quoteOnlyWhenNeeded on, 7.0
        const char *quoted65;
    };
    // A bare name may start with a letter, an underscore, @ or #. A digit or $ may only follow, so
    // _x@#$1 stays bare while 1st and $x are quoted. An empty name stays empty and does not become
    // a pair of brackets.
    const Case cases[] = {
        {"Orders", "Orders", "Orders"},
        {"_x@#$1", "_x@#$1", "_x@#$1"},
        {"@t", "@t", "@t"},
        {"#temp", "#temp", "#temp"},
        {"Ärger", "Ärger", "Ärger"},
        {"Order Details", "[Order Details]", "\"Order Details\""},
        {"a]b", "[a]]b]", "\"a]b\""},
        {"a[b", "[a[b]", "\"a[b\""},
        // Reserved words and names that only lack a blank or a bracket.
        {"Order", "[Order]", "\"Order\""},
        {"select", "[select]", "\"select\""},
        {"My-Table", "[My-Table]", "\"My-Table\""},
        {"1st", "[1st]", "\"1st\""},
        {"$x", "[$x]", "\"$x\""},
        {"a;b", "[a;b]", "\"a;b\""},
        {"x'y", "[x'y]", "\"x'y\""},
        {"a\"b", "[a\"b]", "\"a\"\"b\""},
        {"a.b", "[a.b]", "\"a.b\""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ConditionalQuoted(v70, text, true), QString::fromUtf8(c.quoted70)) << c.text;
        EXPECT_EQ(ConditionalQuoted(v65, text, true), QString::fromUtf8(c.quoted65)) << c.text;
    }
    EXPECT_EQ(ConditionalQuoted(v70, QStringLiteral("Orders"), false), QStringLiteral("[Orders]"));
}

TEST(Quoting, ReservedWords)
{
    // The words come in mixed case because the lookup must ignore case.
    for (const char *word : {"ADD", "order", "Select", "CURRENT_TIMESTAMP", "TRY_CONVERT", "percent", "FILLFACTOR"})
        EXPECT_TRUE(IsReservedWord(QString::fromLatin1(word))) << word;
    // GO is handled by client tools as a batch separator and is not a keyword of the language.
    for (const char *word : {"Orders", "Name", "Id", "GO", "within", ""})
        EXPECT_FALSE(IsReservedWord(QString::fromLatin1(word))) << word;
    // A dotless i upper-cases to I, but the name is not the keyword.
    EXPECT_FALSE(IsReservedWord(QString::fromUtf8("ınsert")));
}

TEST(Quoting, QuotedTextOfNames)
{
    const auto v70 = TSQLScripter::Sql70();
    struct Case
    {
        const char *server, *database, *owner, *name;
        bool omitDbo, omitEmptyOwner, onlyWhenNeeded;
        const char *expected;
    };
    // Without a database an empty owner is simply left out. Once a database or server is present
    // its place must be filled, either with dbo or, when empty owners are omitted, by two dots as
    // in D..T. Omitting dbo has no effect then, so D.dbo.T stays whole. A missing database after a
    // server stays an empty place and gets no brackets.
    const Case cases[] = {
        {"", "", "", "Orders", false, false, true, "Orders"},
        {"", "", "", "Orders", false, false, false, "[Orders]"},
        {"", "", "dbo", "Orders", false, false, true, "dbo.Orders"},
        {"", "", "dbo", "Orders", true, false, true, "Orders"},
        {"", "", "sales", "Orders", true, false, true, "sales.Orders"},
        {"", "", "sales", "Order Details", true, false, true, "sales.[Order Details]"},
        {"", "", "", "Order", false, false, true, "[Order]"},
        {"", "D", "", "T", false, false, true, "D.dbo.T"},
        {"", "D", "", "T", false, true, true, "D..T"},
        {"", "D", "dbo", "T", true, false, true, "D.dbo.T"},
        {"S", "D", "o", "T", false, false, false, "[S].[D].[o].[T]"},
        {"S", "", "", "T", false, false, true, "S..dbo.T"},
        {"S", "", "", "T", false, false, false, "[S]..[dbo].[T]"},
        {"", "My DB", "x]y", "T", false, false, true, "[My DB].[x]]y].T"},
    };
    for (const auto &c : cases) {
        TQFSQLObjectName name(QString::fromLatin1(c.owner), QString::fromLatin1(c.name));
        name.SetServer(QString::fromLatin1(c.server));
        name.SetDatabase(QString::fromLatin1(c.database));
        EXPECT_EQ(name.QuotedText(v70, c.omitDbo, c.omitEmptyOwner, c.onlyWhenNeeded), QString::fromLatin1(c.expected))
            << c.expected;
    }

    TQFSQLObjectName variable(QStringLiteral("x"));
    variable.SetVariableName(QStringLiteral("@Result"));
    // The variable name comes out bare although quoting is asked for, since brackets would turn it
    // into an ordinary identifier.
    EXPECT_EQ(variable.QuotedText(v70, false, false, false), QStringLiteral("@Result"));

    // With no owner only the name is written; dbo is not filled in.
    EXPECT_EQ(TQFSQLObjectName(QStringLiteral("T")).QualifiedQuoted(v70), QStringLiteral("[T]"));
    EXPECT_EQ(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("T")).QualifiedQuoted(v70), QStringLiteral("[dbo].[T]"));
    EXPECT_EQ(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("T")).QualifiedQuoted(TSQLScripter::Sql65()),
              QStringLiteral("\"dbo\".\"T\""));
}

TEST(Quoting, OwnerAndNameAndConversion)
{
    const auto v70 = TSQLScripter::Sql70();
    const auto v65 = TSQLScripter::Sql65();
    EXPECT_EQ(QuotedOwnerAndName(v70, QString(), QStringLiteral("MyType")), QStringLiteral("[MyType]"));
    EXPECT_EQ(QuotedOwnerAndName(v70, QStringLiteral("dbo"), QStringLiteral("MyType")), QStringLiteral("[dbo].[MyType]"));
    // The two forms take their operands in opposite order: CONVERT has the type first, CAST has it
    // last.
    EXPECT_EQ(ConvertSQL(v65, QStringLiteral("[a]"), QStringLiteral("int")), QStringLiteral("CONVERT(int, [a])"));
    EXPECT_EQ(ConvertSQL(v70, QStringLiteral("[a]"), QStringLiteral("int")), QStringLiteral("CAST([a] AS int)"));
    // The operands look like placeholders. If the text were built with chained QString::arg calls,
    // the second call would replace the inserted %1 and give CAST(%2 AS %2).
    EXPECT_EQ(ConvertSQL(TSQLScripter(TMSSQLVersion::FromText(QStringLiteral("11.0"))), QStringLiteral("%1"),
                         QStringLiteral("%2")),
              QStringLiteral("CAST(%1 AS %2)"));
    EXPECT_EQ(v70.Convert(QStringLiteral("a"), QStringLiteral("bit")), QStringLiteral("CAST(a AS bit)"));
}

TEST(Quoting, ServerVersionNames)
{
    EXPECT_EQ(TMSSQLVersion(TMSSQLVersionCode::sv65).Caption(), QStringLiteral("Version 6.5"));
    EXPECT_EQ(TMSSQLVersion(TMSSQLVersionCode::svNone).Caption(), QStringLiteral("Undetermined"));
    // A code outside the known versions still gives an object, with a fixed caption and name in
    // place of an error.
    EXPECT_EQ(TMSSQLVersion::FromCodeValue(9).Caption(), QStringLiteral("Unsupported"));
    EXPECT_EQ(TMSSQLVersion::FromCodeValue(9).Name(), QStringLiteral("???"));
    EXPECT_EQ(TMSSQLVersion(TMSSQLVersionCode::sv2000).Name(), QStringLiteral("sv2000"));
    EXPECT_EQ(TMSSQLVersion::FromName(QStringLiteral("sv2005")), TMSSQLVersion(TMSSQLVersionCode::sv2005));
    // Names are matched with case. A name that does not match is kept as the caption, but the
    // version is not known and does not equal the real one.
    const auto named = TMSSQLVersion::FromName(QStringLiteral("SV2005"));
    EXPECT_FALSE(named.Known());
    EXPECT_EQ(named.Caption(), QStringLiteral("SV2005"));
    EXPECT_FALSE(named == TMSSQLVersion(TMSSQLVersionCode::sv2005));
}
