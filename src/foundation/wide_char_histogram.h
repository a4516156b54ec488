#pragma once

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace kestrum {

// For every UTF-16 code, how often it occurs and at which positions (1-based), so that the
// line comparison can find the lines that hold a given character.
class TQFWideCharHistogramList
{
public:
    TQFWideCharHistogramList();
    ~TQFWideCharHistogramList();

    // Adds the 1-based position of every character of text under its code.
    void AddText(QStringView text);
    void Add(char16_t code, int position);
    // Removes the last occurrence of position under code; raises EQFItemMissing when it is
    // not stored, unless quiet.
    void Remove(char16_t code, int position, bool quiet = false);
    // The index-th position stored for code.
    int PositionAt(char16_t code, int index) const;
    int Count(char16_t code) const;

private:
    struct Entry
    {
        int count = 0;
        std::vector<int> positions;
    };
    std::array<std::unique_ptr<Entry>, 65536> m_entries;
};

} // namespace kestrum
