#include "compare/collation_order.h"
#include "random_texts.h"

#include <QCollator>
#include <QLocale>
#include <gtest/gtest.h>
#include <algorithm>

using namespace kestrum;

namespace {

QCollator usEnglishIgnoringCase()
{
    QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// The order is that of a stable sort: each text after or equal to the one before it, equal
// texts in their first order.
void expectStableCollationOrder(const std::vector<QString> &texts, const std::vector<int> &order)
{
    ASSERT_EQ(order.size(), texts.size());
    std::vector<int> seen = order;
    std::sort(seen.begin(), seen.end());
    for (size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i], int(i)) << "not a permutation";
    const QCollator collator = usEnglishIgnoringCase();
    for (size_t i = 1; i < order.size(); ++i) {
        const QString &before = texts[size_t(order[i - 1])];
        const QString &after = texts[size_t(order[i])];
        const int comparison = collator.compare(before, after);
        ASSERT_LE(comparison, 0) << before.toStdString() << " before " << after.toStdString();
        if (comparison == 0) {
            ASSERT_LT(order[i - 1], order[i]) << "equal texts out of their first order: " << after.toStdString();
        }
    }
}

} // namespace

TEST(CollationOrder, CaseIgnoredAndEqualTextsKeepTheirOrder)
{
    const std::vector<QString> texts = {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a"),
                                        QStringLiteral("B"), QString(), QStringLiteral("Table10"),
                                        QStringLiteral("table2")};
    const std::vector<int> order = CollationOrder(texts);
    EXPECT_EQ(order, (std::vector<int>{4, 1, 2, 0, 3, 5, 6}));
    expectStableCollationOrder(texts, order);
    EXPECT_TRUE(CollationOrder({}).empty());
}

// A group of tens of thousands of nodes is sorted a run at a time and the runs merged: the
// order is the same as one sort of the whole group would give, equal texts (names differing
// only in case, repeated names) across run boundaries included.
TEST(CollationOrder, LargeGroupsSortLikeOneStableSort)
{
    std::vector<QString> texts;
    for (int i = 0; i < 40001; ++i) {
        const int n = (i * 7919) % 12007;
        QString text = QStringLiteral("Table%1_%2").arg(n % 3001).arg(n % 7 == 0 ? QStringLiteral("Code") : QStringLiteral("x"));
        if (i % 3 == 0)
            text = text.toUpper();
        texts.push_back(text);
    }
    expectStableCollationOrder(texts, CollationOrder(texts));
}

// The merge compares names of ASCII letters and digits without the collator: texts of letters
// in both cases, digits, the punctuation of keys and names, and a few letters beyond ASCII
// still sort as one stable sort by the collator would sort them.
TEST(CollationOrder, MixedTextsAcrossRunsSortLikeTheCollator)
{
    const QString alphabet = QStringLiteral("aAbBzZ09_.|- ") + QChar(0x00E9) + QChar(0x00C9) + QChar(0x0001) + QChar(0x200B);
    const std::vector<QString> texts = RandomTexts(QStringLiteral("Tab"), alphabet, 12345, 40000);
    expectStableCollationOrder(texts, CollationOrder(texts));
}

// Texts of ASCII alone are sorted in one pass compared as they stand: letters in both cases,
// digits, the punctuation of keys and names, a control character and blanks.
TEST(CollationOrder, AsciiTextsSortLikeTheCollator)
{
    const QString alphabet = QStringLiteral("aAbBzZ09_.|-, ()[]#$@'") + QChar(0x0001) + QChar(0x0009);
    const std::vector<QString> texts = RandomTexts(QStringLiteral("dbo."), alphabet, 4242, 40000);
    expectStableCollationOrder(texts, CollationOrder(texts));
}
