/*
 * Tests the compact storage behind constraints: key column lists, shared and interned texts, and
 * the optional parts of a constraint. A common pattern runs through it: equal addresses show that
 * two values share storage, then one is changed and the other must read as before. The later tests
 * combine these pieces inside a constraint, setting its parts in different orders and then
 * copying, assigning, moving and emptying them.
 */
#include "foundation/exceptions.h"
#include "model/compact_interned_text.h"
#include "model/constraint_field.h"
#include "model/sql_constraint.h"
#include "model/shared_text.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace kestrum;

namespace {

using O = TSortOrder;

// Turns a list into text that one comparison can check, with each order as its number: 0 for not
// given, 1 for ascending, 2 for descending. A column b in descending order reads "b 2".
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
    // The cases cover an empty list, a single column, columns with one common order, and mixed
    // orders in which the difference appears at the second or at a later column.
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
        // Squeeze must not alter what is read, and the list must still accept a column afterwards.
        // The Add that follows also puts an ascending column behind every mix, the empty list
        // included.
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
    // All three columns start with the same order, so this is the step from a uniform list to a
    // mixed one; the neighbours must keep their 1.
    list.SetOrder(1, O::Desc);
    EXPECT_EQ(describe(list), QStringLiteral("a 1,b 2,c 1"));
    TQFSQLKeyColumnList single = listOf({{"a", O::Asc}});
    single.SetOrder(0, O::NotGiven);
    // The new column brings a different order than the one just set for the first; a must stay at
    // 0 while b gets 2.
    single.Add(QStringLiteral("b"), O::Desc);
    EXPECT_EQ(describe(single), QStringLiteral("a 0,b 2"));
}

TEST(KeyColumnList, CopiesAreIndependent)
{
    TQFSQLKeyColumnList original = listOf({{"a", O::Asc}, {"b", O::Desc}});
    TQFSQLKeyColumnList copy(original);
    EXPECT_TRUE(copy == original);
    // Both a name and an order are changed after the copy was made, so either one leaking through
    // would show in the copy's description.
    original.SetName(0, QStringLiteral("x"));
    original.SetOrder(1, O::Asc);
    EXPECT_EQ(describe(copy), QStringLiteral("a 1,b 2"));
    EXPECT_FALSE(copy == original);

    TQFSQLKeyColumnList moved(std::move(original));
    EXPECT_EQ(describe(moved), QStringLiteral("x 1,b 1"));
    copy = moved;
    EXPECT_TRUE(copy == moved);
    // Assigning a list to itself must not release its content before taking it over.
    copy = copy;
    EXPECT_EQ(describe(copy), QStringLiteral("x 1,b 1"));
    copy.Clear();
    EXPECT_TRUE(copy.IsEmpty());
}

// Copies share one block until one of them changes; the others keep what they had.
TEST(KeyColumnList, SharedBlockIsCopiedBeforeAChange)
{
    const TQFSQLKeyColumnList original = listOf({{"a", O::Asc}, {"b", O::Asc}});
    TQFSQLKeyColumnList renamed(original), reordered(original), grown(original), cleared(original);
    // Equal addresses of the first name show that no separate block exists yet. Without this check
    // the test would also pass for lists that copy everything at once.
    EXPECT_EQ(&renamed.NameAt(0), &original.NameAt(0));
    // Each copy is changed in its own way: by name, by order, by growth and by clearing. Every one
    // of these has to detach first, or the original would change with it.
    renamed.SetName(1, QStringLiteral("x"));
    reordered.SetOrder(0, O::Desc);
    grown.Add(QStringLiteral("c"), O::Asc);
    cleared.Clear();
    grown.Squeeze();
    EXPECT_EQ(describe(original), QStringLiteral("a 1,b 1"));
    EXPECT_EQ(describe(renamed), QStringLiteral("a 1,x 1"));
    EXPECT_EQ(describe(reordered), QStringLiteral("a 2,b 1"));
    EXPECT_EQ(describe(grown), QStringLiteral("a 1,b 1,c 1"));
    EXPECT_TRUE(cleared.IsEmpty());
}

