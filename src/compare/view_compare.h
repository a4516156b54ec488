#pragma once

#include "compare/compare_context.h"
#include "compare/compare_result.h"
#include "compare/item_equal_status.h"

#include <QString>

namespace kestrum {

class TQFSQLView;

// The view texts prepared for comparison: line breaks (CR LF, or a lone LF or CR as scripts
// written elsewhere have them) and tabs become blanks, runs of blanks collapse into one, the
// whole is trimmed and upper-cased. Two texts that differ only in layout and letter case give
// the same result.
QString ViewTextForLooseCompare(const QString &text);

// Compares two views (b may be absent): their indexes through the constraint comparison (one
// record each in subItems), then the texts: the whole statements, else the view texts with
// blanks at line ends ignored (Equal), the same in another letter case
// (TextCaseOnlyParamsMatch), the same layout aside (Equivalent), or Different; encryption,
// the extended properties, the table hint, name case, the WITH attributes and CHECK OPTION
// follow. The result is the more severe of the text result and the index result (the text
// result when they rank equally). Without b (a view on one side only) the indexes are listed
// as missing and the result is Different, as for every other kind.
TItemEqualStatus CompareViews(const TQFSQLView &a, const TQFSQLView *b, bool reverse, const TCompareContext &context,
                              TCompareSubItems &subItems, QString &description);

} // namespace kestrum
