#pragma once

// How table changes plug into the change-script driver.
//
// The driver (change_script.cpp) decides which tables take part and in which order, drops and
// re-creates the foreign keys of other tables that point at a rebuilt table, and puts the
// foreign keys that close a cycle of tables after all of the cycle's tables. For each single
// table it calls GetTableTransformSQL below, which the table generator implements
// (table_transform.cpp and the other table_* files of this folder): it must
//  - create the source table when there is no target, drop the target when there is no
//    source, and otherwise alter or rebuild the target;
//  - leave alone every foreign key listed in request.SourceForeignKeys (do not create it) and
//    in request.TargetForeignKeys (do not drop it): the driver handles those;
//  - report in the result whether the table is rebuilt (also when it is dropped), the keys
//    (primary keys, unique constraints, indexes) of the target it drops in place, and
//    whether a column conversion may fail;
//  - ask for working defaults through context.WorkingDefaults when a column needs a value.
// Exceptions (EQFException and its kinds, EAbort-like user aborts) end the whole generation.

#include "transform/sql_statements.h"
#include "transform/transform_context.h"

#include <vector>

namespace kestrum {

class TQFSQLTable;
class TDBConstraint;

struct TTableTransformRequest
{
    // Either may be absent, not both.
    const TQFSQLTable *Source = nullptr;
    const TQFSQLTable *Target = nullptr;
    // Foreign keys the caller creates (source side) and drops (target side) itself; absent
    // for a single table node.
    const TForeignKeyList *SourceForeignKeys = nullptr;
    const TForeignKeyList *TargetForeignKeys = nullptr;
    // Only the result is wanted (the driver learns which tables are rebuilt before it places
    // the foreign keys): ask the user nothing; the statements are thrown away.
    bool ResultOnly = false;
};

struct TTableTransformResult
{
    bool ConversionWarning = false;
    // Re-created through a temporary table, or dropped.
    bool Rebuild = false;
    // Keys of the target dropped by an in-place change.
    std::vector<const TDBConstraint *> DroppedKeys;
};

// Appends to statements what makes the target table like the source table.
void GetTableTransformSQL(const TTableTransformRequest &request, const TTransformContext &context,
                          TQFSQLStatements &statements, TTableTransformResult &result);

// Whether a foreign key of table is in list (table names compared as names, constraint names
// without regard to case).
bool ForeignKeyListed(const TForeignKeyList *list, const TQFSQLTable &table, const TDBConstraint &constraint);

} // namespace kestrum
