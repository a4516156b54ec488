// EXEC sp_rename: tables, views, routines, columns, indexes, keys, constraints and user-defined
// types get their new name in the model, and whatever names them inside the model follows.
#include "parser/sql_parser.h"
#include "parser/keyword_match.h"

#include "model/database_structure.h"
#include "model/defaults.h"
#include "model/expression_columns.h"
#include "model/rules.h"
#include "model/sql_table.h"
#include "model/routines.h"
#include "model/triggers.h"
#include "model/user_types.h"
#include "parser/computed_text.h"
#include "parser/parameter_lists.h"

#include <vector>

namespace kestrum {
namespace {


// The name of the table or object that the parts before the last name (owner and name).
TQFSQLObjectName objectName(const QStringList &parts, int lastIndex)
{
    TQFSQLObjectName name;
    if (lastIndex < 0)
        return name;
    name.Name = parts[lastIndex].trimmed();
    if (lastIndex >= 1)
        name.Owner = parts[lastIndex - 1].trimmed();
    return name;
}

bool sameTable(const TQFSQLObjectName &reference, const TQFSQLTable &table)
{
    if (!SameText(reference.Name, table.BareName()))
        return false;
    return reference.Owner.isEmpty() || !table.ObjectName || table.ObjectName->Owner.isEmpty() ||
           SameText(reference.Owner, table.ObjectName->Owner);
}

void renameColumnReferences(TDBStructure &structure, TQFSQLTable &table, const QString &oldName, const QString &newName)
{
    const auto renameIn = [&](TQFSQLKeyColumnList &columns) {
        bool renamed = false;
        for (int i = 0; i < columns.Count(); ++i)
            if (SameText(columns.NameAt(i), oldName)) {
                columns.SetName(i, newName);
                renamed = true;
            }
        return renamed;
    };
    // Keys, indexes and foreign keys of the table; the conditions of its checks and filtered
    // indexes.
    for (const auto &constraint : table.Constraints()) {
        renameIn(constraint->Columns);
        TQFSQLKeyColumnList included = constraint->IncludedColumns();
        if (renameIn(included))
            constraint->SetIncludedColumns(std::move(included));
        if (SameText(constraint->ColumnName(), oldName))
            constraint->SetColumnName(newName);
        if (constraint->Kind == TConstraintKind::ckCheck)
            constraint->SetCheckText(RenameColumnInExpression(constraint->CheckText(), oldName, newName));
        if (!constraint->FilterText().isEmpty())
            constraint->SetFilterText(RenameColumnInExpression(constraint->FilterText(), oldName, newName));
    }
    // Computed columns that use the column.
    for (const auto &field : table.Fields())
        if (field->IsComputed)
            SetComputedText(*field, RenameColumnInExpression(field->ComputedDefinition().Text, oldName, newName));
    for (const auto &index : table.Indexes())
        for (const auto &column : index->Columns)
            if (SameText(column->ColumnName, oldName))
                column->ColumnName = newName;
    // Foreign keys of every table that point at this table's column.
    for (const auto &other : structure.Tables) {
        for (const auto &constraint : other->Constraints()) {
            if (constraint->Kind != TConstraintKind::ckForeignKey || !constraint->ReferencedTable() ||
                !sameTable(*constraint->ReferencedTable(), table))
                continue;
            QStringList referenced = constraint->ReferencedColumns();
            bool renamed = false;
            for (QString &column : referenced)
                if (SameText(column, oldName)) {
                    column = newName;
                    renamed = true;
                }
            if (renamed)
                constraint->SetReferencedColumns(std::move(referenced));
        }
    }
    // Defaults and rules bound to the column.
    for (const auto &value : structure.Defaults)
        for (const auto &ref : value->ColumnBindings)
            if (SameText(ref->ColumnName, oldName) && SameText(ref->TableName, table.BareName()))
                ref->ColumnName = newName;
    for (const auto &rule : structure.Rules)
        for (const auto &binding : rule->Bindings)
            if (binding->Kind() == TRuleBindingKind::Column && SameText(binding->ColumnName(), oldName) &&
                sameTable(binding->TableName(), table))
                binding->SetColumnName(newName);
}

// What keeps the old name of a renamed table: foreign keys pointing at it, triggers on it,
// bindings to its columns.
void renameTableReferences(TDBStructure &structure, const TQFSQLTable &table, const QString &oldName,
                           const QString &newName)
{
    const TQFSQLObjectName *tableName = table.ObjectName.get();
    const auto refersToOld = [&](const TQFSQLObjectName &reference) {
        return SameText(reference.Name, oldName) &&
               (reference.Owner.isEmpty() || !tableName || tableName->Owner.isEmpty() ||
                SameText(reference.Owner, tableName->Owner));
    };
    for (const auto &other : structure.Tables)
        for (const auto &constraint : other->Constraints())
            if (constraint->Kind == TConstraintKind::ckForeignKey && constraint->ReferencedTable() &&
                refersToOld(*constraint->ReferencedTable()))
                constraint->ReferencedTable()->Name = newName;
    for (const auto &trigger : structure.Triggers)
        if (trigger->TableName && refersToOld(*trigger->TableName))
            trigger->TableName->Name = newName;
    for (const auto &value : structure.Defaults)
        for (const auto &ref : value->ColumnBindings)
            if (SameText(ref->TableName, oldName))
                ref->TableName = newName;
    for (const auto &rule : structure.Rules)
        for (const auto &binding : rule->Bindings)
            if (binding->Kind() == TRuleBindingKind::Column && refersToOld(binding->TableName())) {
                TQFSQLObjectName renamed = binding->TableName();
                renamed.Name = newName;
                binding->SetTableName(renamed);
            }
}

// The server keeps a type's users by its id: columns (of tables and table types) and parameters
// of the type, and the rules and defaults bound to it, carry the new name.
void renameTypeReferences(TDBStructure &structure, const TQFSQLUDDT &type, const QString &oldName,
                          const QString &newName)
{
    const QString owner = type.ObjectName ? type.ObjectName->Owner : QString();
    const auto sameOwner = [&](const QString &written) {
        return written.isEmpty() || owner.isEmpty() || SameText(written, owner);
    };
    const auto follow = [&](TQFSQLType &used) {
        if (used.IsUserDefined() && SameText(TDBSQLParser::StripBrackets(used.DeclaredTypeName()), oldName) &&
            sameOwner(used.TypeOwner()))
            used.SetDeclaredTypeName(newName);
    };
    for (const auto &table : structure.Tables)
        for (const auto &field : table->Fields())
            follow(*field);
    for (const auto &tableType : structure.UDDTs)
        if (tableType->TypeTable)
            for (const auto &field : tableType->TypeTable->Fields())
                follow(*field);
    for (const auto &procedure : structure.StoredProcs)
        for (const auto &parameter : procedure->Params)
            follow(*parameter);
    for (const auto &function : structure.Functions) {
        for (const auto &parameter : function->Params)
            follow(*parameter);
        if (function->ReturnType)
            follow(*function->ReturnType);
    }
    for (const auto &value : structure.Defaults)
        for (const auto &ref : value->TypeBindings)
            if (SameText(TDBSQLParser::StripBrackets(ref->TypeName), oldName))
                ref->TypeName = newName;
    for (const auto &rule : structure.Rules)
        for (const auto &binding : rule->Bindings)
            if (binding->Kind() == TRuleBindingKind::UserType && SameText(binding->TypeName().Name, oldName) &&
                sameOwner(binding->TypeName().Owner)) {
                TQFSQLObjectName renamed = binding->TypeName();
                renamed.Name = newName;
                binding->SetTypeName(renamed);
            }
}

// The other tables that hold the name a table is renamed to. The server renames only onto a
// free name, so these must have been dropped earlier in the script (the reader keeps a dropped
// table with its CREATE): each goes behind the renamed table in the list, so that every later
// statement naming the table (ALTER TABLE, CREATE INDEX, CREATE TRIGGER, extended properties)
// reaches the renamed one, as it does on the server. False, with nothing moved, when one of
// them was never dropped.
bool supersedeTables(TDBStructure &structure, const TQFSQLTable &renamed, const TQFSQLObjectName &newName)
{
    std::vector<const TQFSQLTable *> holders;
    for (const auto &table : structure.Tables)
        if (table.get() != &renamed && table->ObjectName && newName.Equals(*table->ObjectName))
            holders.push_back(table.get());
    for (const TQFSQLTable *holder : holders) {
        // Dropped: a DROP of the name follows the statement that created this table.
        bool created = false;
        bool dropped = false;
        for (const TScriptOperation *operation : structure.Operations().Candidates(newName.Name)) {
            if (operation->Object == holder) {
                created = true;
                dropped = false;
            } else if (created && operation->IsDrop() && operation->ObjectName() &&
                       newName.Equals(*operation->ObjectName())) {
                dropped = true;
            }
        }
        if (!dropped)
            return false;
    }
    for (const TQFSQLTable *holder : holders)
        structure.Tables.Add(structure.Tables.Take(structure.Tables.IndexOf(holder)));
    return true;
}

// A key, index or constraint of some table named name (owner.name written for the object
// form); the default constraints live on their columns.
bool renameConstraint(TDBStructure &structure, const TQFSQLObjectName &table, const QString &name,
                      const QString &newName, bool indexesOnly)
{
    for (const auto &owner : structure.Tables) {
        if (!table.Name.isEmpty() && !sameTable(table, *owner))
            continue;
        for (const auto &constraint : owner->Constraints()) {
            if (!SameText(constraint->Name, name) || (indexesOnly && !constraint->IsIndex() &&
                                                      constraint->Kind != TConstraintKind::ckPrimaryKey &&
                                                      constraint->Kind != TConstraintKind::ckUnique))
                continue;
            constraint->Name = newName;
            constraint->IsUnnamed = false;
            return true;
        }
        if (indexesOnly)
            continue;
        for (const auto &field : owner->Fields()) {
            if (!field->DefaultName().isEmpty() && SameText(field->DefaultName(), name)) {
                field->SetDefaultName(newName);
                field->IsDefaultSystemNamed = false;
                return true;
            }
        }
    }
    return false;
}

// The object of that name among the structure's tables, views, routines, triggers, defaults,
// rules and types.
TQFSQLBaseObject *findObject(const TDBStructure &structure, const TQFSQLObjectName &name)
{
    if (TQFSQLBaseObject *found = structure.Tables.ByNameOrBareName(name))
        return found;
    if (TQFSQLBaseObject *found = structure.Views.ByNameOrBareName(name))
        return found;
    if (TQFSQLBaseObject *found = structure.StoredProcs.ByNameOrBareName(name))
        return found;
    if (TQFSQLBaseObject *found = structure.Functions.ByNameOrBareName(name))
        return found;
    if (TQFSQLBaseObject *found = structure.Triggers.ByNameOrBareName(name))
        return found;
    if (TQFSQLBaseObject *found = structure.Defaults.ByNameOrBareName(name))
        return found;
    if (TQFSQLBaseObject *found = structure.Rules.ByNameOrBareName(name))
        return found;
    return structure.UDDTs.ByNameOrBareName(name);
}

} // namespace

void TDBSQLParser::ParseRename()
{
    TQFSQLParams params;
    ReadParameterList(params);
    SkipStatement(u"EXEC");
    if (params.Count() < 2) {
        LogParseWarning(QStringLiteral("EXEC SP_RENAME: \"@objname\" AND \"@newname\" EXPECTED, THE RENAME IS IGNORED"));
        return;
    }
    const QString oldText = params.NamedOrPositional(QStringLiteral("@objname"), 0);
    const QString newText = params.NamedOrPositional(QStringLiteral("@newname"), 1);
    const QString type = params.Count() >= 3 ? params.NamedOrPositional(QStringLiteral("@objtype"), 2).trimmed() : QString();
    if (!m_structure)
        return;

    const QStringList parts = NameParts(oldText);
    const QStringList newParts = NameParts(newText);
    const QString newName = newParts.last();
    const QString oldName = parts.last();
    const int last = int(parts.size()) - 1;
    const auto unknown = [&](const QString &what) {
        LogParseWarning(QStringLiteral("EXEC SP_RENAME '%1', '%2': NO %3 OF THAT NAME, THE RENAME IS IGNORED")
                            .arg(oldText, newText, what));
    };

    if (IsKeyword(type, u"COLUMN")) {
        const TQFSQLObjectName tableName = objectName(parts, last - 1);
        TQFSQLTable *table = tableName.Name.isEmpty() ? nullptr : m_structure->TableByBareName(tableName);
        TQFSQLField *field = table ? table->FieldByName(oldName) : nullptr;
        if (!field) {
            unknown(QStringLiteral("COLUMN"));
            return;
        }
        const QString previous = field->Name;
        table->RenameField(*field, newName);
        renameColumnReferences(*m_structure, *table, previous, newName);
        return;
    }
    if (IsKeyword(type, u"INDEX") || IsKeyword(type, u"STATISTICS")) {
        if (IsKeyword(type, u"STATISTICS"))
            return; // statistics are not part of the model
        if (!renameConstraint(*m_structure, objectName(parts, last - 1), oldName, newName, true))
            unknown(QStringLiteral("INDEX"));
        return;
    }
    if (IsKeyword(type, u"DATABASE"))
        return;
    if (!type.isEmpty() && !IsKeyword(type, u"OBJECT") && !IsKeyword(type, u"USERDATATYPE")) {
        LogParseWarning(QStringLiteral("EXEC SP_RENAME ... \"COLUMN\"/\"INDEX\"/\"OBJECT\"/\"USERDATATYPE\" EXPECTED, \"%1\" FOUND, "
                                       "THE RENAME IS IGNORED")
                            .arg(type));
        return;
    }

    // A user-defined type: only types are looked at (a table may have the same name).
    const TQFSQLObjectName name = objectName(parts, last);
    if (IsKeyword(type, u"USERDATATYPE")) {
        TQFSQLUDDT *userType = m_structure->UDDTs.ByNameOrBareName(name);
        if (!userType) {
            unknown(QStringLiteral("USERDATATYPE"));
            return;
        }
        const QString previous = userType->BareName();
        m_structure->RenameObject(*userType, newName);
        renameTypeReferences(*m_structure, *userType, previous, newName);
        return;
    }

    // An object: a table, view, routine, ... or a constraint (a schema object of its own).
    if (TQFSQLBaseObject *object = findObject(*m_structure, name)) {
        const QString previous = object->BareName();
        if (auto *table = dynamic_cast<TQFSQLTable *>(object)) {
            TQFSQLObjectName renamed;
            renamed.Owner = object->ObjectName ? object->ObjectName->Owner : QString();
            renamed.Name = newName;
            if (!supersedeTables(*m_structure, *table, renamed)) {
                LogParseWarning(QStringLiteral("EXEC SP_RENAME '%1', '%2': A TABLE OF THAT NAME EXISTS, THE RENAME IS IGNORED")
                                    .arg(oldText, newText));
                return;
            }
        }
        m_structure->RenameObject(*object, newName);
        if (auto *table = dynamic_cast<TQFSQLTable *>(object))
            renameTableReferences(*m_structure, *table, previous, newName);
        if (auto *userType = dynamic_cast<TQFSQLUDDT *>(object))
            renameTypeReferences(*m_structure, *userType, previous, newName);
        return;
    }
    if (renameConstraint(*m_structure, TQFSQLObjectName(), oldName, newName, false))
        return;
    unknown(QStringLiteral("OBJECT"));
}

} // namespace kestrum
