#pragma once

// How table changes plug into the change-script driver.
//
// The driver (change_script.cpp) decides which tables take part and in which order, drops and
// re-creates the foreign keys of other tables that point at a rebuilt table, and puts the
// foreign keys that close a cycle of tables after all of the cycle's tables. For each single
// table it calls GetTableTransformSQL below, which the table generator implements
// (table_transform.cpp and the other table_* files of this folder): it
//  - creates the source table when there is no target, drops the target when there is no
//    source, and otherwise alters or rebuilds the target;
//  - leaves alone every foreign key listed in request.SourceForeignKeys (does not create it)
//    and in request.TargetForeignKeys (does not drop it): the driver handles those;
//  - reports in the result whether the table is rebuilt (also when it is dropped), the keys
//    (primary keys, unique constraints, indexes) of the target it drops in place, and
//    whether a column conversion may fail;
//  - asks for working defaults through context.WorkingDefaults when a column still needs a
//    value (not when the data is not preserved).
// Exceptions (EQFException and its kinds, the working-defaults abort) end the whole generation.
//
// A table that cannot be changed in place is rebuilt: a temporary table with the new
// definition takes the rows of the old one, the old table is dropped and the temporary one
// renamed, all in one transaction with a guard after every batch, so that a copy that fails
// leaves the old table and its rows as they were.

#include "transform/sql_statements.h"
#include "transform/transform_context.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kestrum {

class TQFSQLTable;
class TDBConstraint;
class TSQLScripter;
struct TAppOptions;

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
    // A type that columns of the table use is replaced by a new type of the same name: the
    // table is re-created on the new type even when nothing else differs (no column can be
    // moved in place while it is in a key, an index, a constraint or a computed column).
    bool ForceRebuild = false;
};

struct TTableTransformResult
{
    // A column changes type in a way that may fail or lose data.
    bool ConversionWarning = false;
    // Re-created through a temporary table, or dropped.
    bool Rebuild = false;
    // Keys of the target dropped by an in-place change.
    std::vector<const TDBConstraint *> DroppedKeys;
    // The columns a rebuild copies from the old table (none when the data is not preserved).
    QStringList CopiedColumns;
};

// Appends to statements what makes the target table like the source table: source absent, the
// table is dropped; target absent, it is created; both, it is changed in place or rebuilt
// (TableNeedsRebuild). Raises EQFInternalError "Default for NOT NULL column wasn't supplied.",
// EQFCopyOperation and EQFKestrumGeneral as the steps need, and EQFWorkingDefaultsAborted when
// values were needed and not supplied.
void GetTableTransformSQL(const TTableTransformRequest &request, const TTransformContext &context,
                          TQFSQLStatements &statements, TTableTransformResult &result);

// Whether a foreign key of table is in list (table names compared as names, constraint names
// without regard to case).
bool ForeignKeyListed(const TForeignKeyList *list, const TQFSQLTable &table, const TDBConstraint &constraint);

// The change cannot be made in place: fewer columns, other unnamed check constraints, other
// filegroups (when they take part), a column at some position that differs in name, effective
// nullability, identity, type, size, collation, NOT FOR REPLICATION or computed expression, or
// whose unnamed default becomes a named one; or a new column that is NOT NULL.
bool TableNeedsRebuild(const TQFSQLTable &source, const TQFSQLTable &target, const TSQLScripter &scripter);

// The statement that drops the default constraint of a column whatever its name: the name is
// looked up when the script runs (sys.default_constraints; sysobjects and syscolumns before
// SQL Server 2005) and the drop is run through EXEC with QUOTENAME.
QString DropColumnDefaultSQL(const TQFSQLTable &table, const QString &column, const TSQLScripter &scripter);

// The statement that drops a primary key, unique constraint or foreign key written without a
// name: the server made the name up, so it is looked up when the script runs (the table's key,
// the unique constraint on the same key columns in the same order, the foreign key on the same
// columns to the same table and columns) and the drop is run through EXEC. Empty for a named
// constraint or one of another kind.
QString DropUnnamedConstraintSQL(const TQFSQLTable &table, const TDBConstraint &constraint, const TSQLScripter &scripter);

// The drop of a constraint into statements as a group of its own: by its name, or through
// DropUnnamedConstraintSQL when the server named it (by the stand-in name when options ask
// for StandInNamesForLookupDrops).
void ConstraintDropStatements(const TQFSQLTable &table, const TDBConstraint &constraint, const TSQLScripter &scripter,
                              const TTransformOptions &options, TQFSQLStatements &statements);

// The target table has no constraint of that name, or one that the comparison finds different
// (an in-place change drops and creates it). options may be absent.
bool ConstraintChanged(const TDBConstraint &constraint, const TQFSQLTable &target, const TAppOptions *options);

// The line after every batch of a rebuild inside its transaction: once a batch failed (or the
// transaction was rolled back), nothing more of the script is executed.
QString RebuildErrorGuardSQL();

} // namespace kestrum
