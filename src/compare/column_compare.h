#pragma once

#include "compare/compare_context.h"
#include "compare/compare_result.h"
#include "compare/item_equal_status.h"

#include <QString>
#include <QVariant>

namespace kestrum {

class TQFSQLField;
class TQFSQLTable;
struct TAppOptions;

// Two columns' default values are the same: both absent, or the same text (case counts).
bool SameDefaultValue(const TQFSQLField &a, const TQFSQLField &b);

// Compares two columns that were matched by name without regard to case; a is the source's.
// The checks run in a fixed order (default, name case, key, identity / ROWGUIDCOL,
// nullability, position, size, type, computed definition, replication, extended properties),
// each finding adding its line to description; the status is that of the last finding that
// sets one. Then, raising the status to Different: the seed and increment of two identity
// columns (unless IgnoreIdentitySeedAndIncrement) and the collations (unless
// IgnoreColumnCollations; a column without COLLATE takes its script's database default when
// the script states one, and counts as different from a stated one when it does not). The
// options used besides: IdentifyUnnamedDefaultNames and IgnoreComputedTextParenDiffs.
// FILESTREAM is not compared.
TItemEqualStatus CompareFields(const TQFSQLField &a, const TQFSQLField &b, const TCompareContext &context,
                               QString &description);

// Compares the column lists of two tables (target may be absent) and appends one Field record
// per column to subItems: matched columns in source order, then the columns only in the target,
// then those only in the source (the two missing-from statuses exchanged when reverse is set).
// The result: Equal, SubItemsEquivalent (every difference counts as equivalent),
// SubItemsUnicodeDiffer (the differences are 8-bit against Unicode types) or
// SomeSubItemsDiffer.
TItemEqualStatus CompareFieldLists(const TQFSQLTable &source, const TQFSQLTable *target, bool reverse,
                                   const TCompareContext &context, TCompareSubItems &subItems);

} // namespace kestrum
