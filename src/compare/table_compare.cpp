#include "compare/table_compare.h"

#include "compare/column_compare.h"
#include "compare/constraint_compare.h"
#include "compare/index_compare.h"
#include "foundation/app_options.h"
#include "model/sql_table.h"

namespace kestrum {

namespace {

using S = TItemEqualStatus;

// The table's result from its column result and its constraint result.
S CombineColumnsAndConstraints(S columns, S constraints)
{
    switch (columns) {
    case S::Equal:
        if (constraints == S::Equal || constraints == S::SubItemsEquivalent)
            return constraints;
        return S::SomeSubItemsDiffer;
    case S::SubItemsEquivalent:
        if (constraints == S::Equal || constraints == S::SubItemsEquivalent)
            return S::SubItemsEquivalent;
        return S::SomeSubItemsDiffer;
    case S::SubItemsUnicodeDiffer:
        if (constraints == S::Equal || constraints == S::SubItemsEquivalent || constraints == S::SubItemsUnicodeDiffer)
            return S::SubItemsUnicodeDiffer;
        return S::SomeSubItemsDiffer;
    default:
        return S::SomeSubItemsDiffer;
    }
}

} // namespace

TItemEqualStatus CompareTables(const TQFSQLTable &source, const TQFSQLTable *target, bool reverse,
                               const TAppOptions &options, bool &constraintError, QString &constraintErrorText,
                               TCompareSubItems &subItems)
{
    constraintError = false;
    constraintErrorText.clear();
    const S columns = CompareFieldLists(source, target, reverse, options, subItems);
    const S constraints =
        CompareTableConstraints(source, target, reverse, options, subItems, constraintError, constraintErrorText);
    const S indexes = CompareTableIndexes(source, target, reverse, subItems);

    S status = CombineColumnsAndConstraints(columns, constraints);
    if (status == S::Equal && target) {
        if (options.IncludeFileGroupsInCompare
            && (source.FileGroup != target->FileGroup || source.TextImageFileGroup != target->TextImageFileGroup))
            status = S::Equivalent;
        if (status == S::Equal && NameDiffersByCaseOnly(source, *target))
            status = S::Equivalent;
    }
    RaiseStatus(status, indexes);
    return status;
}

} // namespace kestrum
