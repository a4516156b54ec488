#pragma once

#include "compare/compare_context.h"
#include "compare/compare_result.h"
#include "compare/item_equal_status.h"

#include <QString>

namespace kestrum {

class TQFSQLTable;

// Compares two versions of one table and appends the sub-item records: one Field record per
// column (matched columns in source order, then target-only, then source-only columns), then
// one record per constraint or index, then the records of the table's full-text index.
//
// target is absent for a table found on one side only, so that its columns and constraints are
// listed as missing; reverse is set when source is in fact the target's table (a table missing
// from the source), which exchanges the two missing-from statuses but not the side names of the
// descriptions.
//
// The result is Equal, Equivalent (only the name case or, with IncludeFileGroupsInCompare, the
// filegroups or partition schemes and columns differ), SubItemsEquivalent, SubItemsUnicodeDiffer
// or SomeSubItemsDiffer, raised to the full-text index result; then the table's own extended
// properties are compared (an Equal result becomes ExtPropsDiffer, and description gets
// "Extended property list differs"). A check constraint that could not be compared is reported
// to the context; the comparison still completes. More than one full-text index on one side
// raises EQFKestrumGeneral.
//
// The options used: MiscParseCheckConstraints, MiscTreatCCAsEqual, IgnoreSimpleConstraintDiffs,
// IdentifyUnnamedDefaultNames, IgnoreComputedTextParenDiffs, IncludeFileGroupsInCompare,
// IgnoreIdentitySeedAndIncrement, IgnoreColumnCollations.
TItemEqualStatus CompareTables(const TQFSQLTable &source, const TQFSQLTable *target, bool reverse,
                               const TCompareContext &context, TCompareSubItems &subItems, QString &description);

} // namespace kestrum
