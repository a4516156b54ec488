#include "foundation/interned_text.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(InternedText, EqualTextsShareOneCopy)
{
    const TInternedText first(QStringLiteral("SQL_Latin1_General_CP1_CI_AS"));
    TInternedText second;
    EXPECT_TRUE(second.isEmpty());
    EXPECT_EQ(second.Text(), QString());
    second = QString::fromLatin1("SQL_Latin1_General_CP1_CI_AS");
    EXPECT_TRUE(first == second);
    EXPECT_EQ(&first.Text(), &second.Text());
    EXPECT_TRUE(second == QStringLiteral("SQL_Latin1_General_CP1_CI_AS"));

    // Case is kept: another spelling is another text.
    const TInternedText other(QStringLiteral("sql_latin1_general_cp1_ci_as"));
    EXPECT_FALSE(first == other);
    EXPECT_EQ(other.Text(), QStringLiteral("sql_latin1_general_cp1_ci_as"));

    second = QString();
    EXPECT_TRUE(second.isEmpty());
    second = first;
    second.clear();
    EXPECT_EQ(first.Text(), QStringLiteral("SQL_Latin1_General_CP1_CI_AS"));
}
