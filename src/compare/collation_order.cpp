#include "compare/collation_order.h"

#include "compare/key_texts.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <type_traits>

namespace kestrum {
namespace {

// Texts sorted by their collation keys at a time: a key is a block of its own beside the text,
// and a group of a hundred thousand nodes would otherwise hold all of its keys at once, at the
// height of the comparison's memory.
constexpr size_t kKeyedRun = 16384;

// Letters and digits of ASCII, case folded; 0 for anything else.
char16_t foldedAlphanumeric(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return c;
    if (c >= u'A' && c <= u'Z')
        return char16_t(c - u'A' + u'a');
    if (c >= u'0' && c <= u'9')
        return c;
    return 0;
}

// What the collator says of two texts, without running it where the answer is plain: names of
// ASCII that differ first (case ignored) at a letter or digit, or where one of them ends before
// a letter or digit of the other. In this collation digits come before letters and letters in
// alphabetical order, case plays no part, and characters both texts have alike weigh alike;
// anything else goes to the collator.
template <class View>
QString asString(View text)
{
    if constexpr (std::is_same_v<View, QStringView>)
        return QString::fromRawData(text.data(), text.size());
    else
        return QString::fromLatin1(text);
}

template <class View>
int collate(const QCollator &collator, View a, View b)
{
    if constexpr (std::is_same_v<View, QStringView>)
        return collator.compare(a, b);
    else
        return collator.compare(asString(a), asString(b));
}

template <class View>
int compareTexts(const QCollator &collator, View a, View b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = char16_t(a[i].unicode());
        const char16_t y = char16_t(b[i].unicode());
        if (x >= 0x80 || y >= 0x80)
            return collate(collator, a, b);
        if (x == y)
            continue;
        const char16_t fx = foldedAlphanumeric(x);
        const char16_t fy = foldedAlphanumeric(y);
        if (!fx || !fy)
            return collate(collator, a, b);
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // The longer text is the greater when what follows has a weight of its own (a letter or a
    // digit); a character the collator ignores there would make them equal.
    const View longer = a.size() > b.size() ? a : b;
    if (!foldedAlphanumeric(char16_t(longer[common].unicode())))
        return collate(collator, a, b);
    return a.size() < b.size() ? -1 : 1;
}

// The collation order of count texts, textAt(i) giving the one at i.
template <class TextAt>
std::vector<int> collationOrder(size_t count, TextAt textAt)
{
    // The same collation as the case-insensitive comparison of sorted string lists.
    thread_local const QCollator collator = [] {
        QCollator c(QLocale(QLocale::English, QLocale::UnitedStates));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    const auto before = [&](int a, int b) {
        return compareTexts(collator, textAt(size_t(a)), textAt(size_t(b))) < 0;
    };

    // Texts of ASCII alone are nearly always told apart without the collator: one sort
    // compares them as they stand, with no keys to make.
    bool ascii = true;
    for (size_t i = 0; i < count && ascii; ++i) {
        const auto text = textAt(i);
        for (qsizetype k = 0; k < text.size() && ascii; ++k)
            ascii = char16_t(text[k].unicode()) < 0x80;
    }
    if (ascii) {
        std::stable_sort(order.begin(), order.end(), before);
        return order;
    }

    // Other texts may need the collator at every comparison: runs of texts in their first
    // order, each sorted by keys computed once per text...
    std::vector<QCollatorSortKey> keys;
    keys.reserve(std::min(count, kKeyedRun));
    for (size_t start = 0; start < count; start += kKeyedRun) {
        const size_t end = std::min(count, start + kKeyedRun);
        keys.clear();
        for (size_t i = start; i < end; ++i)
            keys.push_back(collator.sortKey(asString(textAt(i))));
        std::stable_sort(order.begin() + qsizetype(start), order.begin() + qsizetype(end), [&](int a, int b) {
            return keys[size_t(a) - start].compare(keys[size_t(b) - start]) < 0;
        });
    }
    if (count <= kKeyedRun)
        return order;
    std::vector<QCollatorSortKey>().swap(keys);

    // ... then merged pair by pair, the texts compared as they stand (the collator orders two
    // texts as their keys do). A merge takes the earlier run's text first of two that compare
    // equal: equal texts keep their first order.
    std::vector<int> merged(count);
    for (size_t width = kKeyedRun; width < count; width *= 2) {
        for (size_t low = 0; low < count; low += 2 * width) {
            const auto first = order.begin() + qsizetype(low);
            const auto middle = order.begin() + qsizetype(std::min(count, low + width));
            const auto last = order.begin() + qsizetype(std::min(count, low + 2 * width));
            std::merge(first, middle, middle, last, merged.begin() + qsizetype(low), before);
        }
        order.swap(merged);
    }
    return order;
}

} // namespace

std::vector<int> CollationOrder(const std::vector<QString> &texts)
{
    return collationOrder(texts.size(), [&texts](size_t i) { return QStringView(texts[i]); });
}

std::vector<int> CollationOrderOfKeys(const TKeyTexts &texts)
{
    if (texts.IsWide())
        return collationOrder(texts.Count(), [&texts](size_t i) { return texts.WideAt(i); });
    return collationOrder(texts.Count(), [&texts](size_t i) { return texts.Latin1At(i); });
}

} // namespace kestrum
