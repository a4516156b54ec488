#pragma once

#include "compare/compare_result.h"
#include "compare/item_equal_status.h"

#include <QString>

namespace kestrum {

class TQFSQLParam;
class TQFSQLProcBase;

// Compares two parameters that were matched by name without regard to case. Every finding
// replaces the status and the description, so the last one found is the one reported: name
// case (CaseDiffers), position (PositionDiffers), direction (Different), default value
// (TypeEquivalent), size (SizeDiffers), type (UnicodeDiffers or TypeDiffers); then the
// extended properties. The declared name of a user-defined type plays no part.
TItemEqualStatus CompareParams(const TQFSQLParam &a, const TQFSQLParam &b, QString &description);

// Compares two stored procedures or two functions (b may be absent) and appends one
// Parameter record per parameter to subItems: matched parameters in a's order, then those
// only in b, then those only in a (missing-from statuses swapped when reverse is set, that is
// when a is the target's). The status is one of the routine outcomes the driver turns into
// its texts: Equal, Equivalent, Different, SubItemsUnicodeDiffer, SomeSubItemsDiffer,
// TextMatchesParamsDiffer, TextCaseOnlyParamsDiffer, TextDiffersParamsMatch,
// TextCaseOnlyParamsMatch or ExtPropsDiffer. description receives the extended-property line.
TItemEqualStatus CompareRoutines(const TQFSQLProcBase &a, const TQFSQLProcBase *b, bool reverse,
                                 TCompareSubItems &subItems, QString &description);

} // namespace kestrum
