#pragma once

#include "compare/compare_context.h"
#include "compare/compare_result.h"
#include "compare/item_equal_status.h"
#include "model/class_name.h"

#include <QString>

namespace kestrum {

class TQFSQLBaseObject;

// Compares two model objects of one kind through the comparison of a's class: tables,
// stored procedures and functions, triggers, views, defaults, user-defined types, rules,
// schemas, XML schema collections and roles. b may be absent (a is then listed with its
// columns, parameters and constraints missing on the other side). Any other class raises
// EQFInternalError "CompareDBObjects doesn't handle "%s" class.".
//
// description receives the lines the comparison of that kind writes; a constraint that could
// not be compared is reported to the context. Without b every kind answers Different.
TItemEqualStatus CompareDBObjects(const TQFSQLBaseObject &a, const TQFSQLBaseObject *b, bool reverse,
                                  const TCompareContext &context, TCompareSubItems &subItems, QString &description);

} // namespace kestrum
