#include "compare/name_pairing.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrum;

namespace {

struct Item
{
    QString name;
};

// Short lists are searched and long ones indexed: both must pair alike.
class NamePairingSizes : public ::testing::TestWithParam<int>
{
};

TEST_P(NamePairingSizes, FirstUntakenItemOfTheNameWithoutRegardToCase)
{
    const int fillers = GetParam();
    std::vector<Item> items;
    items.reserve(size_t(fillers) + 4);
    for (int i = 0; i < fillers; ++i)
        items.push_back({QStringLiteral("Filler%1").arg(i)});
    items.push_back({QStringLiteral("Code")});
    items.push_back({QStringLiteral("CODE")});
    items.push_back({QString::fromUtf8("\u00C9tat")});
    TNamePairing<Item> pairing;
    for (Item &item : items)
        pairing.Add(item.name, &item);
    const size_t code = size_t(fillers);

    EXPECT_EQ(pairing.Take(QStringLiteral("code")), &items[code]);
    EXPECT_EQ(pairing.Take(QStringLiteral("Code")), &items[code + 1]);
    EXPECT_EQ(pairing.Take(QStringLiteral("code")), nullptr);
    EXPECT_EQ(pairing.Take(QString::fromUtf8("\u00E9TAT")), &items[code + 2]);
    EXPECT_EQ(pairing.Take(QStringLiteral("Missing")), nullptr);

    // Added after a search, still found.
    Item late{QStringLiteral("Late")};
    pairing.Add(late.name, &late);
    EXPECT_EQ(pairing.Take(QStringLiteral("LATE")), &late);

    const std::vector<Item *> remaining = pairing.Remaining();
    ASSERT_EQ(remaining.size(), size_t(fillers));
    if (fillers > 0) {
        EXPECT_EQ(remaining.front(), &items[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(ShortAndLongLists, NamePairingSizes, ::testing::Values(0, 5, 13, 14, 40));

} // namespace
