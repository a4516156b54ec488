#include "parser/identifier_cache.h"

#include <algorithm>

namespace kestrum {
namespace {

// Names are short; a multiply-and-add over the characters spreads them well enough over the
// slots and costs a fraction of a general-purpose string hash.
size_t slotHash(QStringView text)
{
    size_t hash = size_t(text.size());
    for (QChar c : text)
        hash = hash * 31 + c.unicode();
    return hash ^ (hash >> 11);
}

} // namespace

QString TIdentifierCache::Get(QStringView text)
{
    if (text.isEmpty() || text.size() > kLongestCached)
        return text.toString();
    if (!m_slots)
        m_slots = std::make_unique<QString[]>(kSlots);
    QString &slot = m_slots[slotHash(text) & (kSlots - 1)];
    // Case matters: [Name] and [NAME] are kept as written. Compared here rather than through
    // the library: the names are short and most lookups find their name.
    if (slot.size() != text.size() || !std::equal(text.begin(), text.end(), slot.constBegin()))
        slot = text.toString();
    return slot;
}

} // namespace kestrum
