#pragma once

#include <QStringView>

// Locale-aware comparison of wide strings, as lists and sorted keys use them. The collation
// is fixed to US English so that a sorted list comes out the same on every machine.
namespace kestrum {

// Case-insensitive; < 0, 0 or > 0.
int LocaleCompareText(QStringView a, QStringView b);
// Case-sensitive; equal only when the strings are identical.
int LocaleCompareStr(QStringView a, QStringView b);

} // namespace kestrum
