#include "parser/shared_names.h"

#include "foundation/interned_text.h"
#include "model/compact_interned_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

using namespace kestrum;

namespace {

QString nameNumber(int i)
{
    return QStringLiteral("FK_Table%1_Parent").arg(i);
}

} // namespace

TEST(SharedNames, ReadersOnTwoThreadsGetOneStringPerName)
{
    constexpr int kNames = 20000;
    TSharedNames names(3 * kNames);
    // Each thread asks for every name, in an order of its own, and for names of its own.
    std::vector<QString> results[2];
    auto read = [&](int side) {
        TSharedNames::Writer writer;
        std::vector<int> order(kNames);
        for (int i = 0; i < kNames; ++i)
            order[size_t(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(unsigned(side + 1)));
        results[side].resize(kNames);
        for (int i : order) {
            results[side][size_t(i)] = names.Get(nameNumber(i), writer);
            names.Get(QStringLiteral("Own%1_%2").arg(side).arg(i), writer);
        }
    };
    std::thread other(read, 1);
    read(0);
    other.join();

    for (int i = 0; i < kNames; ++i) {
        ASSERT_EQ(results[0][size_t(i)], nameNumber(i));
        ASSERT_EQ(results[0][size_t(i)].constData(), results[1][size_t(i)].constData()) << i;
    }
    TSharedNames::Writer writer;
    EXPECT_EQ(names.Get(u"Own1_7", writer), QStringLiteral("Own1_7"));
    EXPECT_EQ(names.Get(u"Own1_7", writer).constData(), names.Get(u"Own1_7", writer).constData());
}

TEST(SharedNames, HandedOutStringsChangeApartAndCaseCounts)
{
    TSharedNames names(100);
    TSharedNames::Writer writer;
    QString changed = names.Get(u"rowguid", writer);
    changed += u'X';
    changed[0] = u'R';
    EXPECT_EQ(changed, QStringLiteral("RowguidX"));
    EXPECT_EQ(names.Get(u"rowguid", writer), QStringLiteral("rowguid"));
    EXPECT_EQ(names.Get(u"ROWGUID", writer), QStringLiteral("ROWGUID"));
    EXPECT_NE(names.Get(u"ROWGUID", writer).constData(), names.Get(u"rowguid", writer).constData());
    EXPECT_TRUE(names.Get(u"", writer).isEmpty());
    // Kept texts end in a zero, as strings of their own do.
    EXPECT_EQ(names.Get(u"Id", writer).constData()[2], QChar(0));
}

TEST(SharedNames, AFullSetStillHandsOutEqualStrings)
{
    // The smallest set keeps some hundreds of names; the rest are strings of their own.
    TSharedNames names(1);
    TSharedNames::Writer writer;
    constexpr int kNames = 5000;
    std::vector<QString> first;
    for (int i = 0; i < kNames; ++i)
        first.push_back(names.Get(nameNumber(i), writer));
    int kept = 0;
    for (int i = 0; i < kNames; ++i) {
        const QString again = names.Get(nameNumber(i), writer);
        ASSERT_EQ(again, nameNumber(i));
        kept += again.constData() == first[size_t(i)].constData() ? 1 : 0;
    }
    EXPECT_GT(kept, 500);
    EXPECT_LT(kept, kNames);
    const QString longName(200, u'n');
    EXPECT_EQ(names.Get(longName, writer), longName);
}

// Closed, the set hands out strings of their own; those it handed out while open stay, and
// opened again it keeps names anew.
TEST(SharedNames, ClosedSetsHandOutStringsOfTheirOwn)
{
    TSharedNames names;
    TSharedNames::Writer writer;
    EXPECT_NE(names.Get(u"Closed", writer).constData(), names.Get(u"Closed", writer).constData());
    names.Open(100);
    const QString kept = names.Get(u"Kept", writer);
    EXPECT_EQ(kept.constData(), names.Get(u"Kept", writer).constData());
    names.Close();
    EXPECT_NE(names.Get(u"Kept", writer).constData(), kept.constData());
    EXPECT_EQ(kept, QStringLiteral("Kept"));
    names.Open(100);
    TSharedNames::Writer another;
    const QString again = names.Get(u"Kept", another);
    EXPECT_EQ(again.constData(), names.Get(u"Kept", another).constData());
    EXPECT_EQ(kept, QStringLiteral("Kept"));
}

// The program-wide pools of texts outlive any set of shared names: what they keep has
// characters of its own, so a set may go while its names stay interned.
TEST(SharedNames, InternedTextsOutliveTheSet)
{
    TInternedText interned;
    TCompactInternedText compact;
    {
        TSharedNames names(100);
        TSharedNames::Writer writer;
        const QString borrowed = names.Get(u"SharedNamesTestType", writer);
        const QString borrowedGroup = names.Get(u"SharedNamesTestGroup", writer);
        interned = TInternedText(borrowed);
        compact = borrowedGroup;
        EXPECT_NE(interned.Text().constData(), borrowed.constData());
        EXPECT_NE(compact.Text().constData(), borrowedGroup.constData());
    }
    EXPECT_EQ(interned.Text(), QStringLiteral("SharedNamesTestType"));
    EXPECT_EQ(compact.Text(), QStringLiteral("SharedNamesTestGroup"));
}
