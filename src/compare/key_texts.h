#pragma once

#include <QLatin1StringView>
#include <QStringView>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrum {

// Many short texts, one after another in one buffer: the keys of a structure's objects, held
// while the comparison pairs them. A text of its own for each would cost a block with a header
// of its own, three times the room of its characters.
//
// The texts are held one byte to a character while every one of them fits Latin-1 (object
// names nearly always do), else two bytes to a character.
class TKeyTexts
{
public:
    // Room for count texts of characters characters in all.
    void Reserve(size_t count, size_t characters);
    void Add(QStringView text);
    // Holds the texts two bytes to a character from now on.
    void Widen();

    size_t Count() const { return m_ends.size(); }
    bool IsWide() const { return m_isWide; }
    // The text at index; Latin1At while not IsWide, WideAt once it is.
    QLatin1StringView Latin1At(size_t index) const
    {
        return QLatin1StringView(m_narrow.data() + start(index), qsizetype(m_ends[index] - start(index)));
    }
    QStringView WideAt(size_t index) const
    {
        return QStringView(m_wide.data() + start(index), qsizetype(m_ends[index] - start(index)));
    }

    // The order of a's text at i against b's at j (-1, 0, 1): exact, character by character.
    // Both hold their texts alike (see Widen).
    static int Compare(const TKeyTexts &a, size_t i, const TKeyTexts &b, size_t j);

private:
    uint32_t start(size_t index) const { return index == 0 ? 0 : m_ends[index - 1]; }

    bool m_isWide = false;
    std::string m_narrow;
    std::u16string m_wide;
    // Where each text ends in the buffer.
    std::vector<uint32_t> m_ends;
};

} // namespace kestrum
