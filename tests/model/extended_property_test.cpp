#include "model/base_objects.h"
#include "model/extended_property.h"
#include "model/property_lists.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

TQFSQLExtendedProperty property(const QString &name, const QString &value, const QString &t0 = {},
                                const QString &n0 = {}, const QString &t1 = {}, const QString &n1 = {},
                                const QString &t2 = {}, const QString &n2 = {})
{
    TQFSQLExtendedProperty p;
    p.PropertyName = name;
    p.PropertyValue = value;
    p.SetLevel(0, t0, n0);
    p.SetLevel(1, t1, n1);
    p.SetLevel(2, t2, n2);
    return p;
}

TQFSQLExtendedProperty columnDescription(const QString &value)
{
    return property(QStringLiteral("N'MS_Description'"), value, QStringLiteral("N'user'"), QStringLiteral("N'dbo'"),
                    QStringLiteral("N'table'"), QStringLiteral("N'T'"), QStringLiteral("N'column'"),
                    QStringLiteral("N'C'"));
}

} // namespace

TEST(ExtendedProperty, KeyTextNamesEveryLevelWithItsNumber)
{
    const auto p = property(QStringLiteral("MS_Description"), QStringLiteral("N'Text'"), QStringLiteral("N'user'"),
                            QStringLiteral("N'dbo'"), QStringLiteral("N'table'"), QStringLiteral("N'T'"),
                            QStringLiteral("N'column'"), QStringLiteral("N'C'"));
    EXPECT_EQ(p.KeyText(),
              QStringLiteral("MS_Description=N'Text' Target:[0:N'user'=N'dbo';1:N'table'=N'T';2:N'column'=N'C']"));

    // Levels without a type are left out; a database-level property has an empty target.
    EXPECT_EQ(property(QStringLiteral("'a'"), QStringLiteral("'b'"), QStringLiteral("'schema'"),
                       QStringLiteral("'sales'"))
                  .KeyText(),
              QStringLiteral("'a'='b' Target:[0:'schema'='sales']"));
    EXPECT_EQ(property(QStringLiteral("'a'"), QStringLiteral("'b'")).KeyText(), QStringLiteral("'a'='b' Target:[]"));
}

TEST(ExtendedProperty, LookupKeyIgnoresTheValue)
{
    const auto a = columnDescription(QStringLiteral("N'one'"));
    const auto b = columnDescription(QStringLiteral("N'two'"));
    EXPECT_EQ(a.LookupKey(), QStringLiteral("N'MS_Description'|N'user'=N'dbo'N'table'=N'T'N'column'=N'C'"));
    EXPECT_EQ(a.LookupKey(), b.LookupKey());
    EXPECT_FALSE(a.IsIdenticalTo(b));
    EXPECT_TRUE(a.IsIdenticalTo(columnDescription(QStringLiteral("N'one'"))));
}

TEST(ExtendedProperty, LevelNameForReadsUnquotedTypesWithoutRegardToCase)
{
    const auto p = property(QStringLiteral("'x'"), QStringLiteral("'y'"), QStringLiteral("N'SCHEMA'"),
                            QStringLiteral("N'sales'"), QStringLiteral("'table'"), QStringLiteral("'it''s'"));
    EXPECT_EQ(p.LevelNameFor(u"schema"), QStringLiteral("sales"));
    EXPECT_EQ(p.LevelNameFor(u"Table"), QStringLiteral("it's"));
    EXPECT_EQ(p.LevelNameFor(u"column"), QString());
    EXPECT_EQ(p.UnquotedLevel0Type(), QStringLiteral("SCHEMA"));
    EXPECT_THROW(p.LevelType(3), EQFIndexOutOfBounds);
}

