#include "parser/identifier_cache.h"

#include <QHash>

namespace kestrum {

QString TIdentifierCache::Get(QStringView text)
{
    if (text.isEmpty() || text.size() > kLongestCached)
        return text.toString();
    if (!m_slots)
        m_slots = std::make_unique<QString[]>(kSlots);
    QString &slot = m_slots[qHash(text) & (kSlots - 1)];
    // Case matters: [Name] and [NAME] are kept as written.
    if (QStringView(slot) != text)
        slot = text.toString();
    return slot;
}

} // namespace kestrum
