#pragma once

#include <QString>
#include <QtGlobal>
#include <iterator>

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
// are deep (the names themselves are shared by Qt's implicit sharing).
class TQFSQLKeyColumnList
{
public:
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

    void Add(const QString &name, TSortOrder order = TSortOrder::NotGiven);
    void Clear();
    // Gives back the room a growing list took beyond its columns.
    void Squeeze();

    // Same names (exactly) and orders, one by one.
    friend bool operator==(const TQFSQLKeyColumnList &a, const TQFSQLKeyColumnList &b);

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
        quint32 Count;
        quint32 Capacity : 29;
        // The order of every column while Mixed is not set.
        quint32 Uniform : 2;
        quint32 Mixed : 1;

        QString *Names() { return reinterpret_cast<QString *>(this + 1); }
        TSortOrder *Orders() { return reinterpret_cast<TSortOrder *>(Names() + Capacity); }
    };
    static_assert(sizeof(Block) % alignof(QString) == 0, "the names follow the header aligned");

    void checkIndex(int index) const;
    // Moves the columns into a new block of the given room, with or without an order per column.
    void reallocate(quint32 capacity, bool mixed);

    Block *m_block = nullptr;
};

} // namespace kestrum