TEST(ExtendedProperty, ArgumentsAreRequotedKeepingUnicodeLiterals)
{
    const struct
    {
        QString written;
        QString sql;
    } cases[] = {
        {QStringLiteral("N'Text'"), QStringLiteral("N'Text'")},
        {QStringLiteral("'Text'"), QStringLiteral("'Text'")},
        {QStringLiteral("n'Text'"), QStringLiteral("N'Text'")},
        {QStringLiteral("'it''s'"), QStringLiteral("'it''s'")},
        {QStringLiteral("N'it''s'"), QStringLiteral("N'it''s'")},
        // A plain literal that holds a character without a byte keeps it only as N'…'.
        {QStringLiteral("'\u03a9mega'"), QStringLiteral("N'\u03a9mega'")},
        {QStringLiteral("'caf\u00e9'"), QStringLiteral("'caf\u00e9'")},
        {QString(), QStringLiteral("NULL")},
        {QStringLiteral("  "), QStringLiteral("NULL")},
        {QStringLiteral("null"), QStringLiteral("NULL")},
        {QStringLiteral("42"), QStringLiteral("42")},
        {QStringLiteral("-1.5e3"), QStringLiteral("-1.5e3")},
        {QStringLiteral("0x1F"), QStringLiteral("0x1F")},
        // Anything else becomes a string literal: script text never turns into statements.
        {QStringLiteral("1; DROP TABLE t"), QStringLiteral("'1; DROP TABLE t'")},
        {QStringLiteral("'a'); DROP TABLE t; --'"), QStringLiteral("'a''); DROP TABLE t; --'")},
        {QStringLiteral("'"), QStringLiteral("''''")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TQFSQLExtendedPropertyBase::ArgumentSQL(c.written), c.sql) << c.written.toStdString();
}

TEST(ExtendedProperty, StatementsNameEveryLevelAndWriteNullForMissingArguments)
{
    const auto column = columnDescription(QStringLiteral("N'Kunde \u2013 Name'"));
    EXPECT_EQ(column.AddSQL(), QStringLiteral("EXEC SP_ADDEXTENDEDPROPERTY N'MS_Description', N'Kunde \u2013 Name', "
                                              "N'user', N'dbo', N'table', N'T', N'column', N'C'"));
    EXPECT_EQ(column.UpdateSQL(), QStringLiteral("EXEC SP_UPDATEEXTENDEDPROPERTY N'MS_Description', "
                                                 "N'Kunde \u2013 Name', N'user', N'dbo', N'table', N'T', "
                                                 "N'column', N'C'"));
    EXPECT_EQ(column.DropSQL(), QStringLiteral("EXEC SP_DROPEXTENDEDPROPERTY N'MS_Description', N'user', N'dbo', "
                                               "N'table', N'T', N'column', N'C'"));

    // A value that was not given, and a level type without a name.
    const auto partial = property(QStringLiteral("'P'"), QString(), QStringLiteral("'user'"), QString());
    EXPECT_EQ(partial.AddSQL(), QStringLiteral("EXEC SP_ADDEXTENDEDPROPERTY 'P', NULL, 'user', NULL"));
    EXPECT_EQ(partial.DropSQL(), QStringLiteral("EXEC SP_DROPEXTENDEDPROPERTY 'P', 'user', NULL"));

    // A gap in the levels keeps the later level in its place.
    const auto gap = property(QStringLiteral("'P'"), QStringLiteral("'v'"), QString(), QString(), QString(), QString(),
                              QStringLiteral("'column'"), QStringLiteral("'C'"));
    EXPECT_EQ(gap.LevelArguments(), QStringLiteral("NULL, NULL, NULL, NULL, 'column', 'C'"));

    // A database-level property has no level arguments and no dangling separator.
    const auto database = property(QStringLiteral("N'Version'"), QStringLiteral("N'2.3'"));
    EXPECT_EQ(database.AddSQL(), QStringLiteral("EXEC SP_ADDEXTENDEDPROPERTY N'Version', N'2.3'"));
    EXPECT_EQ(database.DropSQL(), QStringLiteral("EXEC SP_DROPEXTENDEDPROPERTY N'Version'"));
}

TEST(ExtendedProperty, CloneKeepsTheTypeAndAllArguments)
{
    const auto original = columnDescription(QStringLiteral("N'x'"));
    const auto copy = original.Clone();
    ASSERT_NE(dynamic_cast<TQFSQLExtendedProperty *>(copy.get()), nullptr);
    EXPECT_TRUE(copy->IsIdenticalTo(original));
}

namespace {

void addProperties(TQFSQLObjectWithProperties &object, std::initializer_list<QString> values)
{
    for (const QString &value : values)
        object.Properties.Add(std::make_unique<TQFSQLExtendedProperty>(columnDescription(value)));
}

} // namespace

TEST(SamePropertyLists, CompareSortedKeyTextsExactly)
{
    const struct
    {
        const char *what;
        std::initializer_list<QString> a;
        std::initializer_list<QString> b;
        bool same;
    } cases[] = {
        {"same order", {QStringLiteral("N'a'"), QStringLiteral("N'b'")}, {QStringLiteral("N'a'"), QStringLiteral("N'b'")}, true},
        {"other order", {QStringLiteral("N'a'"), QStringLiteral("N'b'")}, {QStringLiteral("N'b'"), QStringLiteral("N'a'")}, true},
        {"both empty", {}, {}, true},
        {"value differs in case", {QStringLiteral("N'Key'")}, {QStringLiteral("N'key'")}, false},
        {"written differently", {QStringLiteral("N'Key'")}, {QStringLiteral("'Key'")}, false},
        {"count differs", {QStringLiteral("N'a'")}, {QStringLiteral("N'a'"), QStringLiteral("N'a'")}, false},
        // Texts that only differ outside the ANSI code page are still different texts.
        {"unicode differs", {QStringLiteral("N'\u03a9'")}, {QStringLiteral("N'\u03a3'")}, false},
        {"unicode same", {QStringLiteral("N'\u03a9'"), QStringLiteral("N'\u4e2d'")},
         {QStringLiteral("N'\u4e2d'"), QStringLiteral("N'\u03a9'")}, true},
    };
    for (const auto &c : cases) {
        TQFSQLObjectWithProperties a;
        TQFSQLObjectWithProperties b;
        addProperties(a, c.a);
        addProperties(b, c.b);
        EXPECT_EQ(SamePropertyLists(&a, &b), c.same) << c.what;
        EXPECT_EQ(SamePropertyLists(&b, &a), c.same) << c.what;
    }

    TQFSQLObjectWithProperties lone;
    EXPECT_FALSE(SamePropertyLists(&lone, nullptr));
    EXPECT_FALSE(SamePropertyLists(nullptr, &lone));
}

TEST(SamePropertyLists, ALevelUnderAnotherOwnerMakesTheListsDiffer)
{
    TQFSQLObjectWithProperties withOwner;
    TQFSQLObjectWithProperties withoutOwner;
    withOwner.Properties.Add(std::make_unique<TQFSQLExtendedProperty>(
        property(QStringLiteral("'d'"), QStringLiteral("'v'"), QStringLiteral("'user'"), QStringLiteral("'dbo'"),
                 QStringLiteral("'table'"), QStringLiteral("'T'"))));
    withoutOwner.Properties.Add(std::make_unique<TQFSQLExtendedProperty>(
        property(QStringLiteral("'d'"), QStringLiteral("'v'"), QStringLiteral("'table'"), QStringLiteral("'T'"))));
    EXPECT_FALSE(SamePropertyLists(&withOwner, &withoutOwner));
}
