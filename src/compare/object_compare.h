#pragma once

#include "compare/compare_context.h"
#include "compare/item_equal_status.h"

#include <QString>

namespace kestrum {

class TQFSQLDefault;
class TQFSQLRole;
class TQFSQLRule;
class TQFSQLSchema;
class TQFSQLTrigger;
class TQFSQLUDDT;
class TQFSQLXmlSchemaCollection;

// The comparisons of the objects that have no parts of their own. Each takes the first object
// (the source's, or the target's for a target-only object), the second or none, and the
// description to fill; every message names the first side "source script" and the second
// "target script". Each ends, when there is a second object, with the extended properties
// (an Equal result becomes ExtPropsDiffer and the line "Extended property list differs" is
// added).

// Same table (by name), then the statements; the bodies, events and timing say what differs.
TItemEqualStatus CompareTriggers(const TQFSQLTrigger &a, const TQFSQLTrigger *b, QString &description);
// Value, column bindings (in order) and type bindings.
TItemEqualStatus CompareDefaults(const TQFSQLDefault &a, const TQFSQLDefault *b, QString &description);
// Definition (case ignored) and bindings (in any order).
TItemEqualStatus CompareRules(const TQFSQLRule &a, const TQFSQLRule *b, QString &description);
// The AUTHORIZATION owner (case ignored).
TItemEqualStatus CompareSchemas(const TQFSQLSchema &a, const TQFSQLSchema *b, QString &description);
// The collection's text (case ignored).
TItemEqualStatus CompareXmlSchemaCollections(const TQFSQLXmlSchemaCollection &a, const TQFSQLXmlSchemaCollection *b,
                                             QString &description);
// The AUTHORIZATION owner (case ignored); the members play no part.
TItemEqualStatus CompareRoles(const TQFSQLRole &a, const TQFSQLRole *b, QString &description);
// Kind (alias, table or CLR type), base type with size, nullability, then a table type's
// definition (its columns, keys, checks and indexes, compared as tables are; any difference is
// Different, since a table type cannot be altered) or a CLR type's assembly (case ignored) and
// class.
TItemEqualStatus CompareUDTs(const TQFSQLUDDT &a, const TQFSQLUDDT *b, const TCompareContext &context,
                             QString &description);

} // namespace kestrum
