#pragma once

#include <QString>
#include <QStringView>
#include <memory>

namespace kestrum {

// Hands out one shared string for identifiers read again and again: the owner of every object,
// the columns that every table of a script has (ID, Name, ModifiedDate, rowguid, ...), the key
// columns that name them once more. Each such name then costs a reference, not a string.
//
// The cache is a fixed table of slots chosen by the name's hash, each holding the last name that
// fell on it: no nodes to allocate, bounded room, and a name that recurs soon after it was read
// is nearly always still there.
class TIdentifierCache
{
public:
    // A string equal to text, shared with earlier calls for the same text where possible.
    QString Get(QStringView text);

private:
    // Small enough to stay in the processor's nearest caches while a script is read.
    static constexpr size_t kSlots = 1024;
    // Longer names are rarely repeated and are copied as they are.
    static constexpr qsizetype kLongestCached = 64;
    std::unique_ptr<QString[]> m_slots;
};

} // namespace kestrum
