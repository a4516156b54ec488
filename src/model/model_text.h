#pragma once

#include <QString>
#include <QLatin1String>
#include <QStringView>
#include <type_traits>

// Text helpers shared by the model: trimming, case-insensitive comparison of names and the
// keys under which names are indexed.
namespace kestrum {

// Removes every character with a code of 32 or less from both ends.
QString TrimText(QStringView text);
// The same part of text, as a view of it.
QStringView TrimmedView(QStringView text);

namespace detail {

// The ASCII part of a case-insensitive comparison, which settles nearly every comparison of a
// script reader (keywords, names) without the general Unicode one: Equal or Different, or
// Unsure when a character beyond ASCII needs the general comparison.
enum class TAsciiCaseResult { Equal, Different, Unsure };

template <class Char>
inline TAsciiCaseResult CompareAsciiIgnoringCase(const char16_t *a, const Char *b, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i];
        const char16_t y = char16_t(std::make_unsigned_t<Char>(b[i]));
        if (x == y)
            continue;
        if (x >= 0x80 || y >= 0x80)
            return TAsciiCaseResult::Unsure;
        const char16_t lower = x | 0x20;
        if (lower != (y | 0x20) || lower < u'a' || lower > u'z')
            return TAsciiCaseResult::Different;
    }
    return TAsciiCaseResult::Equal;
}

inline const char16_t *textUnits(QStringView text) { return text.utf16(); }
inline const char *textUnits(QLatin1String text) { return text.data(); }

template <class Text>
inline bool SameTextQuick(QStringView a, Text b)
{
    if (a.size() != b.size())
        return false;
    const TAsciiCaseResult quick = CompareAsciiIgnoringCase(a.utf16(), textUnits(b), a.size());
    if (quick != TAsciiCaseResult::Unsure)
        return quick == TAsciiCaseResult::Equal;
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace detail

// Case-insensitive comparison of two wide texts. Works on the full Unicode range: texts that
// differ in characters outside the ANSI code page never compare equal. Case folding maps one
// character to one, so texts of different lengths never compare equal.
inline bool SameText(QStringView a, QStringView b) { return detail::SameTextQuick(a, b); }
inline bool SameText(QStringView a, QLatin1String b) { return detail::SameTextQuick(a, b); }

// The key under which a name is indexed: two texts have equal keys exactly when SameText
// holds for them.
QString NameKey(QStringView text);

// Every character of the text is below U+0100: it can be held one byte to a character.
bool FitsLatin1(QStringView text);

// A 64-bit hash of NameKey(text), made without building the key for an ASCII text (the
// lookups of the name indexes hash a name on every call). Equal keys give equal hashes.
quint64 NameKeyHash(QStringView text);

// NameKey(a) == NameKey(b), settled without building the keys when both texts are ASCII.
bool SameNameKey(QStringView a, QStringView b);

// The text unchanged when it has at most maxLength characters, else its first
// maxLength - 3 characters followed by "...".
QString Abbreviate(const QString &text, int maxLength);

// The short form used inside messages: up to 30 characters unchanged, else the first 28
// followed by "..".
QString AbbreviateForMessage(const QString &text);

} // namespace kestrum
