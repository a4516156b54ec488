#include "model/with_options.h"

#include "model/model_text.h"
#include "model/shared_block_word.h"

#include <algorithm>

namespace kestrum {
namespace {

// Where the option stands in the sorted items, or would stand.
template <class Items>
auto positionOf(Items &items, TQFSQLWithOption option)
{
    return std::lower_bound(items.begin(), items.end(), quint8(option),
                            [](const auto &item, quint8 key) { return item.first < key; });
}

} // namespace

QString TQFSQLWithOptionList::OptionKeyword(TQFSQLWithOption option)
{
    switch (option) {
    case TQFSQLWithOption::woPadIndex:
        return QStringLiteral("PAD_INDEX");
    case TQFSQLWithOption::woIgnoreDupKey:
        return QStringLiteral("IGNORE_DUP_KEY");
    case TQFSQLWithOption::woDropExisting:
        return QStringLiteral("DROP_EXISTING");
    case TQFSQLWithOption::woStatisticsNoRecompute:
        return QStringLiteral("STATISTICS_NORECOMPUTE");
    case TQFSQLWithOption::woSortInTempDB:
        return QStringLiteral("SORT_IN_TEMPDB");
    case TQFSQLWithOption::woFillFactor:
        return QStringLiteral("FILLFACTOR");
    case TQFSQLWithOption::woAllowRowLocks:
        return QStringLiteral("ALLOW_ROW_LOCKS");
    case TQFSQLWithOption::woAllowPageLocks:
        return QStringLiteral("ALLOW_PAGE_LOCKS");
    case TQFSQLWithOption::woMaxDop:
        return QStringLiteral("MAXDOP");
    case TQFSQLWithOption::woOnline:
        return QStringLiteral("ONLINE");
    default:
        return QString();
    }
}

QString TQFSQLWithOptionList::OptionDefault(TQFSQLWithOption option)
{
    switch (option) {
    case TQFSQLWithOption::woUnknown:
        return QString();
    case TQFSQLWithOption::woFillFactor:
    case TQFSQLWithOption::woMaxDop:
        return QStringLiteral("0");
    case TQFSQLWithOption::woAllowRowLocks:
    case TQFSQLWithOption::woAllowPageLocks:
        return QStringLiteral("ON");
    default:
        return QStringLiteral("OFF");
    }
}

const std::vector<TQFSQLWithOptionList::Item> &TQFSQLWithOptionList::Items() const
{
    static const std::vector<Item> kNone;
    return m_items ? m_items->Items : kNone;
}

std::vector<TQFSQLWithOptionList::Item> &TQFSQLWithOptionList::ownItems()
{
    if (!m_items)
        m_items = new SharedItems;
    else
        m_items.detach();
    return m_items->Items;
}

std::vector<TQFSQLWithOptionList::Item>::const_iterator TQFSQLWithOptionList::find(TQFSQLWithOption option) const
{
    const std::vector<Item> &items = Items();
    const auto at = positionOf(items, option);
    return at != items.end() && at->first == quint8(option) ? at : items.end();
}

bool TQFSQLWithOptionList::Has(TQFSQLWithOption option) const
{
    return find(option) != Items().end();
}

QString TQFSQLWithOptionList::ValueOf(TQFSQLWithOption option) const
{
    const auto found = find(option);
    return found == Items().end() ? QString() : found->second;
}

bool TQFSQLWithOptionList::HasValue(TQFSQLWithOption option) const
{
    return !ValueOf(option).isEmpty();
}

void TQFSQLWithOptionList::Set(TQFSQLWithOption option, const QString &value)
{
    std::vector<Item> &items = ownItems();
    const auto at = positionOf(items, option);
    if (at != items.end() && at->first == quint8(option))
        at->second = value;
    else
        items.emplace(at, quint8(option), value);
}

void TQFSQLWithOptionList::Remove(TQFSQLWithOption option)
{
    if (!Has(option))
        return;
    std::vector<Item> &items = ownItems();
    items.erase(positionOf(items, option));
    if (items.empty())
        m_items.reset();
}

int TQFSQLWithOptionList::IntValueOf(TQFSQLWithOption option) const
{
    bool ok = false;
    const int value = TrimText(ValueOf(option)).toInt(&ok);
    return ok ? value : 0;
}

QString TQFSQLWithOptionList::OptionText(const QString &keyword, TQFSQLWithOption option) const
{
    if (!Has(option))
        return QString();
    const QString value = ValueOf(option);
    if (value.isEmpty())
        return keyword;
    return keyword + QStringLiteral(" = ") + value;
}

QString TQFSQLWithOptionList::EffectiveValue(TQFSQLWithOption option) const
{
    if (!Has(option))
        return QString();
    const QString value = ValueOf(option);
    const QString byDefault = OptionDefault(option);
    if (SameText(value, byDefault))
        return QString();
    if (value.isEmpty()) {
        if (byDefault == QLatin1String("OFF"))
            return QStringLiteral("ON");
        return QString();
    }
    return value;
}

TQFSQLWithOptionSet TQFSQLWithOptionList::NonDefaultSet() const
{
    TQFSQLWithOptionSet result;
    for (int option : {0, 1, 2, 3, 4, 5, 7, 8})
        if (!EffectiveValue(TQFSQLWithOption(option)).isEmpty())
            result.set(size_t(option));
    return result;
}

TQFSQLWithOptionList TQFSQLWithOptionList::Adopt(quintptr word)
{
    TQFSQLWithOptionList list;
    list.m_items = AdoptedBlock<SharedItems>(word);
    return list;
}

TQFSQLWithOptionList TQFSQLWithOptionList::CopyOf(quintptr word)
{
    TQFSQLWithOptionList list;
    list.m_items = SharedBlock<SharedItems>(word);
    return list;
}

void TQFSQLWithOptionList::Squeeze()
{
    if (m_items && m_items->Items.capacity() > m_items->Items.size())
        ownItems().shrink_to_fit();
}

void TQFSQLWithOptionListPool::Share(TQFSQLWithOptionList &list)
{
    if (list.IsEmpty()) {
        list.Clear();
        return;
    }
    for (const TQFSQLWithOptionList &seen : m_lists) {
        if (seen == list) {
            list = seen;
            return;
        }
    }
    list.Squeeze();
    if (m_lists.size() < kRemembered) {
        m_lists.push_back(list);
        return;
    }
    m_lists[m_next] = list;
    m_next = (m_next + 1) % kRemembered;
}

} // namespace kestrum
