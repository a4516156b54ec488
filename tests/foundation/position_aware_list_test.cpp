#include "foundation/exceptions.h"
#include "foundation/position_aware_list.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

class Item : public TQFPositionAwareItem
{
public:
    explicit Item(int v = 0) : value(v) {}
    int value;
};

using List = TQFTypedPositionAwareList<Item>;

void fill(List &list, int count)
{
    for (int k = 0; k < count; ++k)
        list.Add(std::make_unique<Item>(k));
}

TEST(PositionAwareList, AppendKeepsPositionsCurrent)
{
    List list;
    fill(list, 3);
    EXPECT_TRUE(list.IndexesCurrent());
    EXPECT_EQ(list.LastValidIndex(), 2);
    EXPECT_EQ(list.Get(2)->RawPosition(), 2);
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
}

TEST(PositionAwareList, InsertInTheMiddleRenumbersOnDemand)
{
    List list;
    fill(list, 4);
    list.Insert(1, std::make_unique<Item>(99));
    EXPECT_FALSE(list.IndexesCurrent());
    EXPECT_EQ(list.LastValidIndex(), 1);
    EXPECT_EQ(list.Get(1)->RawPosition(), 1);
    EXPECT_EQ(list.Get(4)->Position(), 4);
    EXPECT_TRUE(list.IndexesCurrent());
    EXPECT_EQ(list.LastValidIndex(), 4);
    // A second insertion before the stale part while not current lowers the valid mark.
    list.Insert(3, std::make_unique<Item>(98));
    list.Insert(2, std::make_unique<Item>(97));
    EXPECT_EQ(list.LastValidIndex(), 2);
    for (int k = 0; k < list.Count(); ++k)
        EXPECT_EQ(list.Get(k)->Position(), k);
}

TEST(PositionAwareList, ExtractHandsTheItemBackWithoutOwner)
{
    List list;
    fill(list, 4);
    std::unique_ptr<Item> last = list.Extract(3);
    EXPECT_TRUE(list.IndexesCurrent());
    EXPECT_EQ(list.LastValidIndex(), 2);
    EXPECT_EQ(last->Owner(), nullptr);
    EXPECT_EQ(last->RawPosition(), -1);
    EXPECT_THROW(last->Position(), EQFInvalidCall);
    std::unique_ptr<Item> first = list.Extract(0);
    EXPECT_FALSE(list.IndexesCurrent());
    EXPECT_EQ(list.LastValidIndex(), -1);
    EXPECT_EQ(list.Get(1)->Position(), 1);
    EXPECT_EQ(list.Get(1)->value, 2);
}

TEST(PositionAwareList, RangesMoveInOneStep)
{
    List list;
    fill(list, 6);
    auto taken = list.ExtractRange(1, 3);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(2)->Position(), 2);
    EXPECT_EQ(list.Get(2)->value, 5);
    list.InsertRange(1, std::move(taken));
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(list.Get(k)->value, k);
        EXPECT_EQ(list.Get(k)->Position(), k);
    }
}

TEST(PositionAwareList, PutReplacesAndReturnsTheOldItem)
{
    List list;
    fill(list, 2);
    auto old = list.Put(1, std::make_unique<Item>(7));
    EXPECT_EQ(static_cast<Item *>(old.get())->value, 1);
    EXPECT_EQ(old->Owner(), nullptr);
    EXPECT_EQ(list.Get(1)->Position(), 1);
    EXPECT_THROW(list.Put(2, std::make_unique<Item>(8)), EQFIndexOutOfBounds);
}

} // namespace
} // namespace kestrum
