#include "model/named_object_list.h"
#include "model/sql_table.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace kestrum;

namespace {

// Every name in one bucket: each lookup must tell the names apart by itself.
struct OneBucketHasher
{
    quint64 operator()(QStringView) const { return 42; }
};

// Names of one length share a hash, and neighbouring lengths neighbouring slots: long probe
// runs in the table, and hashes that differ in the lowest bit alone.
struct LengthHasher
{
    quint64 operator()(QStringView name) const { return quint64(name.size()) << 1 | (name.size() & 1); }
};

template <class Hasher>
using TTables = TQFNamedObjectList<TQFSQLTable, Hasher>;

std::unique_ptr<TQFSQLTable> table(const QString &owner, const QString &name)
{
    return std::make_unique<TQFSQLTable>(TQFSQLObjectName(owner, name));
}

QString filedName(const TQFSQLTable &item) { return item.ObjectName ? item.ObjectName->Name : QString(); }

// What a lookup must answer: the items whose Name has the key of name, by a walk in list order.
template <class List>
std::vector<TQFSQLTable *> walk(const List &list, QStringView name)
{
    std::vector<TQFSQLTable *> found;
    for (const auto &item : list)
        if (NameKey(filedName(*item)) == NameKey(name))
            found.push_back(item.get());
    return found;
}

template <class List>
std::vector<TQFSQLTable *> candidates(const List &list, QStringView name)
{
    const auto matches = list.Candidates(name);
    return std::vector<TQFSQLTable *>(matches.begin(), matches.end());
}

template <class List>
std::vector<TQFSQLTable *> candidatesBackwards(const List &list, QStringView name)
{
    const auto matches = list.Candidates(name);
    std::vector<TQFSQLTable *> found(matches.rbegin(), matches.rend());
    std::reverse(found.begin(), found.end());
    return found;
}

template <class List>
void expectLookupsAgreeWithAWalk(const List &list, QStringView name)
{
    const std::vector<TQFSQLTable *> expected = walk(list, name);
    EXPECT_EQ(candidates(list, name), expected) << name.toString().toStdString();
    EXPECT_EQ(candidatesBackwards(list, name), expected) << name.toString().toStdString();
    EXPECT_EQ(list.ByBareName(name), expected.empty() ? nullptr : expected.front()) << name.toString().toStdString();
}

// Names that differ only by case, by folding beyond ASCII (the Kelvin sign folds to k, the
// title-case digraph to its small form), by length, or not at all.
const QStringList &names()
{
    static const QStringList all{
        QStringLiteral("Orders"), QStringLiteral("ORDERS"), QStringLiteral("orders"), QStringLiteral("Order"),
        QStringLiteral("Ordert"), QStringLiteral("k"), QStringLiteral("K"), QString(QChar(0x212A)),
        QStringLiteral("Ärger"), QStringLiteral("ärger"), QStringLiteral("ÄRGER"), QStringLiteral("Arger"),
        QString(QChar(0x01C5)), QString(QChar(0x01C6)), QString(QChar(0x01C4)), QStringLiteral("dz"),
        QStringLiteral("straße"), QStringLiteral("STRASSE"), QStringLiteral("x"), QStringLiteral("X1"),
        QStringLiteral("x1"), QString(),
    };
    return all;
}

template <class Hasher>
class NamedObjectListTest : public ::testing::Test
{
};

using Hashers = ::testing::Types<TQFNameKeyHasher, OneBucketHasher, LengthHasher>;
TYPED_TEST_SUITE(NamedObjectListTest, Hashers);

TYPED_TEST(NamedObjectListTest, LookupsAnswerAsAWalkInListOrder)
{
    TTables<TypeParam> list;
    for (int round = 0; round < 2; ++round)
        for (const QString &name : names())
            list.Add(table(round ? QStringLiteral("sales") : QString(), name));
    list.Add(std::make_unique<TQFSQLTable>()); // no name: filed as an empty one
    for (const QString &name : names())
        expectLookupsAgreeWithAWalk(list, name);
    expectLookupsAgreeWithAWalk(list, u"missing");

    // The first and the last of an owner-tolerant name, the owner telling them apart.
    const TQFSQLObjectName sales(QStringLiteral("SALES"), QStringLiteral("orders"));
    const TQFSQLObjectName bare(QStringLiteral("ORDERS"));
    EXPECT_EQ(list.ByName(sales), walk(list, u"orders")[3]);
    EXPECT_EQ(list.LastByName(sales), walk(list, u"orders")[5]);
    EXPECT_EQ(list.ByName(bare), walk(list, u"orders")[0]);
    EXPECT_EQ(list.LastByName(bare), walk(list, u"orders")[2]);
    EXPECT_EQ(list.ByNameOrBareName(TQFSQLObjectName(QStringLiteral("hr"), QStringLiteral("ORDERS"))),
              walk(list, u"orders")[0]);
    EXPECT_EQ(list.ByName(TQFSQLObjectName(QStringLiteral("hr"), QStringLiteral("ORDERS"))), nullptr);
}

TYPED_TEST(NamedObjectListTest, RenamesRemovalsAndCopiesKeepTheAnswers)
{
    TTables<TypeParam> list;
    TQFSQLTable *first = list.Add(table(QString(), QStringLiteral("A")));
    TQFSQLTable *second = list.Add(table(QString(), QStringLiteral("B")));
    TQFSQLTable *third = list.Add(table(QString(), QStringLiteral("a")));
    EXPECT_EQ(candidates(list, u"A"), (std::vector<TQFSQLTable *>{first, third}));

    // A rename files the item among those of its new name in list order, at once.
    list.Rename(*third, QStringLiteral("b"));
    list.Rename(*first, QStringLiteral("B"));
    EXPECT_EQ(candidates(list, u"b"), (std::vector<TQFSQLTable *>{first, second, third}));
    EXPECT_EQ(list.ByBareName(u"a"), nullptr);

    // A name set directly: no longer answered under the old name, under the new one after a
    // refile.
    second->ObjectName->Name = QStringLiteral("C");
    EXPECT_EQ(candidates(list, u"B"), (std::vector<TQFSQLTable *>{first, third}));
    list.Refile(*second);
    EXPECT_EQ(list.ByBareName(u"c"), second);

    // A copy has its own index over its own items.
    const TTables<TypeParam> copy(list);
    list.Remove(0);
    EXPECT_EQ(candidates(list, u"B"), (std::vector<TQFSQLTable *>{third}));
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(candidates(copy, u"B"), (std::vector<TQFSQLTable *>{copy.At(0), copy.At(2)}));

    // An item added after the last lookup, named after it was added.
    TQFSQLTable *late = list.Add(std::make_unique<TQFSQLTable>());
    late->ObjectName = TQFSQLObjectName(QStringLiteral("b")).Clone();
    EXPECT_EQ(candidates(list, u"B"), (std::vector<TQFSQLTable *>{third, late}));

    list.ForgetLookups();
    third->ObjectName->Name = QStringLiteral("D");
    EXPECT_EQ(candidates(list, u"B"), (std::vector<TQFSQLTable *>{late}));
    EXPECT_EQ(list.ByBareName(u"d"), third);

    list.RemoveFlagged({false, true, false});
    EXPECT_EQ(list.ByBareName(u"d"), nullptr);
    EXPECT_EQ(list.ByBareName(u"c"), list.At(0));
    EXPECT_EQ(list.ByBareName(u"b"), list.At(1));
}

// A long run of adds, removals and renames in every form, each followed by lookups that must
// answer as a walk would: the table grows, its probe runs close up behind removals, and
// buckets of several items shrink back to one.
TYPED_TEST(NamedObjectListTest, ManyChangesKeepAgreeingWithAWalk)
{
    TTables<TypeParam> list;
    QStringList pool = names();
    for (int i = 0; i < 40; ++i)
        pool << QStringLiteral("T%1").arg(i) << QStringLiteral("t%1").arg(i * 7);
    quint32 state = 12345;
    const auto next = [&](quint32 bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    const auto anyName = [&] { return pool[qsizetype(next(quint32(pool.size())))]; };
    for (int step = 0; step < 3000; ++step) {
        const quint32 action = next(10);
        if (action < 4 || list.IsEmpty()) {
            list.Add(table(QString(), anyName()));
        } else if (action < 6) {
            list.Remove(int(next(quint32(list.Count()))));
        } else if (action < 8) {
            list.Rename(*list.At(int(next(quint32(list.Count())))), anyName());
        } else if (action < 9) {
            TQFSQLTable *item = list.At(int(next(quint32(list.Count()))));
            item->ObjectName->Name = anyName();
            list.Refile(*item);
        } else if (next(20) == 0) {
            list.ForgetLookups();
        }
        expectLookupsAgreeWithAWalk(list, anyName());
        if (step % 500 == 0) {
            const TTables<TypeParam> copy(list);
            expectLookupsAgreeWithAWalk(copy, anyName());
        }
    }
    for (const QString &name : pool)
        expectLookupsAgreeWithAWalk(list, name);
}

// The key hash is one for names of one key, however each was folded.
TEST(NameKeyHash, EqualKeysGiveEqualHashes)
{
    for (const QString &a : names())
        for (const QString &b : names()) {
            EXPECT_EQ(SameNameKey(a, b), NameKey(a) == NameKey(b)) << a.toStdString() << " " << b.toStdString();
            if (NameKey(a) == NameKey(b)) {
                EXPECT_EQ(NameKeyHash(a), NameKeyHash(b)) << a.toStdString() << " " << b.toStdString();
            }
        }
    EXPECT_NE(NameKeyHash(u"Orders"), NameKeyHash(u"Order"));
    EXPECT_NE(NameKeyHash(u"ab"), NameKeyHash(u"ba"));
}

} // namespace
