/*
 * Finds objects taken from a database by binary search over their addresses, so that each can be
 * freed or asked about on its own.
 */
#include "compare/released_objects.h"

#include "model/database.h"

#include <algorithm>
#include <functional>

namespace kestrum {

TReleasedObjects::TReleasedObjects(TQFSQLDatabase &database) : m_objects(database.TakeObjects())
{
    // std::less gives unrelated pointers a total order, which plain < does not promise; placeOf
    // must search with the same order.
    const std::less<const TQFSQLBaseObject *> byAddress;
    std::sort(m_objects.begin(), m_objects.end(), [&](const auto &a, const auto &b) { return byAddress(a.get(), b.get()); });
    // A freed slot in m_objects turns null and would break the search order there, so the search
    // uses this list, which keeps its values.
    m_addresses.reserve(m_objects.size());
    for (const auto &object : m_objects)
        m_addresses.push_back(object.get());
}

size_t TReleasedObjects::placeOf(const TQFSQLBaseObject *object) const
{
    const auto found = std::lower_bound(m_addresses.begin(), m_addresses.end(), object,
                                        std::less<const TQFSQLBaseObject *>());
    if (!object || found == m_addresses.end() || *found != object)
        return m_objects.size();
    return size_t(found - m_addresses.begin());
}

void TReleasedObjects::Release(const TQFSQLBaseObject *object)
{
    const size_t place = placeOf(object);
    if (place < m_objects.size())
        m_objects[place].reset();
}

bool TReleasedObjects::Holds(const TQFSQLBaseObject *object) const
{
    const size_t place = placeOf(object);
    return place < m_objects.size() && m_objects[place];
}

} // namespace kestrum
