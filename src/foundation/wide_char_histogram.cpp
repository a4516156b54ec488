/*
 * Keeps, for each UTF-16 code, the list of positions where it was added, in the order of the Add
 * calls. A code gets its entry at its first Add, and the entry stays even when Remove empties it,
 * so a null entry means that the code was never added. Lookups by code are a direct array index,
 * with no search.
 */
#include "wide_char_histogram.h"

#include "exceptions.h"

#include <algorithm>

namespace kestrum {

TQFWideCharHistogramList::TQFWideCharHistogramList() = default;
TQFWideCharHistogramList::~TQFWideCharHistogramList() = default;

void TQFWideCharHistogramList::AddText(QStringView text)
{
    // Positions start at 1 in each call: "aba" stores 1 and 3 under 'a' and 2 under 'b'.
    for (qsizetype i = 0; i < text.size(); ++i)
        Add(text[i].unicode(), int(i + 1));
}

void TQFWideCharHistogramList::Add(char16_t code, int position)
{
    auto &entry = m_entries[code];
    if (!entry)
        entry = std::make_unique<Entry>();
    ++entry->count;
    entry->positions.push_back(position);
}

void TQFWideCharHistogramList::Remove(char16_t code, int position, bool quiet)
{
    Entry *entry = m_entries[code].get();
    if (entry) {
        auto found = std::find(entry->positions.rbegin(), entry->positions.rend(), position);
        if (found != entry->positions.rend()) {
            // found is a reverse iterator, whose base() is one element further on; stepping on by
            // one first gives the forward iterator to the match itself.
            entry->positions.erase(std::next(found).base());
            --entry->count;
            return;
        }
    }
    if (!quiet)
        throw EQFItemMissing(QStringLiteral("Unable to find char \"%1\" with index \"%2\" in histogram list")
                                 .arg(QChar(code))
                                 .arg(position));
}

int TQFWideCharHistogramList::PositionAt(char16_t code, int index) const
{
    const Entry *entry = m_entries[code].get();
    if (!entry)
        throw EQFItemMissing(
            QStringLiteral("Unable to find histogram entry \"%1\" (index: %2)").arg(QChar(code)).arg(index));
    if (index < 0 || index >= int(entry->positions.size()))
        throw EQFIndexOutOfBounds(QStringLiteral("Index %1 out of bounds (valid range: 0 to %2)")
                                      .arg(index)
                                      .arg(int(entry->positions.size()) - 1));
    return entry->positions[size_t(index)];
}

int TQFWideCharHistogramList::Count(char16_t code) const
{
    const Entry *entry = m_entries[code].get();
    return entry ? int(entry->positions.size()) : 0;
}

} // namespace kestrum
