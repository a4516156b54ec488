#pragma once

#include <QString>
#include <QtGlobal>
#include <bitset>
#include <map>
#include <utility>
#include <vector>

namespace kestrum {

// The WITH options of an index or key.
enum class TQFSQLWithOption : quint8 {
    woUnknown = 0, // any option the reader did not recognise
    woPadIndex = 1,
    woIgnoreDupKey = 2,
    woDropExisting = 3,
    woStatisticsNoRecompute = 4,
    woSortInTempDB = 5,
    woFillFactor = 6,
    woAllowRowLocks = 7,
    woAllowPageLocks = 8,
    woMaxDop = 9,
    woOnline = 10, // kept but never compared or scripted
};
constexpr int kWithOptionCount = 11;

// A set of options, bit n for option n.
using TQFSQLWithOptionSet = std::bitset<kWithOptionCount>;

struct TQFSQLWithOptionListItem
{
    TQFSQLWithOption Option = TQFSQLWithOption::woUnknown;
    QString Value;
};

// The options of one index or key, at most one entry per option, each with the value written
// after "=" (empty when the option stood alone, as in the older WITH PAD_INDEX syntax).
class TQFSQLWithOptionList
{
public:
    // The option's keyword ("PAD_INDEX", ...; empty for woUnknown).
    static QString OptionKeyword(TQFSQLWithOption option);
    // The value that counts as not set (the server default): "OFF", "0" or "ON".
    static QString OptionDefault(TQFSQLWithOption option);

    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    bool Has(TQFSQLWithOption option) const;
    // Empty when absent.
    QString ValueOf(TQFSQLWithOption option) const;
    // Present with a non-empty value.
    bool HasValue(TQFSQLWithOption option) const;
    // Adds the option or replaces its value.
    void Set(TQFSQLWithOption option, const QString &value = QString());
    void Remove(TQFSQLWithOption option);
    // The value as an integer (0 when it is not a number).
    int IntValueOf(TQFSQLWithOption option) const;
    // Empty when absent; "KEYWORD = value" with a value; the bare keyword otherwise.
    QString OptionText(const QString &keyword, TQFSQLWithOption option) const;
    void CopyFrom(const TQFSQLWithOptionList &source) { m_items = source.m_items; }
    void Clear() { m_items.clear(); }

    // The stored value reduced to what differs from the server default: empty when it equals
    // the default (case ignored) or when the option is absent; an option whose default is OFF
    // and that stands without a value counts as "ON"; one whose default is ON and that stands
    // without a value gives empty.
    QString EffectiveValue(TQFSQLWithOption option) const;
    // The options 0-5, 7 and 8 whose effective value is not empty.
    TQFSQLWithOptionSet NonDefaultSet() const;

    // The items in option order.
    using Item = std::pair<quint8, QString>;
    const std::vector<Item> &Items() const { return m_items; }

    friend bool operator==(const TQFSQLWithOptionList &a, const TQFSQLWithOptionList &b) { return a.m_items == b.m_items; }

private:
    std::vector<Item>::const_iterator find(TQFSQLWithOption option) const;

    // Sorted by option. A list holds a handful of options and every index and key of a script
    // has one: one block for all of them, not a tree node each.
    std::vector<Item> m_items;
};

} // namespace kestrum
