/*
 * Keeps keyed entries in a vector and finds them by position or by key. Access by position and
 * deletion go through checkIndex first, so a bad index raises an exception before the vector is
 * touched.
 */
#include "int_list.h"

#include "exceptions.h"

#include <algorithm>

namespace kestrum {

void TQFIntList::checkIndex(int index) const
{
    // Tested first so that an empty list raises its own exception class, which handlers for
    // EQFIndexOutOfBounds catch too.
    if (m_entries.empty())
        throw EQFInvalidForEmptyList(QStringLiteral("Index %1 out of bounds (valid range: 0 to -1)").arg(index));
    if (index < 0 || index >= Count())
        throw EQFIndexOutOfBounds(
            QStringLiteral("Index %1 out of bounds (valid range: 0 to %2)").arg(index).arg(Count() - 1));
}

int TQFIntList::Add(int key, void *object, int tag)
{
    m_entries.push_back(Entry{key, object, tag});
    return Count() - 1;
}

void TQFIntList::Delete(int index)
{
    checkIndex(index);
    m_entries.erase(m_entries.begin() + index);
}

const TQFIntList::Entry &TQFIntList::At(int index) const
{
    checkIndex(index);
    return m_entries[size_t(index)];
}

TQFIntList::Entry &TQFIntList::At(int index)
{
    checkIndex(index);
    return m_entries[size_t(index)];
}

int TQFIntList::IndexOfKey(int key) const
{
    // Scans from the front, since Add appends without regard to key order.
    for (int i = 0; i < Count(); ++i)
        if (m_entries[size_t(i)].key == key)
            return i;
    return -1;
}

void TQFIntList::Sort()
{
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });
}

} // namespace kestrum
