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
