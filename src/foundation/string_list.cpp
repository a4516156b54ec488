#include "string_list.h"

#include "ansi_codepage.h"
#include "exceptions.h"
#include "locale_compare.h"

#include <QStringList>
#include <algorithm>

namespace kestrum {

QString TQFStringList::Item::text() const
{
    return isWide ? wide : ansi::toUnicode(ansi);
}

void TQFStringList::checkIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EQFIndexOutOfBounds(
            QStringLiteral("Index %1 out of bounds (valid range: 0 to %2)").arg(index).arg(Count() - 1));
}

int TQFStringList::compare(const QString &a, const QString &b) const
{
    return m_caseSensitive ? LocaleCompareStr(a, b) : LocaleCompareText(a, b);
}

bool TQFStringList::Find(const QString &text, int &index) const
{
    int low = 0;
    int high = Count() - 1;
    bool found = false;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int c = compare(m_items[size_t(middle)].text(), text);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (c == 0)
                found = true;
        }
    }
    index = low;
    return found;
}

int TQFStringList::addItem(Item item)
{
    if (!m_sorted) {
        m_items.push_back(std::move(item));
        return Count() - 1;
    }
    int index = 0;
    if (Find(item.text(), index))
        return index;
    m_items.insert(m_items.begin() + index, std::move(item));
    return index;
}

int TQFStringList::Add(const QString &text, void *object)
{
    return addItem(Item{text, {}, true, object});
}

int TQFStringList::AddAnsi(const QByteArray &text, void *object)
{
    return addItem(Item{{}, text, false, object});
}

void TQFStringList::Insert(int index, const QString &text, void *object)
{
    if (m_sorted)
        throw EQFInvalidCall(QStringLiteral("Operation not allowed on sorted list"));
    if (index != Count())
        checkIndex(index);
    m_items.insert(m_items.begin() + index, Item{text, {}, true, object});
}

void TQFStringList::Delete(int index)
{
    checkIndex(index);
    m_items.erase(m_items.begin() + index);
}

QString TQFStringList::Strings(int index) const
{
    checkIndex(index);
    return m_items[size_t(index)].text();
}

QByteArray TQFStringList::AnsiStrings(int index) const
{
    checkIndex(index);
    const Item &item = m_items[size_t(index)];
    if (!item.isWide)
        return item.ansi;
    bool lossy = false;
    QByteArray bytes = ansi::fromUnicode(item.wide, &lossy);
    if (lossy)
        throw EQFDataLossDetected(QStringLiteral("Unicode data will be lost in conversion"));
    return bytes;
}

bool TQFStringList::IsWide(int index) const
{
    checkIndex(index);
    return m_items[size_t(index)].isWide;
}

void TQFStringList::SetString(int index, const QString &text)
{
    checkIndex(index);
    Item &item = m_items[size_t(index)];
    item.wide = text;
    item.ansi.clear();
    item.isWide = true;
}

void *TQFStringList::Objects(int index) const
{
    checkIndex(index);
    return m_items[size_t(index)].object;
}

void TQFStringList::SetObject(int index, void *object)
{
    checkIndex(index);
    m_items[size_t(index)].object = object;
}

int TQFStringList::IndexOf(const QString &text) const
{
    if (m_sorted) {
        int index = 0;
        return Find(text, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (compare(m_items[size_t(i)].text(), text) == 0)
            return i;
    return -1;
}

void TQFStringList::SetSorted(bool sorted)
{
    if (sorted && !m_sorted)
        std::stable_sort(m_items.begin(), m_items.end(), [](const Item &a, const Item &b) {
            return LocaleCompareStr(a.text(), b.text()) < 0;
        });
    m_sorted = sorted;
}

QStringList TQFStringList::ToStringList() const
{
    QStringList list;
    list.reserve(Count());
    for (const Item &item : m_items)
        list << item.text();
    return list;
}

} // namespace kestrum
