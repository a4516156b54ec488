#include "compare/released_objects.h"

#include "model/database.h"

#include <algorithm>
#include <functional>

namespace kestrum {

TReleasedObjects::TReleasedObjects(TQFSQLDatabase &database) : m_objects(database.TakeObjects())
{
    const std::less<const TQFSQLBaseObject *> byAddress;
    std::sort(m_objects.begin(), m_objects.end(), [&](const auto &a, const auto &b) { return byAddress(a.get(), b.get()); });
    m_addresses.reserve(m_objects.size());
    for (const auto &object : m_objects)
        m_addresses.push_back(object.get());
}

std::unique_ptr<TQFSQLBaseObject> *TReleasedObjects::slotOf(const TQFSQLBaseObject *object)
{
    const auto found = std::lower_bound(m_addresses.begin(), m_addresses.end(), object,
                                        std::less<const TQFSQLBaseObject *>());
    if (!object || found == m_addresses.end() || *found != object)
        return nullptr;
    return &m_objects[size_t(found - m_addresses.begin())];
}

void TReleasedObjects::Release(const TQFSQLBaseObject *object)
{
    if (std::unique_ptr<TQFSQLBaseObject> *slot = slotOf(object))
        slot->reset();
}

bool TReleasedObjects::Holds(const TQFSQLBaseObject *object) const
{
    const std::unique_ptr<TQFSQLBaseObject> *slot = const_cast<TReleasedObjects *>(this)->slotOf(object);
    return slot && *slot;
}

} // namespace kestrum
