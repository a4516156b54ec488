#include "compare/table_compare.h"

#include "compare/column_compare.h"
#include "compare/constraint_compare.h"
#include "compare/index_compare.h"
#include "compare/property_compare.h"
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

// The filegroup, or the partition scheme with its column.
static QString tableStorageText(const TQFSQLTable &table)
{
    const QString &fileGroup = table.FileGroup;
    return table.PartitionColumn().isEmpty() ? fileGroup
                                           : fileGroup + QLatin1Char('(') + table.PartitionColumn() + QLatin1Char(')');
}

TItemEqualStatus CompareTables(const TQFSQLTable &source, const TQFSQLTable *target, bool reverse,
                               const TCompareContext &context, TCompareSubItems &subItems, QString &description)
{
    const S columns = CompareFieldLists(source, target, reverse, context, subItems);
    const S constraints = CompareTableConstraints(source, target, reverse, context, subItems);
    const S indexes = CompareTableIndexes(source, target, reverse, context, subItems);

    S status = CombineColumnsAndConstraints(columns, constraints);
    if (status == S::Equal && target) {
        if (context.Options.IncludeFileGroupsInCompare
            && (tableStorageText(source) != tableStorageText(*target)
                || source.TextImageFileGroup() != target->TextImageFileGroup()))
            status = S::Equivalent;
        if (status == S::Equal && NameDiffersByCaseOnly(source, *target))
            status = S::Equivalent;
    }
    RaiseStatus(status, indexes);
    // The table's own extended properties (level 1 on the table), as those of its columns.
    if (target)
        CompareProperties(source, *target, description, status);
    return status;
}

} // namespace kestrum
