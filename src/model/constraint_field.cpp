#include "model/constraint_field.h"

#include "foundation/exceptions.h"
#include "model/model_text.h"

#include <QHashFunctions>
#include <algorithm>
#include <new>
#include <utility>

namespace kestrum {

QString SortOrderToWideString(TSortOrder order)
{
    switch (order) {
    case TSortOrder::NotGiven:
        return QString();
    case TSortOrder::Asc:
        return QStringLiteral("ASC");
    case TSortOrder::Desc:
        return QStringLiteral("DESC");
    }
    throw EQFNotImplemented(
        QStringLiteral("SortOrderToWideString: Invalid sort order enum value: %1").arg(int(order)));
}

TSortOrder SortOrderFromText(const QString &text, bool allowMissing)
{
    if (SameText(text, QLatin1String("ASC")))
        return TSortOrder::Asc;
    if (SameText(text, QLatin1String("DESC")))
        return TSortOrder::Desc;
    if (allowMissing)
        return TSortOrder::NotGiven;
    throw EQFInvalidParameterValue(QStringLiteral("SORT ORDER should be ASC or DESC, it was \"%1\"").arg(text));
}

} // namespace kestrum

namespace kestrum {

TQFSQLKeyColumnList::TQFSQLKeyColumnList(const TQFSQLKeyColumnList &other) : m_block(other.m_block)
{
    if (m_block)
        m_block->Ref.fetch_add(1, std::memory_order_relaxed);
}

TQFSQLKeyColumnList &TQFSQLKeyColumnList::operator=(const TQFSQLKeyColumnList &other)
{
    TQFSQLKeyColumnList copy(other);
    std::swap(m_block, copy.m_block);
    return *this;
}

TQFSQLKeyColumnList &TQFSQLKeyColumnList::operator=(TQFSQLKeyColumnList &&other) noexcept
{
    if (this != &other) {
        Clear();
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

void TQFSQLKeyColumnList::checkIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EQFIndexOutOfBounds(
            QStringLiteral("Index %1 out of bounds (valid range: 0 to %2)").arg(index).arg(Count() - 1));
}

const QString &TQFSQLKeyColumnList::NameAt(int index) const
{
    checkIndex(index);
    return m_block->Names()[index];
}

TSortOrder TQFSQLKeyColumnList::OrderAt(int index) const
{
    checkIndex(index);
    return m_block->Mixed ? m_block->Orders()[index] : TSortOrder(m_block->Uniform);
}

void TQFSQLKeyColumnList::SetName(int index, const QString &name)
{
    checkIndex(index);
    detach();
    m_block->Names()[index] = name;
}

void TQFSQLKeyColumnList::SetOrder(int index, TSortOrder order)
{
    checkIndex(index);
    if (!m_block->Mixed && TSortOrder(m_block->Uniform) == order)
        return;
    detach();
    if (!m_block->Mixed) {
        if (m_block->Count == 1) {
            m_block->Uniform = quint16(order);
            return;
        }
        reallocate(m_block->Capacity, true);
    }
    m_block->Orders()[index] = order;
}

bool TQFSQLKeyColumnList::shared() const
{
    return m_block && m_block->Ref.load(std::memory_order_acquire) != 1;
}

void TQFSQLKeyColumnList::detach()
{
    if (shared())
        reallocate(m_block->Capacity, m_block->Mixed);
}

void TQFSQLKeyColumnList::reallocate(quint32 capacity, bool mixed)
{
    const quint32 count = m_block ? m_block->Count : 0;
    void *room = ::operator new(sizeof(Block) + capacity * sizeof(QString) + (mixed ? capacity : 0));
    Block *block = new (room) Block{};
    block->Ref.store(1, std::memory_order_relaxed);
    block->Count = quint16(count);
    block->Capacity = quint16(capacity);
    block->Uniform = m_block ? m_block->Uniform : quint16(0);
    block->Mixed = mixed;
    if (m_block) {
        // The names move out of a block this list alone holds, and are copied out of a shared one.
        const bool alone = !shared();
        QString *from = m_block->Names();
        QString *to = block->Names();
        for (quint32 i = 0; i < count; ++i)
            new (to + i) QString(alone ? std::move(from[i]) : from[i]);
        if (mixed)
            for (quint32 i = 0; i < count; ++i)
                block->Orders()[i] = m_block->Mixed ? m_block->Orders()[i] : TSortOrder(m_block->Uniform);
        Clear();
    }
    m_block = block;
}

void TQFSQLKeyColumnList::Add(const QString &name, TSortOrder order)
{
    if (!m_block) {
        reallocate(1, false);
        m_block->Uniform = quint16(order);
    }
    detach();
    const bool mixed = m_block->Mixed || TSortOrder(m_block->Uniform) != order;
    if (m_block->Count == m_block->Capacity || mixed != bool(m_block->Mixed)) {
        if (m_block->Count >= kMaxColumns)
            throw EQFIndexOutOfBounds(QStringLiteral("A key or index cannot hold more than %1 columns").arg(kMaxColumns));
        const quint32 capacity = m_block->Count == m_block->Capacity
                                     ? std::min<quint32>(quint32(m_block->Capacity) * 2, quint32(kMaxColumns))
                                     : m_block->Capacity;
        reallocate(capacity, mixed);
    }
    new (m_block->Names() + m_block->Count) QString(name);
    if (mixed)
        m_block->Orders()[m_block->Count] = order;
    ++m_block->Count;
}

void TQFSQLKeyColumnList::Clear()
{
    Block *block = m_block;
    m_block = nullptr;
    if (!block || block->Ref.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    for (quint32 i = 0; i < block->Count; ++i)
        block->Names()[i].~QString();
    block->~Block();
    ::operator delete(block);
}

void TQFSQLKeyColumnList::Squeeze()
{
    // A shared block was squeezed before it was shared.
    if (!m_block || shared())
        return;
    if (m_block->Count == 0)
        Clear();
    else if (m_block->Count < m_block->Capacity)
        reallocate(m_block->Count, m_block->Mixed);
}

size_t qHash(const TQFSQLKeyColumnList &list, size_t seed)
{
    for (const auto &column : list)
        seed = qHashMulti(seed, column.ColumnName, int(column.SortOrder));
    return seed;
}

bool operator==(const TQFSQLKeyColumnList &a, const TQFSQLKeyColumnList &b)
{
    if (a.m_block == b.m_block)
        return true;
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a.NameAt(i) != b.NameAt(i) || a.OrderAt(i) != b.OrderAt(i))
            return false;
    return true;
}

void TQFSQLKeyColumnListPool::Share(TQFSQLKeyColumnList &list)
{
    if (list.IsEmpty())
        return;
    if (m_slots.empty())
        m_slots.resize(kSlots);
    TQFSQLKeyColumnList &slot = m_slots[qHash(list, 0) % kSlots];
    if (slot == list)
        list = slot;
    else
        slot = list;
}

} // namespace kestrum
