#pragma once

#include <QChar>
#include <array>

// Character classes of the T-SQL tokenizer. Codes 0..255 are looked up in tables; every code
// from 256 up is a word character, so identifiers in any script are kept whole.
namespace kestrum {

namespace charclass {
// Ordinary word characters: what a token is made of.
extern const std::array<bool, 256> kWord;
// Characters that may begin a name split out of a quoted constant: as kWord without the
// digits, "@" and the middle dot (183).
extern const std::array<bool, 256> kNameStart;
// Word characters that are not whitespace: the characters a word token runs over.
extern const std::array<bool, 256> kTokenChar;
// Characters a literal (number, hexadecimal constant, bare word) may contain besides word
// characters: "-", "." and the ASCII letters, digits and "_".
extern const std::array<bool, 256> kNumberName;
} // namespace charclass

inline bool IsSqlWhitespace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// True for a word character; false for a delimiter. Space counts as a word character in the
// table, so callers test whitespace first.
inline bool IsWordChar(char16_t c)
{
    return c >= 256 || charclass::kWord[c];
}
inline bool IsWordChar(QChar c) { return IsWordChar(c.unicode()); }

inline bool IsNameStartChar(char16_t c)
{
    return c >= 256 || charclass::kNameStart[c];
}
inline bool IsNameStartChar(QChar c) { return IsNameStartChar(c.unicode()); }

inline bool IsTokenChar(char16_t c)
{
    return c >= 256 || charclass::kTokenChar[c];
}

inline bool IsNumberNameChar(char16_t c)
{
    return c < 256 && charclass::kNumberName[c];
}

} // namespace kestrum
