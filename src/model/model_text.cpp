#include "model/model_text.h"

#include <string_view>

namespace kestrum {

QStringView TrimmedView(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

QString TrimText(QStringView text)
{
    return TrimmedView(text).toString();
}

bool FitsLatin1(QStringView text)
{
    // No early exit: the loop over the whole text is vectorised, and nearly every text fits.
    char16_t bits = 0;
    for (char16_t c : std::u16string_view(text.utf16(), size_t(text.size())))
        bits |= c;
    return (bits & 0xFF00) == 0;
}

QString NameKey(QStringView text)
{
    // Names are nearly always plain ASCII, where folding is lowering A-Z: done here in one
    // pass instead of through the Unicode tables (lookups fold a name on every call).
    QString key(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(key.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return text.toString().toCaseFolded();
        out[i] = (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
    }
    return key;
}

namespace {

// The units of a name are taken four to a word and each word is mixed in; the final step
// spreads every bit over the whole hash, since the index takes its slot from the low bits.
constexpr quint64 kHashMultiplier = 0x9E3779B97F4A7C15ull;

inline quint64 mixWord(quint64 hash, quint64 word)
{
    hash ^= word;
    hash *= kHashMultiplier;
    return hash ^ (hash >> 29);
}

inline quint64 finishHash(quint64 hash, qsizetype length)
{
    hash = mixWord(hash, quint64(length));
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 33);
}

// The hash of the folded units of text: with Fold, A-Z are lowered on the way and false is
// returned at the first unit beyond ASCII (the caller then hashes the full key instead).
template <bool Fold>
inline bool hashUnits(QStringView text, quint64 &result)
{
    const char16_t *units = text.utf16();
    const qsizetype length = text.size();
    quint64 hash = 0;
    quint64 word = 0;
    int filled = 0;
    for (qsizetype i = 0; i < length; ++i) {
        char16_t c = units[i];
        if constexpr (Fold) {
            if (c >= 0x80)
                return false;
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + (u'a' - u'A'));
        }
        word |= quint64(c) << (16 * filled);
        if (++filled == 4) {
            hash = mixWord(hash, word);
            word = 0;
            filled = 0;
        }
    }
    if (filled)
        hash = mixWord(hash, word);
    result = finishHash(hash, length);
    return true;
}

inline bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

quint64 NameKeyHash(QStringView text)
{
    quint64 hash = 0;
    if (hashUnits<true>(text, hash))
        return hash;
    // The key of an ASCII text is the text lowered, so hashing the units of a full key gives
    // the same hash for texts of equal keys whichever way each was folded.
    hashUnits<false>(NameKey(text), hash);
    return hash;
}

bool SameNameKey(QStringView a, QStringView b)
{
    if (a.size() == b.size()) {
        const char16_t *x = a.utf16();
        const char16_t *y = b.utf16();
        bool same = true;
        for (qsizetype i = 0; i < a.size(); ++i) {
            const char16_t p = x[i];
            const char16_t q = y[i];
            if ((p | q) >= 0x80)
                return NameKey(a) == NameKey(b);
            if (p != q && ((p | 0x20) != (q | 0x20) || (p | 0x20) < u'a' || (p | 0x20) > u'z'))
                same = false; // still read on: a later unit beyond ASCII needs the full keys
        }
        return same;
    }
    // Folding beyond ASCII may change the length of a text, so only ASCII texts of different
    // lengths are known apart without their keys.
    if (isAscii(a) && isAscii(b))
        return false;
    return NameKey(a) == NameKey(b);
}

QString Abbreviate(const QString &text, int maxLength)
{
    if (text.size() <= maxLength)
        return text;
    return text.left(qMax(0, maxLength - 3)) + QStringLiteral("...");
}

QString AbbreviateForMessage(const QString &text)
{
    if (text.size() <= 30)
        return text;
    return text.left(28) + QStringLiteral("..");
}

} // namespace kestrum