TEST(KeyColumnList, PoolSharesEqualListsOnly)
{
    TQFSQLKeyColumnListPool pool;
    TQFSQLKeyColumnList first = listOf({{"Id", O::Asc}});
    TQFSQLKeyColumnList second = listOf({{"Id", O::Asc}});
    TQFSQLKeyColumnList other = listOf({{"Id", O::Desc}});
    // Share takes the list by reference and may let it use the block of an equal list seen before.
    // The first two lists were built separately, so their common address afterwards comes from the
    // pool.
    pool.Share(first);
    pool.Share(second);
    pool.Share(other);
    EXPECT_EQ(&first.NameAt(0), &second.NameAt(0));
    // The name is the same but the order differs, so the two lists must not be merged; otherwise
    // one would lose its order.
    EXPECT_NE(&first.NameAt(0), &other.NameAt(0));
    EXPECT_EQ(other.OrderAt(0), O::Desc);
    // A pooled list can still be changed: it parts from the shared block first, and the other user
    // goes on reading Id.
    second.SetName(0, QStringLiteral("Key"));
    EXPECT_EQ(first.NameAt(0), QStringLiteral("Id"));
}

TEST(KeyColumnList, EqualityCountsOrdersAndCase)
{
    EXPECT_TRUE(listOf({{"a", O::Asc}}) == listOf({{"a", O::Asc}}));
    // An order that was not given differs from an explicit ascending one, although SQL sorts both
    // the same way.
    EXPECT_FALSE(listOf({{"a", O::Asc}}) == listOf({{"a", O::NotGiven}}));
    EXPECT_FALSE(listOf({{"a", O::Asc}}) == listOf({{"A", O::Asc}}));
    EXPECT_FALSE(listOf({{"a", O::Asc}}) == listOf({{"a", O::Asc}, {"b", O::Asc}}));
}

TEST(KeyColumnList, OutOfBoundsRaises)
{
    TQFSQLKeyColumnList list;
    // The invalid indexes tried are 0 on an empty list, the count itself on a list of one, and a
    // negative number.
    EXPECT_THROW(list.NameAt(0), EQFIndexOutOfBounds);
    list.Add(QStringLiteral("a"));
    EXPECT_THROW(list.OrderAt(1), EQFIndexOutOfBounds);
    EXPECT_THROW(list.SetName(-1, QStringLiteral("b")), EQFIndexOutOfBounds);

    // A list holds as many columns as its header can number, and says so at the next one.
    TQFSQLKeyColumnList full;
    for (int i = 0; i < 8191; ++i)
        full.Add(QString::number(i), i % 3 ? O::Asc : O::Desc);
    EXPECT_EQ(full.NameAt(8190), QStringLiteral("8190"));
    // The loop gives descending order to multiples of 3: 8190 is 3 * 2730 and so descending, while
    // 8189 leaves a remainder of 2 and is ascending.
    EXPECT_EQ(full.OrderAt(8190), O::Desc);
    EXPECT_EQ(full.OrderAt(8189), O::Asc);
    EXPECT_THROW(full.Add(QStringLiteral("x")), EQFIndexOutOfBounds);
    // The refused Add must leave the full list as it was.
    EXPECT_EQ(full.Count(), 8191);
}

TEST(SharedText, PoolGivesEqualTextsOneCopy)
{
    TSharedTextPool pool;
    const TSharedText first = pool.Share(QStringLiteral("([a] IS NOT NULL)"));
    // Built at run time from Latin-1, so this string has its own storage. The equal addresses
    // checked below can then only result from the pool.
    const TSharedText second = pool.Share(QString::fromLatin1("([a] IS NOT NULL)"));
    const TSharedText other = pool.Share(QStringLiteral("([b] IS NOT NULL)"));
    EXPECT_EQ(&first.Text(), &second.Text());
    EXPECT_NE(&first.Text(), &other.Text());
    EXPECT_EQ(other.Text(), QStringLiteral("([b] IS NOT NULL)"));
    // A null string is accepted and gives an empty handle.
    EXPECT_TRUE(pool.Share(QString()).IsEmpty());
    // These two never went through a pool, so equality has to look at the text and cannot rest on
    // the address alone.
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
    // Unlike the shared text above, no pool object is passed in: equal texts meet in one common
    // table, and both read back from the same place.
    EXPECT_EQ(&first.Text(), &second.Text());
    EXPECT_EQ(other.Text(), QStringLiteral("INDEXES"));
    EXPECT_TRUE(first == QStringLiteral("PRIMARY"));
    // The braces matter: with QString() in their place the line would declare a function instead
    // of a variable.
    TCompactInternedText empty(QString{});
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.Text().isEmpty());
    // A text that began empty can be given a value later and then equals the one interned earlier.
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
                // Threads with the same t % 2 produce the same texts, so two threads intern each
                // text, possibly at the same moment. For i = 1, threads 0 and 2 use FG_4 while
                // threads 1 and 3 use FG_5; in all there are 2 * 1500 = 3000 different texts.
                const QString text = QStringLiteral("FG_%1").arg(i * 4 + t % 2);
                const TCompactInternedText held(text);
                // Two things must hold while other threads add entries: the text reads back
                // unchanged, and interning it a second time gives an equal value.
                if (held.Text() != text || !(held == TCompactInternedText(text)))
                    ok[size_t(t)] = false;
            }
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(ok, std::vector<bool>(4, true));
}

