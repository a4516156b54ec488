#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <vector>

namespace kestrum {

// The sort order written after a key column.
enum class TSortOrder : quint8 { NotGiven = 0, Asc = 1, Desc = 2 };

// "" / "ASC" / "DESC"; any other value raises EQFNotImplemented.
QString SortOrderToWideString(TSortOrder order);
// "ASC" or "DESC" (case ignored). Anything else gives NotGiven when allowMissing is set and
// raises EQFInvalidParameterValue otherwise.
TSortOrder SortOrderFromText(const QString &text, bool allowMissing);

// One column of a key or index as its list hands it out. The name refers into the list and is
// valid until the list changes.
struct TQFSQLKeyColumn
{
    const QString &ColumnName;
    TSortOrder SortOrder;
};

// The columns of a key or index, in order, each with its sort order.
//
// A script of large tables holds hundreds of thousands of keys, nearly all of one to three
// columns, so the list is one pointer wide and keeps its names in one block. The sort orders
// cost nothing while every column has the same one (all ASC as scripting tools write keys,
// none at all on foreign keys); only a list that mixes orders keeps a byte per column. Copies
// share the block, and a change to one list copies its block first, so equal lists of a script
// (the same indexed column in table after table) can keep one block between them. At most
// 8191 columns: far more than a key or index may have.
class TQFSQLKeyColumnList
{
public:
    // As many columns as the list can number.
    static constexpr int kMaxColumns = 8191;

    TQFSQLKeyColumnList() = default;
    TQFSQLKeyColumnList(const TQFSQLKeyColumnList &other);
    TQFSQLKeyColumnList(TQFSQLKeyColumnList &&other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    TQFSQLKeyColumnList &operator=(const TQFSQLKeyColumnList &other);
    TQFSQLKeyColumnList &operator=(TQFSQLKeyColumnList &&other) noexcept;
    ~TQFSQLKeyColumnList() { Clear(); }

    int Count() const { return m_block ? int(m_block->Count) : 0; }
    bool IsEmpty() const { return Count() == 0; }

    // Raise EQFIndexOutOfBounds for an index outside the list.
    const QString &NameAt(int index) const;
    TSortOrder OrderAt(int index) const;
    TQFSQLKeyColumn At(int index) const { return {NameAt(index), OrderAt(index)}; }
    void SetName(int index, const QString &name);
    void SetOrder(int index, TSortOrder order);

    // Raises EQFIndexOutOfBounds on a list that holds as many columns as it can.
    void Add(const QString &name, TSortOrder order = TSortOrder::NotGiven);
    void Clear();
    // Gives back the room a growing list took beyond its columns.
    void Squeeze();

    // Same names (exactly) and orders, one by one.
    friend bool operator==(const TQFSQLKeyColumnList &a, const TQFSQLKeyColumnList &b);
    friend size_t qHash(const TQFSQLKeyColumnList &list, size_t seed);

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TQFSQLKeyColumn;
        using difference_type = std::ptrdiff_t;

        const_iterator(const TQFSQLKeyColumnList *list, int index) : m_list(list), m_index(index) {}
        TQFSQLKeyColumn operator*() const { return m_list->At(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_index == b.m_index; }

    private:
        const TQFSQLKeyColumnList *m_list;
        int m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, Count()}; }

private:
    // The names follow the header; when the orders are mixed, one byte per column follows the
    // names.
    struct Block
    {
        // The lists that share the block.
        std::atomic<quint32> Ref;
        quint16 Count;
        quint16 Capacity : 13; // up to kMaxColumns
        // The order of every column while Mixed is not set.
        quint16 Uniform : 2;
        quint16 Mixed : 1;

        QString *Names() { return reinterpret_cast<QString *>(this + 1); }
        TSortOrder *Orders() { return reinterpret_cast<TSortOrder *>(Names() + Capacity); }
    };
    static_assert(sizeof(Block) == 8 && sizeof(Block) % alignof(QString) == 0, "the names follow the header aligned");

    void checkIndex(int index) const;
    // Another list holds the block too.
    bool shared() const;
    // Gives the list a block of its own before it changes.
    void detach();
    // Moves (or, from a shared block, copies) the columns into a new block of the given room,
    // with or without an order per column.
    void reallocate(quint32 capacity, bool mixed);

    Block *m_block = nullptr;
};

// Makes equal key lists of a script share one block. It remembers one list for each of a fixed
// number of slots chosen by the list's hash: bounded room, and a list that recurs soon after it
// was read (the same column indexed in table after table) is nearly always still there.
class TQFSQLKeyColumnListPool
{
public:
    void Share(TQFSQLKeyColumnList &list);

private:
    static constexpr size_t kSlots = 1024;
    std::vector<TQFSQLKeyColumnList> m_slots;
};

} // namespace kestrum
