#include "parser/identifier_cache.h"

#include <algorithm>
#include <array>

namespace kestrum {
namespace {

// Names are short; a multiply-and-add over the characters spreads them well enough over the
// slots and costs a fraction of a general-purpose string hash.
size_t slotHash(QStringView text, size_t hash = 0)
{
    hash += size_t(text.size());
    for (QChar c : text)
        hash = hash * 31 + c.unicode();
    return hash ^ (hash >> 11);
}

// Case matters: [Name] and [NAME] are kept as written. Compared here rather than through the
// library: the texts are short and most lookups find their text.
bool sameText(QStringView text, const QString &kept)
{
    return kept.size() == text.size() && std::equal(text.begin(), text.end(), kept.constBegin());
}

// Small enough to stay in the processor's nearest caches while a script is read.
constexpr size_t kNameSlots = 1024;
// A table repeats few values: a check condition, a default, a literal.
constexpr size_t kValueSlots = 256;
constexpr size_t kListSlots = 64;
// Longer names are rarely repeated and are copied as they are; so are longer values.
constexpr qsizetype kLongestName = 64;
constexpr qsizetype kLongestValue = 256;

// The slot's text, or a new one from make when the slot holds another.
template <size_t N, typename Make>
QString lookUp(std::array<QString, N> &slots, QStringView text, Make make)
{
    QString &slot = slots[slotHash(text) & (N - 1)];
    if (!sameText(text, slot))
        slot = make(text);
    return slot;
}

QString copied(QStringView text)
{
    return text.toString();
}

} // namespace

struct TIdentifierCache::Tables
{
    std::array<QString, kNameSlots> names;
    std::array<QString, kValueSlots> values;
    std::array<QStringList, kListSlots> lists;
};

TIdentifierCache::TIdentifierCache() = default;
TIdentifierCache::~TIdentifierCache() = default;

TIdentifierCache::Tables &TIdentifierCache::tables()
{
    if (!m_tables)
        m_tables = std::make_unique<Tables>();
    return *m_tables;
}

QString TIdentifierCache::Get(QStringView text)
{
    if (text.isEmpty() || text.size() > kLongestName)
        return text.toString();
    if (m_shared)
        return lookUp(tables().names, text, [this](QStringView name) { return m_shared->Get(name, m_writer); });
    return lookUp(tables().names, text, copied);
}

QString TIdentifierCache::GetValue(QStringView text)
{
    if (text.isEmpty() || text.size() > kLongestValue)
        return text.toString();
    return lookUp(tables().values, text, copied);
}

void TIdentifierCache::Share(QStringList &list)
{
    if (list.isEmpty())
        return;
    Tables &kept = tables();
    size_t hash = 0;
    for (const QString &item : list)
        hash = slotHash(item, hash * 131);
    QStringList &slot = kept.lists[hash & (kListSlots - 1)];
    if (slot == list)
        list = slot;
    else
        slot = list;
}

} // namespace kestrum
