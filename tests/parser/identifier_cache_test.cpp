#include "parser/identifier_cache.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(IdentifierCache, RepeatedNamesShareOneStringAndStayAsWritten)
{
    TIdentifierCache cache;
    const QString first = cache.Get(u"ModifiedDate");
    const QString again = cache.Get(u"ModifiedDate");
    EXPECT_EQ(first.constData(), again.constData());

    // Case is kept: a name differing only by case is a string of its own.
    EXPECT_EQ(cache.Get(u"MODIFIEDDATE"), QStringLiteral("MODIFIEDDATE"));
    EXPECT_EQ(cache.Get(u"ModifiedDate"), QStringLiteral("ModifiedDate"));

    // Changing a string handed out leaves the cached one alone.
    QString changed = cache.Get(u"rowguid");
    changed += u'X';
    EXPECT_EQ(cache.Get(u"rowguid"), QStringLiteral("rowguid"));

    const QString longName(200, u'a');
    EXPECT_EQ(cache.Get(longName), longName);
    EXPECT_TRUE(cache.Get(u"").isEmpty());
}

TEST(IdentifierCache, ValuesShareOneStringUpToTheirLimit)
{
    TIdentifierCache cache;
    const QString check = cache.GetValue(u"([Quantity] >= 0)");
    EXPECT_EQ(check.constData(), cache.GetValue(u"([Quantity] >= 0)").constData());
    // A name of the same text is kept apart from the value and still equal to it.
    EXPECT_EQ(cache.Get(u"([Quantity] >= 0)"), check);
    EXPECT_EQ(cache.GetValue(u"([Quantity] >= 1)"), QStringLiteral("([Quantity] >= 1)"));

    // A condition longer than any kept one is copied as written.
    const QString longCondition = QStringLiteral("([Code] <> '") + QString(300, u'x') + QStringLiteral("')");
    EXPECT_EQ(cache.GetValue(longCondition), longCondition);
    EXPECT_TRUE(cache.GetValue(u"").isEmpty());
}

TEST(IdentifierCache, EqualListsShareTheirStorageAndStayApartOnChange)
{
    TIdentifierCache cache;
    QStringList first{QStringLiteral("Id")};
    cache.Share(first);
    QStringList second{QStringLiteral("Id")};
    cache.Share(second);
    EXPECT_EQ(first.constData(), second.constData());

    // Order and case count: these lists are not the same.
    QStringList pair{QStringLiteral("A"), QStringLiteral("B")};
    QStringList reversed{QStringLiteral("B"), QStringLiteral("A")};
    QStringList upper{QStringLiteral("ID")};
    cache.Share(pair);
    cache.Share(reversed);
    cache.Share(upper);
    EXPECT_EQ(reversed, (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(upper, QStringList{QStringLiteral("ID")});

    // A list changed after it was shared leaves the others as they were.
    second << QStringLiteral("Code");
    EXPECT_EQ(first, QStringList{QStringLiteral("Id")});
    QStringList third{QStringLiteral("Id")};
    cache.Share(third);
    EXPECT_EQ(third, QStringList{QStringLiteral("Id")});

    QStringList empty;
    cache.Share(empty);
    EXPECT_TRUE(empty.isEmpty());
}
