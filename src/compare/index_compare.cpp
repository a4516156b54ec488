#include "compare/index_compare.h"

#include "model/sql_index.h"
#include "model/sql_table.h"

namespace kestrum {

TQFConstraintComparer::TItemList TQFTableIndexComparer::Items(const TQFSQLTableViewBase &owner) const
{
    TItemList items;
    // A view keeps no indexes apart from its constraints.
    if (const auto *table = dynamic_cast<const TQFSQLTable *>(&owner))
        for (const auto &index : table->Indexes())
            items.push_back(index.get());
    return items;
}

bool TQFTableIndexComparer::CountsAsUnnamed(const TQFSQLSimpleNamedObject &item) const
{
    return item.IsUnnamed;
}

void TQFTableIndexComparer::MatchUnnamed(const TQFSQLSimpleNamedObject &item, TItemList &, TItemList &ownUnnamed,
                                         TUnnamedFindings &)
{
    // Unnamed indexes are paired by kind when the unnamed record is made.
    ownUnnamed.push_back(&item);
}

TItemEqualStatus TQFTableIndexComparer::ComparePair(const TQFSQLSimpleNamedObject &a, const TQFSQLSimpleNamedObject &b,
                                                    QString &description)
{
    description.clear();
    const auto &indexA = static_cast<const TQFSQLIndex &>(a);
    return indexA.Equals(static_cast<const TQFSQLIndex *>(&b)) ? TItemEqualStatus::Equal : TItemEqualStatus::Different;
}

QString TQFTableIndexComparer::NotInSourceText(const TQFSQLSimpleNamedObject &item) const
{
    return static_cast<const TQFSQLIndex &>(item).KindText();
}

TCompareSubItem TQFTableIndexComparer::ItemRecord(const TQFSQLSimpleNamedObject &item, TItemEqualStatus status,
                                                  const QString &description) const
{
    TCompareSubItem record = TQFConstraintComparer::ItemRecord(item, status, description);
    // An index without a name is shown by its kind.
    record.FallbackName = static_cast<const TQFSQLIndex &>(item).KindText();
    return record;
}

TItemEqualStatus CompareTableIndexes(const TQFSQLTable &first, const TQFSQLTable *second, bool reverse,
                                     const TCompareContext &context, TCompareSubItems &subItems)
{
    TQFTableIndexComparer comparer(context);
    return comparer.Compare(first, second, reverse, subItems);
}

} // namespace kestrum
