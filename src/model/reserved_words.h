#pragma once

#include <QStringView>

namespace kestrum {

// True for the reserved keywords of T-SQL (without regard to case). Such words cannot be used
// as bare identifiers.
bool IsReservedWord(QStringView word);

// True when the text may stand in T-SQL without quotes: a letter, "_", "@" or "#" first, then
// letters, decimal digits, "_", "@", "#" or "$", and not a reserved keyword.
bool IsRegularIdentifier(QStringView text);

} // namespace kestrum
