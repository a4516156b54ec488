#include "model/with_options.h"

#include "model/model_text.h"

#include <algorithm>

namespace kestrum {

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

std::vector<TQFSQLWithOptionList::Item>::const_iterator TQFSQLWithOptionList::find(TQFSQLWithOption option) const
{
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), quint8(option),
                                     [](const Item &item, quint8 key) { return item.first < key; });
    return at != m_items.end() && at->first == quint8(option) ? at : m_items.end();
}

bool TQFSQLWithOptionList::Has(TQFSQLWithOption option) const
{
    return find(option) != m_items.end();
}

QString TQFSQLWithOptionList::ValueOf(TQFSQLWithOption option) const
{
    const auto found = find(option);
    return found == m_items.end() ? QString() : found->second;
}

bool TQFSQLWithOptionList::HasValue(TQFSQLWithOption option) const
{
    return !ValueOf(option).isEmpty();
}

void TQFSQLWithOptionList::Set(TQFSQLWithOption option, const QString &value)
{
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), quint8(option),
                                     [](const Item &item, quint8 key) { return item.first < key; });
    if (at != m_items.end() && at->first == quint8(option))
        at->second = value;
    else
        m_items.emplace(at, quint8(option), value);
}

void TQFSQLWithOptionList::Remove(TQFSQLWithOption option)
{
    const auto found = find(option);
    if (found != m_items.end())
        m_items.erase(found);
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

} // namespace kestrum
