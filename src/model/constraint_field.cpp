#include "model/constraint_field.h"

#include "foundation/exceptions.h"
#include "model/model_text.h"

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

namespace {

// Columns a list of that many could hold before it is full: more than any key may have, far
// less than the bits of the header allow.
constexpr quint32 kMaxColumns = quint32(1) << 28;

} // namespace

TQFSQLKeyColumnList::TQFSQLKeyColumnList(const TQFSQLKeyColumnList &other)
{
    *this = other;
}

TQFSQLKeyColumnList &TQFSQLKeyColumnList::operator=(const TQFSQLKeyColumnList &other)
{
    if (this == &other)
        return *this;
    Clear();
    if (other.IsEmpty())
        return *this;
    for (int i = 0; i < other.Count(); ++i)
        Add(other.NameAt(i), other.OrderAt(i));
    Squeeze();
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
    m_block->Names()[index] = name;
}

void TQFSQLKeyColumnList::SetOrder(int index, TSortOrder order)
{
    checkIndex(index);
    if (!m_block->Mixed && TSortOrder(m_block->Uniform) == order)
        return;
    if (!m_block->Mixed) {
        if (m_block->Count == 1) {
            m_block->Uniform = quint32(order);
            return;
        }
        reallocate(m_block->Capacity, true);
    }
    m_block->Orders()[index] = order;
}

void TQFSQLKeyColumnList::reallocate(quint32 capacity, bool mixed)
{
    const quint32 count = m_block ? m_block->Count : 0;
    void *room = ::operator new(sizeof(Block) + capacity * sizeof(QString) + (mixed ? capacity : 0));
    Block *block = new (room) Block{count, capacity, m_block ? m_block->Uniform : 0u, mixed ? 1u : 0u};
    if (m_block) {
        QString *from = m_block->Names();
        QString *to = block->Names();
        for (quint32 i = 0; i < count; ++i) {
            new (to + i) QString(std::move(from[i]));
            from[i].~QString();
        }
        if (mixed)
            for (quint32 i = 0; i < count; ++i)
                block->Orders()[i] = m_block->Mixed ? m_block->Orders()[i] : TSortOrder(m_block->Uniform);
        ::operator delete(m_block);
    }
    m_block = block;
}

void TQFSQLKeyColumnList::Add(const QString &name, TSortOrder order)
{
    if (!m_block || m_block->Count == 0) {
        if (!m_block)
            reallocate(1, false);
        m_block->Uniform = quint32(order);
    }
    const bool mixed = m_block->Mixed || TSortOrder(m_block->Uniform) != order;
    if (m_block->Count == m_block->Capacity || mixed != bool(m_block->Mixed)) {
        if (m_block->Count >= kMaxColumns)
            throw EQFIndexOutOfBounds(QStringLiteral("A key or index cannot hold more than %1 columns").arg(kMaxColumns));
        const quint32 capacity = m_block->Count == m_block->Capacity ? m_block->Capacity * 2 : m_block->Capacity;
        reallocate(capacity, mixed);
    }
    new (m_block->Names() + m_block->Count) QString(name);
    if (mixed)
        m_block->Orders()[m_block->Count] = order;
    ++m_block->Count;
}

void TQFSQLKeyColumnList::Clear()
{
    if (!m_block)
        return;
    for (quint32 i = 0; i < m_block->Count; ++i)
        m_block->Names()[i].~QString();
    ::operator delete(m_block);
    m_block = nullptr;
}

void TQFSQLKeyColumnList::Squeeze()
{
    if (!m_block)
        return;
    if (m_block->Count == 0)
        Clear();
    else if (m_block->Count < m_block->Capacity)
        reallocate(m_block->Count, m_block->Mixed);
}

bool operator==(const TQFSQLKeyColumnList &a, const TQFSQLKeyColumnList &b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a.NameAt(i) != b.NameAt(i) || a.OrderAt(i) != b.OrderAt(i))
            return false;
    return true;
}

} // namespace kestrum