// A constraint holds foreign key parts or rare parts behind one pointer; one that has both, in
// either order, keeps all of them, and so do its copies.
TEST(ConstraintParts, ForeignKeyAndRarePartsTogether)
{
    // Whichever part is set first claims the pointer, and the second then has to make room without
    // losing it. Both directions are tried because each starts from a different state.
    for (bool foreignKeyFirst : {true, false}) {
        TQFSQLConstraint constraint(TConstraintKind::ckForeignKey, QStringLiteral("FK"));
        const auto setForeignKey = [&] {
            constraint.SetReferencedTable(std::make_unique<TQFSQLObjectName>(QStringLiteral("dbo"), QStringLiteral("P")));
            constraint.AddReferencedColumn(QStringLiteral("Id"));
        };
        const auto setRare = [&] {
            constraint.SetPartitionColumn(QStringLiteral("d"));
            constraint.AddIncludedColumn(QStringLiteral("x"));
        };
        if (foreignKeyFirst) {
            setForeignKey();
            setRare();
        } else {
            setRare();
            setForeignKey();
        }
        TQFSQLConstraint copy(constraint);
        for (const TQFSQLConstraint *c : {&constraint, &copy}) {
            ASSERT_TRUE(c->ReferencedTable());
            EXPECT_EQ(c->ReferencedTable()->Name, QStringLiteral("P"));
            EXPECT_EQ(c->ReferencedColumns(), QStringList{QStringLiteral("Id")});
            EXPECT_EQ(c->PartitionColumn(), QStringLiteral("d"));
            EXPECT_EQ(c->IncludedColumns().Count(), 1);
        }
        // The referenced table is changed through the pointer the original hands out, so this also
        // shows that the copy has a table object of its own.
        constraint.ReferencedTable()->Name = QStringLiteral("changed");
        constraint.SetPartitionColumn(QString());
        EXPECT_EQ(copy.ReferencedTable()->Name, QStringLiteral("P"));
        EXPECT_EQ(copy.PartitionColumn(), QStringLiteral("d"));

        TQFSQLConstraint assigned;
        // Gives the target content that the source lacks. The assignment must drop it, since it
        // replaces the parts as a whole and does not merge them.
        assigned.SetCheckText(QStringLiteral("x > 0"));
        assigned = copy;
        EXPECT_EQ(assigned.ReferencedTable()->Name, QStringLiteral("P"));
        EXPECT_TRUE(assigned.CheckText().isEmpty());
        TQFSQLConstraint moved(std::move(assigned));
        EXPECT_EQ(moved.PartitionColumn(), QStringLiteral("d"));
    }
    // Clearing a part of a block a constraint lacks makes none.
    TQFSQLConstraint plain(TConstraintKind::ckCheck, QStringLiteral("CK"));
    plain.SetFilterText(QString());
    plain.SetReferencedColumns(QStringList());
    // With no foreign key parts present, the getters answer with null and an empty list, so they
    // can be read on a constraint of any kind.
    EXPECT_FALSE(plain.ReferencedTable());
    EXPECT_TRUE(plain.ReferencedColumns().isEmpty());
}

