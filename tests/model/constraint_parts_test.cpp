#include "foundation/exceptions.h"
#include "model/compact_interned_text.h"
#include "model/constraint_field.h"
#include "model/shared_text.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace kestrum;

namespace {

using O = TSortOrder;

QString describe(const TQFSQLKeyColumnList &list)
{
    QStringList parts;
    for (const auto &column : list)
        parts << column.ColumnName + QLatin1Char(' ') + QString::number(int(column.SortOrder));
    return parts.join(QLatin1Char(','));
}

TQFSQLKeyColumnList listOf(const std::vector<std::pair<const char *, O>> &columns)
{
    TQFSQLKeyColumnList list;
    for (const auto &[name, order] : columns)
        list.Add(QString::fromLatin1(name), order);
    return list;
}

} // namespace

// Orders are kept per column whatever mix the columns have, across the growth of the list.
TEST(KeyColumnList, KeepsNamesAndOrders)
{
    const struct
    {
        std::vector<std::pair<const char *, O>> columns;
        const char *expected;
    } cases[] = {
        {{}, ""},
        {{{"a", O::Asc}}, "a 1"},
        {{{"a", O::NotGiven}, {"b", O::NotGiven}, {"c", O::NotGiven}}, "a 0,b 0,c 0"},
        {{{"a", O::Asc}, {"b", O::Desc}}, "a 1,b 2"},
        {{{"a", O::Desc}, {"b", O::Desc}, {"c", O::Asc}, {"d", O::NotGiven}, {"e", O::Desc}},
         "a 2,b 2,c 1,d 0,e 2"},
    };
    for (const auto &test : cases) {
        TQFSQLKeyColumnList list = listOf(test.columns);
        EXPECT_EQ(describe(list), QLatin1String(test.expected));
        EXPECT_EQ(list.Count(), int(test.columns.size()));
        list.Squeeze();
        EXPECT_EQ(describe(list), QLatin1String(test.expected));
        list.Add(QStringLiteral("z"), O::Asc);
        EXPECT_EQ(list.NameAt(list.Count() - 1), QStringLiteral("z"));
        EXPECT_EQ(list.OrderAt(list.Count() - 1), O::Asc);
    }
}

TEST(KeyColumnList, ChangingOneOrderLeavesTheOthers)
{
    TQFSQLKeyColumnList list = listOf({{"a", O::Asc}, {"b", O::Asc}, {"c", O::Asc}});
    list.SetOrder(1, O::Desc);
    EXPECT_EQ(describe(list), QStringLiteral("a 1,b 2,c 1"));
    TQFSQLKeyColumnList single = listOf({{"a", O::Asc}});
    single.SetOrder(0, O::NotGiven);
    single.Add(QStringLiteral("b"), O::Desc);
    EXPECT_EQ(describe(single), QStringLiteral("a 0,b 2"));
}

TEST(KeyColumnList, CopiesAreIndependent)
{
    TQFSQLKeyColumnList original = listOf({{"a", O::Asc}, {"b", O::Desc}});
    TQFSQLKeyColumnList copy(original);
    EXPECT_TRUE(copy == original);
    original.SetName(0, QStringLiteral("x"));
    original.SetOrder(1, O::Asc);
    EXPECT_EQ(describe(copy), QStringLiteral("a 1,b 2"));
    EXPECT_FALSE(copy == original);

    TQFSQLKeyColumnList moved(std::move(original));
    EXPECT_EQ(describe(moved), QStringLiteral("x 1,b 1"));
    copy = moved;
    EXPECT_TRUE(copy == moved);
    copy = copy;
    EXPECT_EQ(describe(copy), QStringLiteral("x 1,b 1"));
    copy.Clear();
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(KeyColumnList, EqualityCountsOrdersAndCase)
{
    EXPECT_TRUE(listOf({{"a", O::Asc}}) == listOf({{"a", O::Asc}}));
    EXPECT_FALSE(listOf({{"a", O::Asc}}) == listOf({{"a", O::NotGiven}}));
    EXPECT_FALSE(listOf({{"a", O::Asc}}) == listOf({{"A", O::Asc}}));
    EXPECT_FALSE(listOf({{"a", O::Asc}}) == listOf({{"a", O::Asc}, {"b", O::Asc}}));
}

TEST(KeyColumnList, OutOfBoundsRaises)
{
    TQFSQLKeyColumnList list;
    EXPECT_THROW(list.NameAt(0), EQFIndexOutOfBounds);
    list.Add(QStringLiteral("a"));
    EXPECT_THROW(list.OrderAt(1), EQFIndexOutOfBounds);
    EXPECT_THROW(list.SetName(-1, QStringLiteral("b")), EQFIndexOutOfBounds);
}

TEST(SharedText, PoolGivesEqualTextsOneCopy)
{
    TSharedTextPool pool;
    const TSharedText first = pool.Share(QStringLiteral("([a] IS NOT NULL)"));
    const TSharedText second = pool.Share(QString::fromLatin1("([a] IS NOT NULL)"));
    const TSharedText other = pool.Share(QStringLiteral("([b] IS NOT NULL)"));
    EXPECT_EQ(&first.Text(), &second.Text());
    EXPECT_NE(&first.Text(), &other.Text());
    EXPECT_EQ(other.Text(), QStringLiteral("([b] IS NOT NULL)"));
    EXPECT_TRUE(pool.Share(QString()).IsEmpty());
    EXPECT_TRUE(TSharedText(QStringLiteral("x")) == TSharedText(QStringLiteral("x")));
    EXPECT_FALSE(TSharedText(QStringLiteral("x")) == TSharedText());
}

TEST(CompactInternedText, EqualTextsHaveOneNumberAndReadBack)
{
    const TCompactInternedText first(QStringLiteral("PRIMARY"));
    const TCompactInternedText second(QString::fromLatin1("PRIMARY"));
    const TCompactInternedText other(QStringLiteral("INDEXES"));
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first == other);
    EXPECT_EQ(&first.Text(), &second.Text());
    EXPECT_EQ(other.Text(), QStringLiteral("INDEXES"));
    EXPECT_TRUE(first == QStringLiteral("PRIMARY"));
    TCompactInternedText empty(QString{});
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.Text().isEmpty());
    empty = QStringLiteral("PRIMARY");
    EXPECT_TRUE(empty == first);
}

// Both scripts of a comparison are read at once: texts are numbered from several threads and
// read back across the table's chunks.
TEST(CompactInternedText, NumbersTextsFromSeveralThreads)
{
    std::vector<std::thread> threads;
    std::vector<bool> ok(4, true);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &ok] {
            for (int i = 0; i < 1500; ++i) {
                const QString text = QStringLiteral("FG_%1").arg(i * 4 + t % 2);
                const TCompactInternedText held(text);
                if (held.Text() != text || !(held == TCompactInternedText(text)))
                    ok[size_t(t)] = false;
            }
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(ok, std::vector<bool>(4, true));
}
