#include "foundation/exceptions.h"
#include "foundation/int_list.h"
#include "foundation/string_list.h"
#include "foundation/wide_char_histogram.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(StringList, SortedInsertKeepsOrderAndRefusesDuplicates)
{
    TQFStringList list;
    list.SetSorted(true);
    for (const char *s : {"delta", "Alpha", "charlie", "bravo"})
        list.Add(QString::fromLatin1(s));
    EXPECT_EQ(list.ToStringList(), QStringList({"Alpha", "bravo", "charlie", "delta"}));
    EXPECT_EQ(list.Add("ALPHA"), 0);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.IndexOf("CHARLIE"), 2);

    list.SetCaseSensitive(true);
    list.Add("ALPHA");
    EXPECT_EQ(list.Count(), 5);
}

TEST(StringList, SwitchingSortOnSortsPresentItemsCaseSensitively)
{
    TQFStringList list;
    for (const char *s : {"b", "B", "a"})
        list.Add(QString::fromLatin1(s));
    list.SetSorted(true);
    EXPECT_EQ(list.ToStringList(), QStringList({"a", "b", "B"}));
    EXPECT_THROW(list.Insert(0, "x"), EQFInvalidCall);
}

TEST(StringList, IndexCheckAndDataLoss)
{
    TQFStringList list;
    list.Add(QString::fromUtf8("caf\u00e9 \u20ac"));
    list.Add(QString::fromUtf8("\u03b1"));
    list.AddAnsi(QByteArray("\x93q\x94"));
    EXPECT_EQ(list.AnsiStrings(0), QByteArray("caf\xE9 \x80"));
    EXPECT_EQ(list.Strings(2), QString::fromUtf8("\u201cq\u201d"));
    EXPECT_THROW(list.AnsiStrings(1), EQFDataLossDetected);
    try {
        list.Strings(3);
        FAIL();
    } catch (const EQFIndexOutOfBounds &e) {
        EXPECT_EQ(e.message(), "Index 3 out of bounds (valid range: 0 to 2)");
    }
}

TEST(IntList, StableSortByKey)
{
    TQFIntList list;
    int a = 0, b = 0, c = 0;
    list.Add(5, &a, 1);
    list.Add(2, &b, 2);
    list.Add(5, &c, 3);
    list.Sort();
    EXPECT_EQ(list.Keys(0), 2);
    EXPECT_EQ(list.Objects(1), &a);
    EXPECT_EQ(list.Tags(2), 3);
    EXPECT_EQ(list.IndexOfKey(5), 1);
    EXPECT_THROW(list.At(3), EQFIndexOutOfBounds);
    EXPECT_THROW(TQFIntList().At(0), EQFInvalidForEmptyList);
}

TEST(WideCharHistogram, PositionsAndRemoval)
{
    TQFWideCharHistogramList histogram;
    histogram.AddText(u"abca");
    EXPECT_EQ(histogram.Count(u'a'), 2);
    EXPECT_EQ(histogram.PositionAt(u'a', 1), 4);
    EXPECT_EQ(histogram.Count(u'z'), 0);

    histogram.Add(u'a', 1);
    histogram.Remove(u'a', 1);  // the last occurrence goes
    EXPECT_EQ(histogram.Count(u'a'), 2);
    EXPECT_EQ(histogram.PositionAt(u'a', 0), 1);
    EXPECT_EQ(histogram.PositionAt(u'a', 1), 4);

    EXPECT_NO_THROW(histogram.Remove(u'a', 9, true));
    try {
        histogram.Remove(u'a', 9);
        FAIL();
    } catch (const EQFItemMissing &e) {
        EXPECT_EQ(e.message(), "Unable to find char \"a\" with index \"9\" in histogram list");
    }
    try {
        histogram.PositionAt(u'q', 0);
        FAIL();
    } catch (const EQFItemMissing &e) {
        EXPECT_EQ(e.message(), "Unable to find histogram entry \"q\" (index: 0)");
    }
}
