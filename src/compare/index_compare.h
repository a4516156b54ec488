#pragma once

#include "compare/constraint_compare.h"

namespace kestrum {

class TQFSQLTable;

// The indexes a table holds apart from its constraints: in practice its full-text index, which
// has no name and is paired with the other table's full-text index by kind.
class TQFTableIndexComparer : public TQFConstraintComparer
{
public:
    using TQFConstraintComparer::TQFConstraintComparer;

protected:
    TItemList Items(const TQFSQLTableViewBase &owner) const override;
    bool CountsAsUnnamed(const TQFSQLSimpleNamedObject &item) const override;
    void MatchUnnamed(const TQFSQLSimpleNamedObject &item, TItemList &otherUnnamed, TItemList &ownUnnamed,
                      TUnnamedFindings &findings) override;
    TItemEqualStatus ComparePair(const TQFSQLSimpleNamedObject &a, const TQFSQLSimpleNamedObject &b,
                                 QString &description) override;
    QString NotInSourceText(const TQFSQLSimpleNamedObject &item) const override;
    TCompareSubItem ItemRecord(const TQFSQLSimpleNamedObject &item, TItemEqualStatus status,
                               const QString &description) const override;
};

// Runs TQFTableIndexComparer on two tables (second may be absent): Equal, SubItemsEquivalent
// or SomeSubItemsDiffer. More than one full-text index on one side raises EQFKestrumGeneral.
TItemEqualStatus CompareTableIndexes(const TQFSQLTable &first, const TQFSQLTable *second, bool reverse,
                                     const TCompareContext &context, TCompareSubItems &subItems);

} // namespace kestrum
