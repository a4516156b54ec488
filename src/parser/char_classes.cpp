/*
 * Evaluates each character predicate once for every code from 0 to 255 and stores the answers in
 * four lookup tables, which the inline tests of the header index directly. The name-start and
 * token classes are narrowed from the word class, so a change to the word class reaches all three;
 * the number class stands alone.
 */
#include "char_classes.h"

namespace kestrum::charclass {
namespace {

// Windows-1252 codes above 127 that belong to words: letters and letter-like signs.
constexpr bool isHighWordCode(int c)
{
    return c == 131 || c == 138 || c == 140 || c == 142 || c == 159 || c == 170 || c == 181 || c == 183
        || c == 186 || (c >= 192 && c <= 214) || (c >= 216 && c <= 222) || (c >= 224 && c <= 246);
}

constexpr bool isAsciiWordCode(int c)
{
    return c == ' ' || c == '#' || c == '$' || c == '@' || c == '_' || (c >= '0' && c <= '9')
        || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool wordCode(int c)
{
    // Control codes and codes from 248 up count as word characters without a further test. Tab and
    // line breaks therefore pass here, and tokenCode takes them out again.
    if (c < 32 || c >= 248)
        return true;
    return c < 128 ? isAsciiWordCode(c) : isHighWordCode(c);
}

constexpr bool nameStartCode(int c)
{
    if ((c >= '0' && c <= '9') || c == '@' || c == 183)
        return false;
    return wordCode(c);
}

constexpr bool whitespaceCode(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

constexpr bool numberNameCode(int c)
{
    return c == '-' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')
        || (c >= 'a' && c <= 'z');
}

template <bool (*Predicate)(int)>
constexpr std::array<bool, 256> makeTable()
{
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = Predicate(c);
    return table;
}

constexpr bool tokenCode(int c)
{
    return wordCode(c) && !whitespaceCode(c);
}

} // namespace

const std::array<bool, 256> kWord = makeTable<wordCode>();
const std::array<bool, 256> kNameStart = makeTable<nameStartCode>();
const std::array<bool, 256> kTokenChar = makeTable<tokenCode>();
const std::array<bool, 256> kNumberName = makeTable<numberNameCode>();

} // namespace kestrum::charclass
