#pragma once

#include <QString>

namespace kestrum {

// The text of a statement with every line break written CR LF, as the change script writes
// its lines, except inside string literals and quoted or bracketed names: a line break there
// is part of a value (a procedure's message text, a literal in a view) and stays exactly as
// the source script wrote it, so that the object created is the source's object.
QString StatementWithCrLf(const QString &text);

} // namespace kestrum
