#pragma once

// The change script of a node of the comparison result tree: the statements that make the
// target like the source for everything under the node.
//
// A node is one object, a category ("TABLES", "VIEWS", ...) or the root ("FULL SCRIPT"). The
// full script is assembled, from the top:
//   full-text catalogs to create, changed catalogs (their full-text indexes dropped first and
//     re-created after), the database full-text switch;
//   roles, schemas, XML schema collections to create (a changed one dropped right before it is
//     created again; a schema or role whose owner changed handed to the new owner in place; the
//     typed xml columns of a changed collection made untyped around its drop and creation);
//   default unbinds, drops, creations and extended properties; rule unbinds, drops and
//     extended properties; user-defined types to create (a changed one dropped right before;
//     one that columns or parameters of the target use is renamed out of the way instead, the
//     new type created and bound to the rules and defaults the target keeps, and the tables
//     and routines that use it re-created below);
//   drops of triggers, then of procedures, functions and views, dependents first;
//   changed table types that routine parameters use, dropped and created again (the routines
//     that use them are among those dropped above and created below);
//   the functions that computed columns call;
//   the tables script (table generator: see table_transform.h), with foreign keys of other
//     tables dropped before and re-created after a rebuilt table, and the foreign keys that
//     close a cycle of tables created after all of the cycle's tables;
//   views, functions and procedures to create, in one order in which each comes after what it
//     uses; their extended properties;
//   trigger creations, the triggers of rebuilt tables re-created;
//   user-defined types to drop (the renamed old types among them); rule creations, rule binds,
//     default binds;
//   XML schema collections, schemas and roles to drop; full-text catalogs to drop.

#include "transform/sql_statements.h"
#include "transform/transform_context.h"

#include <QString>
#include <QStringList>

namespace kestrum {

class TCompareTreeNode;

// Clears statements and fills them with the node's change script. conversionWarning is set
// when a column conversion of a table may fail. A node without record yields nothing.
// Raises EQFInternalError for a node it cannot generate for, and lets every generator's
// exception through (the caller shows the message and writes nothing).
void GetChangeScriptForNode(const TCompareTreeNode *node, const TTransformContext &context,
                            TQFSQLStatements &statements, bool &conversionWarning);

// The object nodes whose objects the node's change script is meant to change: every object
// below the node (or the node itself) whose status is neither equal nor applied. The read-back
// check compares exactly these.
void CollectChangedObjectNodes(const TCompareTreeNode *node, std::vector<const TCompareTreeNode *> &nodes);

} // namespace kestrum
