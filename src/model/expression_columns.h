#pragma once

#include <QString>

namespace kestrum {

// Column names inside the T-SQL expressions a table keeps as text: check conditions, computed
// columns, index filters. A name counts as a column of the table where it stands alone: not
// inside a string literal or comment, not part of a dotted name, not a called function, not
// the type of CAST(... AS type) or CONVERT(type, ...), not a variable.

// The expression names the column (compared without regard to case).
bool ExpressionNamesColumn(const QString &text, const QString &column);

// The expression with every use of the column renamed; the rest of the text as written. A name
// written bare stays bare when the new name needs no brackets; otherwise it is bracketed.
QString RenameColumnInExpression(const QString &text, const QString &oldName, const QString &newName);

} // namespace kestrum
