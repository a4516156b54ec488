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

void TReleasedObjects::Release(const TQFSQLBaseObject *object)
{
    const auto found = std::lower_bound(m_addresses.begin(), m_addresses.end(), object,
                                        std::less<const TQFSQLBaseObject *>());
    if (object && found != m_addresses.end() && *found == object)
        m_objects[size_t(found - m_addresses.begin())].reset();
}

} // namespace kestrum
