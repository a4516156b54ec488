#pragma once

#include <QString>
#include <functional>

namespace kestrum {

class TDBStructure;
class TQFSQLExtendedPropertyBase;
class TQFSQLObjectWithProperties;

// The object of the structure that a property's levels name: a user-defined type, trigger,
// table (or one of its columns or constraints; a named default, which the model keeps on its
// column, gives the column), rule, default, view, procedure (or one of its
// parameters), function, XML schema collection or schema; none when it is not there. The
// level types are tried in that order and the first one present decides, so a property on a
// trigger of a table belongs to the trigger. Owners are the "user" level, else the "schema"
// level; names are matched owner-tolerantly and without regard to case.
//
// Every failure to find the object itself is explained through messages ("Unable to match up
// extended property to target table: " and the property's key text, ...); a missing column,
// parameter or constraint of an object found gives none without a message.
TQFSQLObjectWithProperties *FindPropertyTarget(const TDBStructure &structure,
                                               const TQFSQLExtendedPropertyBase &property,
                                               const std::function<void(const QString &)> &messages);

} // namespace kestrum
