#pragma once

#include "compare/item_equal_status.h"
#include "transform/sql_statements.h"
#include "transform/transform_errors.h"
#include "transform/transform_context.h"

#include <QString>
#include <functional>
#include <initializer_list>

namespace kestrum {

class TQFSQLBaseObject;
class TQFSQLFullTextCatalog;
class TQFSQLTableViewBase;
class TQFSQLObjectWithProperties;
class TSQLScripter;
class TDBStructure;
class TDBStructureCompare;

// Raised by the role statements for an object that is not a role.
KESTRUM_DECLARE_EXCEPTION(TSQLScripterException, EQFException)

// The change of one object other than a table, in the parts the full script places apart.
// A single object or a category node takes them in the order Unbinds, Drop, Create,
// Properties, Binds.
struct TObjectScript
{
    // Default and rule unbinds (of the target's bindings).
    TQFSQLStatements Unbinds;
    // The target's extended properties dropped, then the target object dropped.
    TQFSQLStatements Drop;
    // The source object created, with its extended properties.
    TQFSQLStatements Create;
    // Extended properties changed in place (an object that differs only in them).
    TQFSQLStatements Properties;
    // Default and rule binds (of the source's bindings).
    TQFSQLStatements Binds;

    bool IsEmpty() const;
    void AppendTo(TQFSQLStatements &statements) const;
};

// The change of a procedure, function, view, trigger, default, rule, user-defined type,
// schema, XML schema collection or role: source or target may be absent, not both. status is
// the node's status; ExtPropsDiffer yields extended-property statements only.
void GetObjectTransformSQL(const TQFSQLBaseObject *source, const TQFSQLBaseObject *target, TItemEqualStatus status,
                           const TTransformContext &context, TObjectScript &script);

// --- A changed type that the target still uses -------------------------------------------------------

class TQFSQLType;
class TQFSQLUDDT;

// The column or parameter is declared with the user-defined type (its name, the owner when one
// is written on both sides).
bool UsesType(const TQFSQLType &declared, const TQFSQLUDDT &type);

class TQFSQLProcBase;
// A parameter of the routine, or the value a function returns, is of the type.
bool RoutineUsesType(const TQFSQLProcBase &routine, const TQFSQLUDDT &type);

// The target's columns (of tables or table types) or routine parameters use the type: on the
// server such a type cannot be dropped (sp_droptype and DROP TYPE refuse it). Only alias types
// are replaced this way.
bool TypeNeedsReplacement(const TQFSQLUDDT &type, const TDBStructure &target);

// A column of the table type is of the type.
bool TableTypeUsesType(const TQFSQLUDDT &tableType, const TQFSQLUDDT &type);

// A table type of the target that a routine parameter (READONLY) uses. No column can be of a
// table type, so a changed one is not renamed: its routines are dropped first, the type
// dropped and created again, and the routines created again.
bool TableTypeUsedByRoutines(const TQFSQLUDDT &type, const TDBStructure &target);

// The values of the old type may not convert, or not whole, to the new type's base type (a
// shorter length, a narrower number, another family).
bool TypeReplacementMayLoseData(const TQFSQLUDDT &source, const TQFSQLUDDT &target);

// The name the old type takes while its users move to the new one.
QString ReplacedTypeName(const TQFSQLUDDT &type);

// A changed type the target still uses: script.Drop drops the old type's extended properties
// and renames it out of the way (sp_rename ... 'USERDATATYPE'; the two-argument form on SQL
// Server 6.5, which has no object type argument); script.Create creates the new type with its
// extended properties and binds to it the source's rules and defaults bound to the type that
// the target already has, unless bindsElsewhere says the script binds them itself; dropOld
// drops the renamed old type once nothing uses it (the caller moves its columns and parameters
// to the new type in between).
void GetTypeReplacementSQL(const TQFSQLUDDT &source, const TQFSQLUDDT &target, const TTransformContext &context,
                           const std::function<bool(const TQFSQLBaseObject &)> &bindsElsewhere, TObjectScript &script,
                           TQFSQLStatements &dropOld);

// --- Pieces shared with the table generator -------------------------------------------------------

// A string literal that survives any code page: N'...' when the text holds a character
// Windows-1252 cannot hold, '...' otherwise; single quotes doubled.
QString ScriptLiteral(const QString &text);
// Always N'...', single quotes doubled.
QString UnicodeLiteral(const QString &text);
// A name as sp_bindrule, sp_bindefault, sp_unbindrule and sp_unbindefault take it, its parts
// (owner, table, column; empty ones left out) joined by points: each quoted for the server's
// version, bare on SQL Server 6.5, whose procedures cut the name at its points and know no
// quoted parts.
QString BindingNameText(const TSQLScripter &scripter, std::initializer_list<QString> parts);
// Each entry of the list as its own batch.
void AddPropertyStatements(TQFSQLStatements &statements, const QStringList &texts);
// sp_addextendedproperty / sp_dropextendedproperty of every property of the object (and of
// the parameters of a routine), each as its own batch.
void AddExtendedProperties(const TQFSQLObjectWithProperties &object, TQFSQLStatements &statements);
void DropExtendedProperties(const TQFSQLObjectWithProperties &object, TQFSQLStatements &statements);
// The difference of two objects' extended properties: drops of what only the target has,
// updates of what both have with other values, additions of what only the source has.
void ExtendedPropertyDifference(const TQFSQLObjectWithProperties &source, const TQFSQLObjectWithProperties &target,
                                TQFSQLStatements &drops, TQFSQLStatements &updates, TQFSQLStatements &additions);

// --- Full-text catalogs -------------------------------------------------------------------------

QString GetCreateCatalogSQL(const TQFSQLFullTextCatalog &catalog, const TSQLScripter &scripter);
QString GetDropCatalogSQL(const TQFSQLFullTextCatalog &catalog, const TSQLScripter &scripter);
// Empty when nothing differs that a statement can change.
QString GetChangeCatalogSQL(const TQFSQLFullTextCatalog &source, const TQFSQLFullTextCatalog &target,
                            const TSQLScripter &scripter);
// The catalog must be dropped and created again (filegroup, path or owner changed).
bool CatalogNeedsRecreate(const TQFSQLFullTextCatalog &source, const TQFSQLFullTextCatalog &target);

// The database's full-text switch, when the two sides' settings differ; empty otherwise.
QString FullTextDatabaseSQL(const TDBStructure &source, const TDBStructure &target);

} // namespace kestrum