// A key keeps its options and a check its condition in the parts pointer itself; with another
// part, set before or after, they move into the rare parts. Either way copies read the same,
// share the items and the text, and change apart from the original.
TEST(ConstraintParts, OptionsAndConditionBesideOtherParts)
{
    enum class Other { None, ForeignKey, Rare };
    // Three kinds of other part and two orders make six rounds. For None the two orders come to
    // the same thing.
    for (Other other : {Other::None, Other::ForeignKey, Other::Rare}) {
        for (bool otherFirst : {true, false}) {
            const auto setOther = [other](TQFSQLConstraint &c) {
                if (other == Other::ForeignKey)
                    c.AddReferencedColumn(QStringLiteral("Id"));
                else if (other == Other::Rare)
                    c.SetFilterText(QStringLiteral("[a] > 0"));
            };
            // Checks both possible other parts each time, so it notices a part that was lost as
            // well as one that appeared without being set.
            const auto expectOther = [other](const TQFSQLConstraint &c) {
                EXPECT_EQ(c.ReferencedColumns().count(), other == Other::ForeignKey ? 1 : 0);
                EXPECT_EQ(c.FilterText().isEmpty(), other != Other::Rare);
            };
            TQFSQLConstraint key(TConstraintKind::ckPrimaryKey, QStringLiteral("PK"));
            TQFSQLConstraint check(TConstraintKind::ckCheck, QStringLiteral("CK"));
            TSharedTextPool pool;
            if (otherFirst) {
                setOther(key);
                setOther(check);
            }
            key.SetOption(TQFSQLWithOption::woFillFactor, QStringLiteral("80"));
            // An option without a value still counts as an option, which is why two are expected
            // below.
            key.SetOption(TQFSQLWithOption::woPadIndex);
            check.SetCheckText(pool.Share(QStringLiteral("([q] >= 0)")));
            if (!otherFirst) {
                setOther(key);
                setOther(check);
            }

            TQFSQLConstraint keyCopy(key);
            TQFSQLConstraint checkCopy;
            // The key is copied by construction and the check by assignment to a default-made
            // constraint, so both ways of copying are exercised.
            checkCopy = check;
            for (const TQFSQLConstraint *c : {&key, &keyCopy}) {
                EXPECT_EQ(c->Options().Count(), 2);
                EXPECT_EQ(c->Options().ValueOf(TQFSQLWithOption::woFillFactor), QStringLiteral("80"));
                // The two contents may sit in the same pointer, so each kind must also deny having
                // the other's: a key has no condition and a check has no options.
                EXPECT_TRUE(c->CheckText().isEmpty());
                expectOther(*c);
            }
            for (const TQFSQLConstraint *c : {&check, &checkCopy}) {
                EXPECT_EQ(c->CheckText(), QStringLiteral("([q] >= 0)"));
                EXPECT_TRUE(c->Options().IsEmpty());
                expectOther(*c);
            }
            // Equal addresses show that copying duplicated neither the condition nor the option
            // items.
            EXPECT_EQ(&checkCopy.CheckText(), &check.CheckText());
            EXPECT_EQ(keyCopy.Options().Items().data(), key.Options().Items().data());

            // The change comes while the storage is known to be shared, so it has to separate the
            // original first; the copies must still read 80 and the old condition.
            key.SetOption(TQFSQLWithOption::woFillFactor, QStringLiteral("90"));
            check.SetCheckText(QStringLiteral("([q] > 0)"));
            EXPECT_EQ(keyCopy.Options().ValueOf(TQFSQLWithOption::woFillFactor), QStringLiteral("80"));
            EXPECT_EQ(checkCopy.CheckText(), QStringLiteral("([q] >= 0)"));

            // Emptied, they are gone; the other part stays.
            key.SetOptions(TQFSQLWithOptionList());
            check.SetCheckText(QString());
            EXPECT_TRUE(key.Options().IsEmpty());
            EXPECT_TRUE(check.CheckText().isEmpty());
            // Removing the options must not take the referenced column or the filter text along,
            // even if they share one block.
            expectOther(key);
            expectOther(check);

            // Moved and assigned over, the copies still own what they share.
            TQFSQLConstraint moved(std::move(checkCopy));
            // The target is a key copy that still holds options and is now overwritten by a check.
            // Its share of the options has to be released, and the new condition must be readable
            // from it.
            keyCopy = moved;
            EXPECT_EQ(keyCopy.CheckText(), QStringLiteral("([q] >= 0)"));
            EXPECT_TRUE(keyCopy.Options().IsEmpty());
            // Clone returns the base type, so the condition is reached by a cast; this is valid
            // because the object cloned is a constraint.
            const std::unique_ptr<TQFSQLObjectWithProperties> clone = moved.Clone();
            EXPECT_EQ(static_cast<const TQFSQLConstraint &>(*clone).CheckText(), QStringLiteral("([q] >= 0)"));
        }
    }
}
