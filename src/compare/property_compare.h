#pragma once

#include "compare/item_equal_status.h"

#include <QString>

namespace kestrum {

class TQFSQLObjectWithProperties;

// The last step of every comparison that has a second object: when the two objects carry
// different extended properties (SamePropertyLists), "Extended property list differs" is added
// to the description as a new line and an Equal status becomes ExtPropsDiffer; any other status
// stays. The property texts are compared in full Unicode, never through an 8-bit form, so
// values that differ only in characters outside the ANSI code page still differ.
void CompareProperties(const TQFSQLObjectWithProperties &a, const TQFSQLObjectWithProperties &b,
                       QString &description, TItemEqualStatus &status);

inline QString PropertyListDiffersText() { return QStringLiteral("Extended property list differs"); }

} // namespace kestrum
