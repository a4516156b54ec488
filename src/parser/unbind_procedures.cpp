// The system procedure calls that take back what sp_bindefault, sp_bindrule and sp_addtype did:
// sp_unbindefault, sp_unbindrule and sp_droptype. A change script uses them on the target, so
// the reader applies them as the server would, and a script read with its change script
// appended ends where the server would end.
#include "parser/sql_parser.h"
#include "parser/keyword_match.h"

#include "model/database_structure.h"
#include "model/defaults.h"
#include "model/routines.h"
#include "model/other_objects.h"
#include "model/rules.h"
#include "model/sql_table.h"
#include "model/user_types.h"
#include "parser/parameter_lists.h"

#include <utility>
#include <vector>

namespace kestrum {
namespace {


// An owner left out is the default owner, so it matches any owner written on the other side.
bool sameOwner(const QString &a, const QString &b)
{
    return a.isEmpty() || b.isEmpty() || SameText(a, b);
}

// What an unbind names: a column of a table, or a user-defined type.
struct UnbindTarget
{
    QString owner;
    QString table;
    QString column;
    QString type;
    QString written;

    bool isColumn() const { return !column.isEmpty(); }
};

// The object still stands at this point of the script: no DROP of its name follows the
// statement that created it (the reader keeps a dropped object with its CREATE).
bool objectStands(const TDBStructure &structure, const TQFSQLBaseObject &object)
{
    if (!object.ObjectName)
        return true;
    bool created = false;
    bool dropped = false;
    TScriptObjectType type = TScriptObjectType::Unknown;
    for (const TScriptOperation *operation : structure.Operations().Candidates(object.ObjectName->Name)) {
        if (operation->Object == &object) {
            created = true;
            dropped = false;
            type = operation->ObjectType;
        } else if (created && operation->IsDrop() && operation->ObjectType == type && operation->ObjectName() &&
                   object.ObjectName->Equals(*operation->ObjectName())) {
            dropped = true;
        }
    }
    return !dropped;
}

// The last part of a name as written («[dbo].[c]» → «c»).
QString lastPart(const QString &written)
{
    const QStringList parts = TDBSQLParser::NameParts(written);
    return parts.isEmpty() ? QString() : parts.last();
}

// [@objname =] 'table.column' or 'type' [, [@futureonly =] 'futureonly']; false, with the
// problem said, when the call names nothing.
bool readUnbindCall(TDBSQLParser &parser, QStringView procedure, UnbindTarget &target)
{
    TQFSQLParams params;
    parser.ReadParameterList(params);
    const int at = params.IndexOf(QStringLiteral("@objname"), 0);
    const QString argument = at >= 0 ? params.Values[at] : QString();
    target.written = argument;
    const QStringList parts = TDBSQLParser::NameParts(argument.trimmed());
    if (argument.isEmpty() || parts.size() > 3 || parts.contains(QString())) {
        parser.LogParseError(QStringLiteral("%1: \"[<owner>.]<table>.<column>\" OR \"<type>\" EXPECTED, \"%2\" FOUND INSTEAD")
                          .arg(procedure.toString().toUpper(), argument));
        return false;
    }
    if (parts.size() == 1) {
        target.type = parts[0];
        return true;
    }
    if (parts.size() == 3)
        target.owner = parts[0];
    target.table = parts[parts.size() - 2];
    target.column = parts.last();
    return true;
}

} // namespace

// ---- sp_unbindefault -----------------------------------------------------------------------------

// The column or type loses the default bound to it.
void TDBSQLParser::ParseUnbindDefault()
{
    UnbindTarget target;
    if (!readUnbindCall(*this, u"sp_unbindefault", target) ||
        !m_structure)
        return;
    bool found = false;
    for (const auto &value : m_structure->Defaults) {
        if (target.isColumn()) {
            for (int i = value->ColumnBindings.Count() - 1; i >= 0; --i) {
                const TQFSQLTableColumnRef &binding = *value->ColumnBindings.At(i);
                if (sameOwner(binding.Owner, target.owner) && SameText(binding.TableName, target.table) &&
                    SameText(binding.ColumnName, target.column)) {
                    value->ColumnBindings.Remove(i);
                    found = true;
                }
            }
        } else {
            for (int i = value->TypeBindings.Count() - 1; i >= 0; --i) {
                if (SameText(StripBrackets(value->TypeBindings.At(i)->TypeName), target.type)) {
                    value->TypeBindings.Remove(i);
                    found = true;
                }
            }
        }
    }
    if (!found)
        LogParseWarning(QStringLiteral("SP_UNBINDEFAULT: NO DEFAULT IS BOUND TO %1").arg(target.written));
}

// ---- sp_unbindrule -------------------------------------------------------------------------------

// The column or type loses the rule bound to it.
void TDBSQLParser::ParseUnbindRule()
{
    UnbindTarget target;
    if (!readUnbindCall(*this, u"sp_unbindrule", target) ||
        !m_structure)
        return;
    bool found = false;
    for (const auto &rule : m_structure->Rules) {
        for (int i = rule->Bindings.Count() - 1; i >= 0; --i) {
            const TQFSQLRuleBinding &binding = *rule->Bindings.At(i);
            bool same = false;
            if (target.isColumn())
                same = binding.Kind() == TRuleBindingKind::Column && sameOwner(binding.TableName().Owner, target.owner) &&
                       SameText(binding.TableName().Name, target.table) && SameText(binding.ColumnName(), target.column);
            else
                same = binding.Kind() == TRuleBindingKind::UserType && SameText(binding.TypeName().Name, target.type);
            if (same) {
                rule->Bindings.Remove(i);
                found = true;
            }
        }
    }
    if (!found)
        LogParseWarning(QStringLiteral("SP_UNBINDRULE: NO RULE IS BOUND TO %1").arg(target.written));
}

// ---- sp_droptype ---------------------------------------------------------------------------------

void TDBSQLParser::ParseDropType()
{
    dropType(nullptr);
}

// The server refuses to drop a type that a column of a standing table still uses: the type
// stays, and the reader says which column holds it.
void TDBSQLParser::dropType(TScriptOperation **operation)
{
    TQFSQLParams params;
    if (!readCallArguments(params))
        return;
    const int at = params.IndexOf(QStringLiteral("@typename"), 0);
    const QString text = at >= 0 ? params.Values[at].trimmed() : QString();
    const QStringList parts = NameParts(text);
    TQFSQLObjectName name;
    name.Name = parts.last();
    if (parts.size() == 2)
        name.Owner = parts[0];
    if (name.Name.isEmpty()) {
        const QString written = at >= 0 ? params.WrittenValues[at] : QString();
        logCallMessage(params, QStringLiteral("EXEC SP_DROPTYPE \"'<NAME>'\" EXPECTED, \"%1\" FOUND INSTEAD").arg(written), true);
        return;
    }
    if (dropRefusedInUse(TScriptObjectType::UDT, name, QStringLiteral("EXEC SP_DROPTYPE '%1'").arg(text), params.LastLine))
        return;
    TScriptOperation *added = addDropOperation(TScriptObjectType::UDT, name);
    if (operation && added)
        *operation = added;
}

bool TDBSQLParser::dropRefusedInUse(TScriptObjectType kind, const TQFSQLObjectName &name, const QString &statement,
                                    int line)
{
    if (!m_structure)
        return false;
    const auto refuse = [&](const QString &reason) {
        logMessage(QStringLiteral("Parse Error"), QStringLiteral("%1: %2, THE DROP IS IGNORED").arg(statement, reason), true,
                   line);
        return true;
    };
    const auto tableName = [](const TQFSQLTable &table) {
        return table.ObjectName ? table.ObjectName->DisplayText() : QString();
    };
    if (kind == TScriptObjectType::UDT || kind == TScriptObjectType::XmlSchemaCollection) {
        // The columns of standing tables and of standing table types.
        std::vector<std::pair<const TQFSQLTable *, QString>> holders;
        for (const auto &table : m_structure->Tables)
            if (objectStands(*m_structure, *table))
                holders.emplace_back(table.get(), tableName(*table));
        for (const auto &tableType : m_structure->UDDTs)
            if (tableType->TypeTable && tableType->ObjectName && objectStands(*m_structure, *tableType))
                holders.emplace_back(tableType->TypeTable.get(), tableType->ObjectName->DisplayText());
        // A column, a parameter or a function's value of the type, or typed with the collection.
        const auto usedBy = [&](const TQFSQLType &declared) {
            if (kind == TScriptObjectType::XmlSchemaCollection)
                return !declared.XmlSchemaCollection().isEmpty() &&
                       SameText(lastPart(declared.XmlSchemaCollection()), name.Name);
            return declared.IsUserDefined() && SameText(StripBrackets(declared.DeclaredTypeName()), name.Name) &&
                   sameOwner(declared.TypeOwner(), name.Owner);
        };
        const QString stillUsedBy = kind == TScriptObjectType::UDT ? QStringLiteral("THE TYPE IS STILL USED BY ")
                                                                   : QStringLiteral("THE COLLECTION IS STILL USED BY ");
        for (const auto &[table, holderName] : holders)
            for (const auto &field : table->Fields())
                if (usedBy(*field))
                    return refuse(stillUsedBy + QStringLiteral("COLUMN %1.%2").arg(holderName, field->Name));
        const auto routineUsing = [&](const auto &routines) -> QString {
            for (const auto &routine : routines) {
                if (!objectStands(*m_structure, *routine) || !routine->ObjectName)
                    continue;
                for (const auto &parameter : routine->Params)
                    if (usedBy(*parameter))
                        return QStringLiteral("PARAMETER %1 OF %2").arg(parameter->Name, routine->ObjectName->DisplayText());
                const auto *function = dynamic_cast<const TQFSQLFunction *>(routine.get());
                if (function && function->ReturnType && usedBy(*function->ReturnType))
                    return QStringLiteral("THE VALUE OF %1").arg(routine->ObjectName->DisplayText());
            }
            return QString();
        };
        for (const QString &user : {routineUsing(m_structure->StoredProcs), routineUsing(m_structure->Functions)})
            if (!user.isEmpty())
                return refuse(stillUsedBy + user);
        if (kind == TScriptObjectType::UDT)
            dropTypeBindings(name);
        return false;
    }
    if (kind == TScriptObjectType::Role) {
        // A role with members cannot be dropped.
        const TQFSQLRole *role = m_structure->Roles.LastByName(TQFSQLObjectName(name.Name));
        if (role && !role->Members.isEmpty() && objectStands(*m_structure, *role))
            return refuse(QStringLiteral("THE ROLE STILL HAS MEMBER %1").arg(role->Members.first()));
        return false;
    }
    if (kind == TScriptObjectType::Schema) {
        // A schema that holds objects cannot be dropped.
        const auto holds = [&](const auto &list) -> const TQFSQLBaseObject * {
            for (const auto &object : list)
                if (object->ObjectName && SameText(object->ObjectName->Owner, name.Name) &&
                    objectStands(*m_structure, *object))
                    return object.get();
            return nullptr;
        };
        for (const TQFSQLBaseObject *held :
             {holds(m_structure->Tables), holds(m_structure->Views), holds(m_structure->StoredProcs),
              holds(m_structure->Functions), holds(m_structure->UDDTs), holds(m_structure->XmlSchemaCollections)})
            if (held)
                return refuse(QStringLiteral("THE SCHEMA STILL HOLDS %1").arg(held->ObjectName->DisplayText()));
    }
    return false;
}

// A dropped table takes the bindings of rules and defaults to its columns along: a table
// created again under the name starts without them.
void TDBSQLParser::dropColumnBindings(const TQFSQLObjectName &table)
{
    if (!m_structure || table.Name.isEmpty())
        return;
    for (const auto &value : m_structure->Defaults)
        for (int i = value->ColumnBindings.Count() - 1; i >= 0; --i) {
            const TQFSQLTableColumnRef &ref = *value->ColumnBindings.At(i);
            if (SameText(ref.TableName, table.Name) && sameOwner(ref.Owner, table.Owner))
                value->ColumnBindings.Remove(i);
        }
    for (const auto &rule : m_structure->Rules)
        for (int i = rule->Bindings.Count() - 1; i >= 0; --i) {
            const TQFSQLRuleBinding &binding = *rule->Bindings.At(i);
            if (binding.Kind() == TRuleBindingKind::Column && SameText(binding.TableName().Name, table.Name) &&
                sameOwner(binding.TableName().Owner, table.Owner))
                rule->Bindings.Remove(i);
        }
}

// The bindings of rules and defaults to a type go with the type.
void TDBSQLParser::dropTypeBindings(const TQFSQLObjectName &name)
{
    if (m_structure) {
        for (const auto &value : m_structure->Defaults)
            for (int i = value->TypeBindings.Count() - 1; i >= 0; --i)
                if (SameText(StripBrackets(value->TypeBindings.At(i)->TypeName), name.Name))
                    value->TypeBindings.Remove(i);
        for (const auto &rule : m_structure->Rules)
            for (int i = rule->Bindings.Count() - 1; i >= 0; --i) {
                const TQFSQLRuleBinding &binding = *rule->Bindings.At(i);
                if (binding.Kind() == TRuleBindingKind::UserType && SameText(binding.TypeName().Name, name.Name) &&
                    sameOwner(binding.TypeName().Owner, name.Owner))
                    rule->Bindings.Remove(i);
            }
    }
}

} // namespace kestrum
