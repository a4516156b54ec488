#include "transform/object_transforms.h"

#include "foundation/ansi_codepage.h"
#include "model/database_structure.h"
#include "model/defaults.h"
#include "model/fulltext_catalog.h"
#include "model/other_objects.h"
#include "model/routines.h"
#include "model/rules.h"
#include "model/sql_quoting.h"
#include "model/sql_scripter.h"
#include "model/triggers.h"
#include "model/user_types.h"
#include "model/views.h"
#include "transform/statement_line_ends.h"
#include "transform/table_sql.h"
#include "transform/table_transform.h"

#include <QHash>
#include <QSet>
#include <typeinfo>

namespace kestrum {

namespace {

constexpr auto skCreate = TSQLStatementKind::skCreateObject;
constexpr auto skCreateSub = TSQLStatementKind::skCreateSubObject;
constexpr auto skDrop = TSQLStatementKind::skDropObject;
constexpr auto skDropSub = TSQLStatementKind::skDropSubObject;
constexpr auto skProperty = TSQLStatementKind::skExtendedProperty;
constexpr auto skSet = TSQLStatementKind::skSetOption;

QString statementText(const TSQLText &text)
{
    return StatementWithCrLf(text.Get().trimmed());
}

QString className(const TQFSQLBaseObject *object)
{
    if (!object)
        return QStringLiteral("nil");
    if (dynamic_cast<const TQFSQLStoredProc *>(object))
        return QStringLiteral("TQFSQLStoredProc");
    if (dynamic_cast<const TQFSQLFunction *>(object))
        return QStringLiteral("TQFSQLFunction");
    if (dynamic_cast<const TQFSQLView *>(object))
        return QStringLiteral("TQFSQLView");
    if (dynamic_cast<const TQFSQLTrigger *>(object))
        return QStringLiteral("TQFSQLTrigger");
    if (dynamic_cast<const TQFSQLTable *>(object))
        return QStringLiteral("TQFSQLTable");
    return QString::fromLatin1(typeid(*object).name());
}

QString quotedName(const TQFSQLBaseObject &object, const TSQLScripter &scripter)
{
    if (!object.ObjectName)
        return QString();
    return object.ObjectName->QualifiedQuoted(scripter);
}

// The kind's objects, checked: a source or target of another class ends the generation.
template <class T>
void castPair(const TQFSQLBaseObject *source, const TQFSQLBaseObject *target, const QString &kindWord,
              const T *&typedSource, const T *&typedTarget)
{
    if (!source && !target)
        throw EQFInternalError(QStringLiteral("Unexpected condition: %1.GetTransformSQL called with SOURCE=NIL and "
                                              "TARGET=NIL - not possible!")
                                   .arg(kindWord));
    typedSource = dynamic_cast<const T *>(source);
    typedTarget = dynamic_cast<const T *>(target);
    if (source && !typedSource)
        throw EQFCopyOperation(QStringLiteral("GetTransformSQL expected %1 parameter, but encountered %2 instead.")
                                   .arg(kindWord, className(source)));
    if (target && !typedTarget)
        throw EQFCopyOperation(QStringLiteral("GetTransformSQL expected %1 parameter, but encountered %2 instead.")
                                   .arg(kindWord, className(target)));
}

void propertyOnly(const TQFSQLBaseObject &source, const TQFSQLBaseObject &target, TObjectScript &script)
{
    ExtendedPropertyDifference(source, target, script.Drop, script.Properties, script.Create);
}

void dropWith(const TQFSQLBaseObject &target, const QString &statement, TSQLStatementKind kind, TQFSQLStatements &out)
{
    DropExtendedProperties(target, out);
    out.AddAsBatch(statement, kind);
}

// --- Routines, views, triggers -------------------------------------------------------------------

template <class T>
void routineLike(const T *source, const T *target, TItemEqualStatus status, const QString &dropWord,
                 const TSQLScripter &scripter, TObjectScript &script)
{
    if (source && target && status == TItemEqualStatus::ExtPropsDiffer) {
        propertyOnly(*source, *target, script);
        return;
    }
    if (target)
        dropWith(*target, QStringLiteral("DROP %1 %2").arg(dropWord, quotedName(*target, scripter)), skDrop, script.Drop);
    if (source) {
        script.Create.AddAsBatch(statementText(source->StatementText), skCreate);
        AddExtendedProperties(*source, script.Create);
    }
}

void viewScript(const TQFSQLView *source, const TQFSQLView *target, TItemEqualStatus status,
                const TSQLScripter &scripter, TObjectScript &script)
{
    if (source && target && status == TItemEqualStatus::ExtPropsDiffer) {
        propertyOnly(*source, *target, script);
        return;
    }
    if (target)
        dropWith(*target, QStringLiteral("DROP VIEW %1").arg(quotedName(*target, scripter)), skDrop, script.Drop);
    if (!source)
        return;
    TQFSQLStatements &out = script.Create;
    out.AddAsBatch(statementText(source->StatementText), skCreate);
    bool hasIndexes = false;
    for (const auto &constraint : source->Constraints())
        if (!(constraint->Kind == TConstraintKind::ckCheck && constraint->IsUnnamed))
            hasIndexes = true;
    if (hasIndexes) {
        out.AddAsBatch(QStringLiteral("SET ARITHABORT ON"), skSet);
        out.AddAsBatch(QStringLiteral("SET NUMERIC_ROUNDABORT OFF"), skSet);
        out.NewBatch();
        for (const auto &constraint : source->Constraints()) {
            if (constraint->Kind == TConstraintKind::ckCheck && constraint->IsUnnamed)
                continue;
            constraint->CreateSQL(*source, scripter, out);
        }
        out.AddAsBatch(QStringLiteral("SET ARITHABORT OFF"), skSet);
    }
    out.NewBatch();
    AddExtendedProperties(*source, out);
}

// ON DATABASE or ON ALL SERVER, for a trigger that fires on DDL events; empty for a trigger on
// a table or view.
QString ddlScope(const TQFSQLTrigger &trigger)
{
    if (!trigger.TableName || !trigger.TableName->Owner.isEmpty())
        return QString();
    if (trigger.TableName->Name.compare(QLatin1String("DATABASE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(" ON DATABASE");
    if (trigger.TableName->Name.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(" ON ALL SERVER");
    return QString();
}

void triggerScript(const TQFSQLTrigger *source, const TQFSQLTrigger *target, TItemEqualStatus status,
                   const TSQLScripter &scripter, TObjectScript &script)
{
    if (source && target && status == TItemEqualStatus::ExtPropsDiffer) {
        propertyOnly(*source, *target, script);
        return;
    }
    if (target) {
        const QString scope = ddlScope(*target);
        // A DDL trigger belongs to no schema: its name stands alone.
        const QString name = scope.isEmpty() || !target->ObjectName
                                 ? quotedName(*target, scripter)
                                 : QuotedObjectName(scripter, target->ObjectName->Name);
        dropWith(*target, QStringLiteral("DROP TRIGGER ") + name + scope, skDrop, script.Drop);
    }
    if (source) {
        script.Create.NewBatch();
        script.Create.AddAsBatch(statementText(source->StatementText), skCreate);
        AddExtendedProperties(*source, script.Create);
    }
}

// --- Defaults and rules ---------------------------------------------------------------------------

QString columnBindingText(const TQFSQLTableColumnRef &ref, const TSQLScripter &scripter)
{
    return ScriptLiteral(BindingNameText(scripter, {ref.Owner, ref.TableName, ref.ColumnName}));
}

QString objectBindingText(const TQFSQLBaseObject &object, const TSQLScripter &scripter)
{
    if (!object.ObjectName)
        return ScriptLiteral(QString());
    return ScriptLiteral(BindingNameText(scripter, {object.ObjectName->Owner, object.ObjectName->Name}));
}

void defaultScript(const TQFSQLDefault *source, const TQFSQLDefault *target, TItemEqualStatus status,
                   const TSQLScripter &scripter, TObjectScript &script)
{
    if (source && target && status == TItemEqualStatus::ExtPropsDiffer) {
        propertyOnly(*source, *target, script);
        return;
    }
    if (target) {
        for (const auto &binding : target->ColumnBindings)
            script.Unbinds.AddAsBatch(
                QStringLiteral("EXEC SP_UNBINDEFAULT %1").arg(columnBindingText(*binding, scripter)), skDropSub);
        for (const auto &binding : target->TypeBindings)
            script.Unbinds.AddAsBatch(
                QStringLiteral("EXEC SP_UNBINDEFAULT %1").arg(ScriptLiteral(BindingNameText(scripter, {binding->TypeName}))),
                skDropSub);
        dropWith(*target, QStringLiteral("DROP DEFAULT %1").arg(quotedName(*target, scripter)), skDropSub, script.Drop);
    }
    if (source) {
        const QString value = source->IsString ? ScriptLiteral(source->ValueText) : source->ValueText;
        script.Create.AddAsBatch(QStringLiteral("CREATE DEFAULT %1 AS %2").arg(quotedName(*source, scripter), value),
                                 skCreateSub);
        AddExtendedProperties(*source, script.Create);
        const QString name = objectBindingText(*source, scripter);
        for (const auto &binding : source->ColumnBindings)
            script.Binds.AddAsBatch(
                QStringLiteral("EXEC SP_BINDEFAULT %1, %2").arg(name, columnBindingText(*binding, scripter)), skCreateSub);
        for (const auto &binding : source->TypeBindings) {
            QString statement = QStringLiteral("EXEC SP_BINDEFAULT %1, %2")
                                    .arg(name, ScriptLiteral(BindingNameText(scripter, {binding->TypeName})));
            if (binding->FutureOnly)
                statement += QStringLiteral(", 'futureonly'");
            script.Binds.AddAsBatch(statement, skCreateSub);
        }
    }
}

QString ruleBindingText(const TQFSQLRuleBinding &binding, const TSQLScripter &scripter)
{
    switch (binding.Kind()) {
    case TRuleBindingKind::UserType:
        return ScriptLiteral(BindingNameText(scripter, {binding.TypeName().Name}));
    case TRuleBindingKind::Column:
        return ScriptLiteral(BindingNameText(
            scripter, {binding.TableName().Owner, binding.TableName().Name, binding.ColumnName()}));
    default:
        throw EQFInternalError(QStringLiteral("Unexpected rule binding type, ord %1").arg(int(binding.Kind())));
    }
}

void ruleScript(const TQFSQLRule *source, const TQFSQLRule *target, TItemEqualStatus status,
                const TSQLScripter &scripter, TObjectScript &script)
{
    if (source && target && status == TItemEqualStatus::ExtPropsDiffer) {
        propertyOnly(*source, *target, script);
        return;
    }
    if (target)
        for (const auto &binding : target->Bindings)
            script.Unbinds.AddAsBatch(QStringLiteral("EXEC SP_UNBINDRULE %1").arg(ruleBindingText(*binding, scripter)),
                                      skDrop);
    const bool expressionChanged = !source || !target ||
                                   QString::compare(source->RuleText.trimmed(), target->RuleText.trimmed(),
                                                    Qt::CaseInsensitive) != 0;
    if (target && expressionChanged)
        dropWith(*target, QStringLiteral("DROP RULE %1").arg(quotedName(*target, scripter)), skDrop, script.Drop);
    if (source) {
        if (expressionChanged) {
            script.Create.AddAsBatch(QStringLiteral("CREATE RULE %1 AS %2")
                                         .arg(quotedName(*source, scripter), StatementWithCrLf(source->RuleText.trimmed())),
                                     skCreate);
            AddExtendedProperties(*source, script.Create);
        } else if (target) {
            ExtendedPropertyDifference(*source, *target, script.Drop, script.Properties, script.Create);
        }
        const QString name = objectBindingText(*source, scripter);
        for (const auto &binding : source->Bindings)
            script.Binds.AddAsBatch(
                QStringLiteral("EXEC SP_BINDRULE %1, %2").arg(name, ruleBindingText(*binding, scripter)), skCreate);
    }
}

// --- User-defined types, schemas, XML schema collections, roles ------------------------------------------

bool createTypeSyntax(const TSQLScripter &scripter)
{
    return scripter.Version().Is(TMSSQLVersionCode::sv2005);
}

QString addTypeName(const TQFSQLUDDT &type)
{
    if (!type.ObjectName)
        return QString();
    const QString &owner = type.ObjectName->Owner;
    if (owner.isEmpty() || owner.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0)
        return type.ObjectName->Name;
    return owner + QLatin1Char('.') + type.ObjectName->Name;
}

QString typeDropSQL(const TQFSQLUDDT &type, const TQFSQLObjectName &name, const TSQLScripter &scripter)
{
    if (type.Kind == TUDDTKind::ukAddType || !createTypeSyntax(scripter)) {
        TQFSQLUDDT named(name);
        return QStringLiteral("EXEC SP_DROPTYPE %1").arg(ScriptLiteral(addTypeName(named)));
    }
    return QStringLiteral("DROP TYPE %1").arg(name.QualifiedQuoted(scripter));
}

void udtScript(const TQFSQLUDDT *source, const TQFSQLUDDT *target, TItemEqualStatus status,
               const TTransformContext &context, TObjectScript &script)
{
    const TSQLScripter &scripter = *context.Scripter;
    if (source && target && status == TItemEqualStatus::ExtPropsDiffer) {
        propertyOnly(*source, *target, script);
        return;
    }
    if (target) {
        dropWith(*target, typeDropSQL(*target, *target->ObjectName, scripter), skDrop, script.Drop);
    }
    if (!source)
        return;
    QString statement;
    switch (source->Kind) {
    case TUDDTKind::ukAddType:
    case TUDDTKind::ukFrom:
        if (source->Kind == TUDDTKind::ukFrom && createTypeSyntax(scripter)) {
            statement = QStringLiteral("CREATE TYPE %1 FROM %2").arg(quotedName(*source, scripter), source->BaseTypeText);
            if (!source->NullText.trimmed().isEmpty())
                statement += QLatin1Char(' ') + source->NullText.trimmed();
        } else {
            statement = QStringLiteral("EXEC SP_ADDTYPE %1, '%2'").arg(ScriptLiteral(addTypeName(*source)), source->BaseTypeText);
            if (!source->NullText.trimmed().isEmpty())
                statement += QStringLiteral(", '%1'").arg(source->NullText.trimmed());
        }
        break;
    case TUDDTKind::ukTable:
    case TUDDTKind::ukExternalName: {
        // Table types and CLR types are written as the source script wrote them.
        const TScriptOperation *operation =
            context.Source ? context.Source->FindOperation(*source, TScriptOperationKind::Create, true) : nullptr;
        if (operation && !operation->SQLText.IsEmpty()) {
            statement = statementText(operation->SQLText);
        } else if (source->Kind == TUDDTKind::ukExternalName) {
            statement = QStringLiteral("CREATE TYPE %1 EXTERNAL NAME %2")
                            .arg(quotedName(*source, scripter),
                                 QuotedObjectName(scripter, source->AssemblyName) +
                                     (source->ClassName.isEmpty() ? QString()
                                                                  : QLatin1Char('.') + QuotedObjectName(scripter, source->ClassName)));
        } else {
            throw EQFKestrumGeneral(QStringLiteral("The definition of table type %1 is not known")
                                        .arg(source->ObjectName ? source->ObjectName->DisplayText() : QString()));
        }
        if (!createTypeSyntax(scripter))
            context.warn(QStringLiteral("Type %1 needs SQL Server 2005 or later")
                             .arg(source->ObjectName ? source->ObjectName->DisplayText() : QString()));
        break;
    }
    }
    script.Create.AddAsBatch(statement, skCreate);
    AddExtendedProperties(*source, script.Create);
}

// The owner a schema or role is handed to: the one written, the database owner when none is.
QString ownerText(const QString &authorization, const TSQLScripter &scripter)
{
    const QString owner = authorization.trimmed();
    return QuotedObjectName(scripter, owner.isEmpty() ? QStringLiteral("dbo") : owner);
}

void schemaScript(const TQFSQLSchema *source, const TQFSQLSchema *target, TItemEqualStatus status,
                  const TSQLScripter &scripter, TObjectScript &script)
{
    if (source && target && status == TItemEqualStatus::ExtPropsDiffer) {
        propertyOnly(*source, *target, script);
        return;
    }
    if (source && target) {
        // Only the owner differs, and a schema that holds objects cannot be dropped: it is
        // handed to its new owner in place.
        script.Create.AddAsBatch(QStringLiteral("ALTER AUTHORIZATION ON SCHEMA::%1 TO %2")
                                     .arg(QuotedObjectName(scripter, source->BareName()),
                                          ownerText(source->Authorization, scripter)),
                                 skCreate);
        ExtendedPropertyDifference(*source, *target, script.Drop, script.Properties, script.Create);
        return;
    }
    if (target)
        dropWith(*target, QStringLiteral("DROP SCHEMA %1").arg(QuotedObjectName(scripter, target->BareName())), skDrop,
                 script.Drop);
    if (source) {
        QString create = QStringLiteral("CREATE SCHEMA ") + QuotedObjectName(scripter, source->BareName());
        if (!source->Authorization.trimmed().isEmpty())
            create += QStringLiteral(" AUTHORIZATION ") + QuotedObjectName(scripter, source->Authorization.trimmed());
        script.Create.NewBatch();
        script.Create.AddAsBatch(QStringLiteral("EXEC sys.sp_executesql ") + UnicodeLiteral(create), skCreate);
        AddExtendedProperties(*source, script.Create);
    }
}

// A name part without its [brackets] («[Doc]» → «Doc», «[a]]b]» → «a]b»).
QString bareTypeName(QString name)
{
    if (name.size() >= 2 && name.front() == QLatin1Char('[') && name.back() == QLatin1Char(']'))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
    return name;
}

// The last part of a name as written («[dbo].[Doc]» → «Doc»).
QString lastNamePart(const QString &written)
{
    return bareTypeName(written.section(QLatin1Char('.'), -1).trimmed());
}

bool typedWith(const TQFSQLType &declared, const TQFSQLXmlSchemaCollection &collection)
{
    return declared.TypeCode == TSQLFieldType::ftXml && !declared.XmlSchemaCollection().isEmpty() &&
           collection.ObjectName &&
           QString::compare(lastNamePart(declared.XmlSchemaCollection()), collection.ObjectName->Name,
                            Qt::CaseInsensitive) == 0;
}

// The server refuses to drop a collection that typed xml columns use: each such column of the
// target is made untyped xml before the drop (its XML indexes dropped first, the secondary ones
// before their primary) and typed again, with its indexes, once the new collection exists.
void moveTypedColumns(const TQFSQLXmlSchemaCollection &target, const TTransformContext &context, TObjectScript &script)
{
    if (!context.Target)
        return;
    const TSQLScripter &scripter = *context.Scripter;
    TQFSQLStatements untype, retype;
    for (const auto &table : context.Target->Tables) {
        if (!table->ObjectName)
            continue;
        const QString tableName = table->ObjectName->QualifiedQuoted(scripter);
        for (const auto &field : table->Fields()) {
            if (!typedWith(*field, target) || field->IsComputed)
                continue;
            const QString column = QuotedObjectName(scripter, field->Name);
            std::vector<const TDBConstraint *> indexes;
            for (const auto &constraint : table->Constraints())
                if (constraint->Kind == TConstraintKind::ckXmlIndex && constraint->Columns.Count() > 0 &&
                    constraint->Columns.NameAt(0).compare(field->Name, Qt::CaseInsensitive) == 0)
                    indexes.push_back(constraint.get());
            for (bool secondary : {true, false})
                for (const TDBConstraint *index : indexes)
                    if ((index->PrimaryXmlIndex() != nullptr) == secondary)
                        ConstraintDropStatements(*table, *index, scripter, context.Options, untype);
            const QString nullability =
                EffectiveNullability(*field) == TNullability::NotNull ? QStringLiteral(" NOT NULL") : QStringLiteral(" NULL");
            untype.AddAsBatch(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 xml%3").arg(tableName, column, nullability),
                              skDropSub);
            retype.AddAsBatch(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 xml(%3 %4)%5")
                                  .arg(tableName, column,
                                       field->IsXmlDocument ? QStringLiteral("DOCUMENT") : QStringLiteral("CONTENT"),
                                       field->XmlSchemaCollection(), nullability),
                              skCreateSub);
            for (bool secondary : {false, true})
                for (const TDBConstraint *index : indexes)
                    if ((index->PrimaryXmlIndex() != nullptr) == secondary) {
                        TQFSQLStatements create;
                        index->CreateSQL(*table, scripter, create);
                        retype.AddStatements(create);
                    }
            if (field->HasDefaultValue())
                context.warn(QStringLiteral("Column %1.%2 has a default: its XML schema collection %3 cannot be changed "
                                            "while the default exists; drop the default first")
                                 .arg(table->ObjectName->DisplayText(), field->Name, target.ObjectName->DisplayText()));
        }
    }
    const auto warnRoutines = [&](const auto &routines) {
        for (const auto &routine : routines)
            for (const auto &parameter : routine->Params)
                if (typedWith(*parameter, target)) {
                    context.warn(QStringLiteral("%1 has a parameter typed with XML schema collection %2: drop it before "
                                                "the collection is changed and create it again after")
                                     .arg(routine->ObjectName ? routine->ObjectName->DisplayText() : QString(),
                                          target.ObjectName->DisplayText()));
                    break;
                }
    };
    warnRoutines(context.Target->StoredProcs);
    warnRoutines(context.Target->Functions);
    if (untype.Count() > 0)
        script.Drop.AddStatements(untype);
    if (retype.Count() > 0)
        script.Create.AddStatements(retype);
}

void xmlCollectionScript(const TQFSQLXmlSchemaCollection *source, const TQFSQLXmlSchemaCollection *target,
                         TItemEqualStatus status, const TTransformContext &context, TObjectScript &script)
{
    const TSQLScripter &scripter = *context.Scripter;
    if (source && target && status == TItemEqualStatus::ExtPropsDiffer) {
        propertyOnly(*source, *target, script);
        return;
    }
    TObjectScript moved;
    if (source && target)
        moveTypedColumns(*target, context, moved);
    if (moved.Drop.Count() > 0)
        script.Drop.AddStatements(moved.Drop);
    if (target)
        dropWith(*target, QStringLiteral("DROP XML SCHEMA COLLECTION %1").arg(quotedName(*target, scripter)), skDrop,
                 script.Drop);
    if (source) {
        script.Create.NewBatch();
        script.Create.AddAsBatch(QStringLiteral("CREATE XML SCHEMA COLLECTION %1 AS %2")
                                     .arg(quotedName(*source, scripter), UnicodeLiteral(source->SchemaText)),
                                 skCreate);
        AddExtendedProperties(*source, script.Create);
    }
    if (moved.Create.Count() > 0)
        script.Create.AddStatements(moved.Create);
}

void roleScript(const TQFSQLRole *source, const TQFSQLRole *target, TItemEqualStatus status,
                const TSQLScripter &scripter, TObjectScript &script)
{
    if (source && target && status == TItemEqualStatus::ExtPropsDiffer) {
        propertyOnly(*source, *target, script);
        return;
    }
    if (source && target &&
        QString::compare(source->Authorization.trimmed(), target->Authorization.trimmed(), Qt::CaseInsensitive) == 0) {
        // Role members are not changed; with the same owner the role stays.
        ExtendedPropertyDifference(*source, *target, script.Drop, script.Properties, script.Create);
        return;
    }
    if (source && target && !source->IsFixedRole && !target->IsFixedRole && createTypeSyntax(scripter)) {
        // A role with members cannot be dropped: it is handed to its new owner in place.
        script.Create.AddAsBatch(QStringLiteral("ALTER AUTHORIZATION ON ROLE::%1 TO %2")
                                     .arg(QuotedObjectName(scripter, source->BareName()),
                                          ownerText(source->Authorization, scripter)),
                                 skCreate);
        ExtendedPropertyDifference(*source, *target, script.Drop, script.Properties, script.Create);
        return;
    }
    // The server drops only a role without members, and a role created again starts empty:
    // the target's members leave before the DROP, the source's join after the CREATE.
    const auto membership = [](const char *procedure, const TQFSQLRole &role, const QString &member) {
        return QStringLiteral("EXEC %1 %2, %3")
            .arg(QLatin1String(procedure), UnicodeLiteral(role.BareName()), UnicodeLiteral(member));
    };
    if (target && !target->IsFixedRole) {
        for (const QString &member : target->Members)
            script.Drop.AddAsBatch(membership("sp_droprolemember", *target, member), skDropSub);
        dropWith(*target, QStringLiteral("DROP ROLE %1").arg(QuotedObjectName(scripter, target->BareName())), skDrop,
                 script.Drop);
    }
    if (source && !source->IsFixedRole) {
        QString create = QStringLiteral("CREATE ROLE %1").arg(QuotedObjectName(scripter, source->BareName()));
        if (!source->Authorization.trimmed().isEmpty())
            create += QStringLiteral(" AUTHORIZATION %1").arg(QuotedObjectName(scripter, source->Authorization.trimmed()));
        script.Create.AddAsBatch(create, skCreate);
        AddExtendedProperties(*source, script.Create);
        for (const QString &member : source->Members)
            script.Create.AddAsBatch(membership("sp_addrolemember", *source, member), skCreateSub);
    }
}

} // namespace

// --- Public ---------------------------------------------------------------------------------------

QString ScriptLiteral(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    for (QChar c : text)
        if (c.unicode() > 127 && !ansi::isRepresentable(c.unicode()))
            return QStringLiteral("N'") + doubled + QLatin1Char('\'');
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString UnicodeLiteral(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("N'") + doubled + QLatin1Char('\'');
}

bool TObjectScript::IsEmpty() const
{
    return Unbinds.Count() == 0 && Drop.Count() == 0 && Create.Count() == 0 && Properties.Count() == 0 &&
           Binds.Count() == 0;
}

void TObjectScript::AppendTo(TQFSQLStatements &statements) const
{
    for (const TQFSQLStatements *part : {&Unbinds, &Drop, &Create, &Properties, &Binds})
        if (part->Count() > 0)
            statements.AddStatements(*part);
}

void AddPropertyStatements(TQFSQLStatements &statements, const QStringList &texts)
{
    for (const QString &text : texts)
        statements.AddAsBatch(text, skProperty);
}

namespace {
void collectProperties(const TQFSQLObjectWithProperties &object, std::vector<const TQFSQLExtendedPropertyBase *> &list)
{
    for (const auto &property : object.Properties)
        list.push_back(property.get());
    if (const auto *routine = dynamic_cast<const TQFSQLProcBase *>(&object))
        for (const auto &param : routine->Params)
            for (const auto &property : param->Properties)
                list.push_back(property.get());
}
} // namespace

void AddExtendedProperties(const TQFSQLObjectWithProperties &object, TQFSQLStatements &statements)
{
    std::vector<const TQFSQLExtendedPropertyBase *> list;
    collectProperties(object, list);
    for (const TQFSQLExtendedPropertyBase *property : list)
        statements.AddAsBatch(property->AddSQL(), skProperty);
}

void DropExtendedProperties(const TQFSQLObjectWithProperties &object, TQFSQLStatements &statements)
{
    std::vector<const TQFSQLExtendedPropertyBase *> list;
    collectProperties(object, list);
    for (const TQFSQLExtendedPropertyBase *property : list)
        statements.AddAsBatch(property->DropSQL(), skProperty);
}

void ExtendedPropertyDifference(const TQFSQLObjectWithProperties &source, const TQFSQLObjectWithProperties &target,
                                TQFSQLStatements &drops, TQFSQLStatements &updates, TQFSQLStatements &additions)
{
    std::vector<const TQFSQLExtendedPropertyBase *> sourceList, targetList;
    collectProperties(source, sourceList);
    collectProperties(target, targetList);
    auto key = [](const TQFSQLExtendedPropertyBase *p) { return p->LookupKey().toCaseFolded(); };
    QHash<QString, const TQFSQLExtendedPropertyBase *> sourceByKey, targetByKey;
    for (const auto *p : sourceList)
        sourceByKey.insert(key(p), p);
    for (const auto *p : targetList)
        targetByKey.insert(key(p), p);
    for (const auto *p : targetList)
        if (!sourceByKey.contains(key(p)))
            drops.AddAsBatch(p->DropSQL(), skProperty);
    for (const auto *p : sourceList) {
        const TQFSQLExtendedPropertyBase *other = targetByKey.value(key(p), nullptr);
        if (!other)
            additions.AddAsBatch(p->AddSQL(), skProperty);
        else if (!p->IsIdenticalTo(*other))
            updates.AddAsBatch(p->UpdateSQL(), skProperty);
    }
}

void GetObjectTransformSQL(const TQFSQLBaseObject *source, const TQFSQLBaseObject *target, TItemEqualStatus status,
                           const TTransformContext &context, TObjectScript &script)
{
    const TSQLScripter &scripter = *context.Scripter;
    const TQFSQLBaseObject *any = source ? source : target;
    if (!any)
        throw EQFInternalError(QStringLiteral("Unexpected condition: GetTransformSQL called with SOURCE=NIL and TARGET=NIL - not possible!"));
    if (dynamic_cast<const TQFSQLStoredProc *>(any)) {
        const TQFSQLStoredProc *s, *t;
        castPair(source, target, QStringLiteral("TStoredProc"), s, t);
        routineLike(s, t, status, QStringLiteral("PROCEDURE"), scripter, script);
    } else if (dynamic_cast<const TQFSQLFunction *>(any)) {
        const TQFSQLFunction *s, *t;
        castPair(source, target, QStringLiteral("TQFSQLFunction"), s, t);
        routineLike(s, t, status, QStringLiteral("FUNCTION"), scripter, script);
    } else if (dynamic_cast<const TQFSQLView *>(any)) {
        const TQFSQLView *s, *t;
        castPair(source, target, QStringLiteral("TDBView"), s, t);
        viewScript(s, t, status, scripter, script);
    } else if (dynamic_cast<const TQFSQLTrigger *>(any)) {
        const TQFSQLTrigger *s, *t;
        castPair(source, target, QStringLiteral("TDBTrigger"), s, t);
        triggerScript(s, t, status, scripter, script);
    } else if (dynamic_cast<const TQFSQLDefault *>(any)) {
        const TQFSQLDefault *s, *t;
        castPair(source, target, QStringLiteral("TDBDefault"), s, t);
        defaultScript(s, t, status, scripter, script);
    } else if (dynamic_cast<const TQFSQLRule *>(any)) {
        const TQFSQLRule *s, *t;
        castPair(source, target, QStringLiteral("TDBRule"), s, t);
        ruleScript(s, t, status, scripter, script);
    } else if (dynamic_cast<const TQFSQLUDDT *>(any)) {
        const TQFSQLUDDT *s, *t;
        castPair(source, target, QStringLiteral("TDBUDDT"), s, t);
        udtScript(s, t, status, context, script);
    } else if (dynamic_cast<const TQFSQLSchema *>(any)) {
        const TQFSQLSchema *s, *t;
        castPair(source, target, QStringLiteral("TDBSchema"), s, t);
        schemaScript(s, t, status, scripter, script);
    } else if (dynamic_cast<const TQFSQLXmlSchemaCollection *>(any)) {
        const TQFSQLXmlSchemaCollection *s, *t;
        castPair(source, target, QStringLiteral("TDBXmlSchemaCollection"), s, t);
        xmlCollectionScript(s, t, status, context, script);
    } else if (dynamic_cast<const TQFSQLRole *>(any)) {
        const TQFSQLRole *s, *t;
        try {
            castPair(source, target, QStringLiteral("TDBRole"), s, t);
        } catch (const EQFCopyOperation &) {
            throw TSQLScripterException(QStringLiteral("Unsupported object type: ") + className(source ? source : target));
        }
        roleScript(s, t, status, scripter, script);
    } else {
        throw EQFInternalError(QStringLiteral("No change script for objects of class %1").arg(className(any)));
    }
}

// --- A changed type that the target still uses ----------------------------------------------------

bool UsesType(const TQFSQLType &declared, const TQFSQLUDDT &type)
{
    if (!declared.IsUserDefined() || !type.ObjectName)
        return false;
    if (QString::compare(bareTypeName(declared.DeclaredTypeName()), type.ObjectName->Name, Qt::CaseInsensitive) != 0)
        return false;
    const QString &owner = type.ObjectName->Owner;
    return declared.TypeOwner().isEmpty() || owner.isEmpty() ||
           QString::compare(bareTypeName(declared.TypeOwner()), owner, Qt::CaseInsensitive) == 0;
}

bool RoutineUsesType(const TQFSQLProcBase &routine, const TQFSQLUDDT &type)
{
    for (const auto &parameter : routine.Params)
        if (UsesType(*parameter, type))
            return true;
    const auto *function = dynamic_cast<const TQFSQLFunction *>(&routine);
    return function && function->ReturnType && UsesType(*function->ReturnType, type);
}

namespace {

bool anyRoutineUses(const TQFSQLUDDT &type, const TDBStructure &target)
{
    const auto anyParameter = [&](const auto &routines) {
        for (const auto &routine : routines)
            if (RoutineUsesType(*routine, type))
                return true;
        return false;
    };
    return anyParameter(target.StoredProcs) || anyParameter(target.Functions);
}

} // namespace

bool TypeNeedsReplacement(const TQFSQLUDDT &type, const TDBStructure &target)
{
    if (type.Kind != TUDDTKind::ukAddType && type.Kind != TUDDTKind::ukFrom)
        return false;
    for (const auto &table : target.Tables)
        for (const auto &field : table->Fields())
            if (UsesType(*field, type))
                return true;
    for (const auto &tableType : target.UDDTs)
        if (TableTypeUsesType(*tableType, type))
            return true;
    return anyRoutineUses(type, target);
}

bool TableTypeUsesType(const TQFSQLUDDT &tableType, const TQFSQLUDDT &type)
{
    if (!tableType.TypeTable)
        return false;
    for (const auto &field : tableType.TypeTable->Fields())
        if (UsesType(*field, type))
            return true;
    return false;
}

bool TableTypeUsedByRoutines(const TQFSQLUDDT &type, const TDBStructure &target)
{
    return type.Kind == TUDDTKind::ukTable && anyRoutineUses(type, target);
}

namespace {

// The base type of an alias type («varchar(12)», «decimal(10,2)», «nvarchar(max)») as a type.
TQFSQLType baseTypeOf(const TQFSQLUDDT &type)
{
    TQFSQLType base;
    const QString text = type.BaseTypeText.trimmed();
    const qsizetype open = text.indexOf(QLatin1Char('('));
    base.TypeCode = FieldTypeFromKeyword(QStringView(text).left(open < 0 ? text.size() : open).trimmed());
    if (open < 0)
        return base;
    const QStringList sizes = text.mid(open + 1).remove(QLatin1Char(')')).split(QLatin1Char(','));
    if (HasLengthSize(base.TypeCode)) {
        base.IsMax = sizes.first().trimmed().compare(QLatin1String("max"), Qt::CaseInsensitive) == 0;
        base.Length = base.IsMax ? -1 : sizes.first().trimmed().toInt();
    } else {
        base.Precision = qint16(sizes.first().trimmed().toInt());
        if (sizes.size() > 1)
            base.Scale = qint16(sizes[1].trimmed().toInt());
    }
    return base;
}

} // namespace

bool TypeReplacementMayLoseData(const TQFSQLUDDT &source, const TQFSQLUDDT &target)
{
    const TQFSQLType from = baseTypeOf(target);
    const TQFSQLType to = baseTypeOf(source);
    if (from.TypeCode == TSQLFieldType::ftUnknown || to.TypeCode == TSQLFieldType::ftUnknown)
        return true;
    return (from.TypeCode != to.TypeCode && !IsConversionSafe(from, to)) || !IsConversionLossless(from, to);
}

QString ReplacedTypeName(const TQFSQLUDDT &type)
{
    return QStringLiteral("qftmp_") + (type.ObjectName ? type.ObjectName->Name : QString());
}

void GetTypeReplacementSQL(const TQFSQLUDDT &source, const TQFSQLUDDT &target, const TTransformContext &context,
                           const std::function<bool(const TQFSQLBaseObject &)> &bindsElsewhere, TObjectScript &script,
                           TQFSQLStatements &dropOld)
{
    const TSQLScripter &scripter = *context.Scripter;
    // From SQL Server 2005 on a bare type name is looked up in the user's default schema: the
    // owner is written.
    QString oldName = addTypeName(target);
    if (createTypeSyntax(scripter) && !oldName.contains(QLatin1Char('.')))
        oldName = (target.ObjectName->Owner.isEmpty() ? QStringLiteral("dbo") : target.ObjectName->Owner) +
                  QLatin1Char('.') + oldName;
    const QString newName = ReplacedTypeName(target);
    // The old type's properties would follow it under its new name; they go with it now.
    DropExtendedProperties(target, script.Drop);
    // SQL Server 6.5 knows no object type argument: a bare name is looked up among the objects
    // first, so a table or procedure of the type's name would be renamed instead.
    if (scripter.Version().Is(TMSSQLVersionCode::sv65)) {
        if (context.Target && (context.Target->TableOrView(*target.ObjectName) ||
                               context.Target->StoredProcs.ByBareName(target.ObjectName->Name) ||
                               context.Target->Defaults.ByBareName(target.ObjectName->Name) ||
                               context.Target->Rules.ByBareName(target.ObjectName->Name) ||
                               context.Target->Triggers.ByBareName(target.ObjectName->Name)))
            context.warn(QStringLiteral("Type %1 shares its name with another object of the target: on SQL Server 6.5 "
                                        "sp_rename renames that object instead of the type; rename the type by hand")
                             .arg(target.ObjectName->DisplayText()));
        script.Drop.AddAsBatch(
            QStringLiteral("EXEC sp_rename %1, %2").arg(ScriptLiteral(oldName), ScriptLiteral(newName)), skDrop);
    } else {
        script.Drop.AddAsBatch(QStringLiteral("EXEC sp_rename %1, %2, 'USERDATATYPE'")
                                   .arg(ScriptLiteral(oldName), ScriptLiteral(newName)),
                               skDrop);
    }

    TObjectScript creation;
    udtScript(&source, nullptr, TItemEqualStatus::MissingFromTarget, context, creation);
    script.Create.AddStatements(creation.Create);

    // The bindings of the old type stay with it: the rules and defaults the target keeps are
    // bound to the new type before any column is moved to it, so the moved columns take them.
    // The type is named bare: the procedures read a name with a point as table.column, and
    // look a type up by its name as written.
    const QString typeText = ScriptLiteral(source.ObjectName->Name);
    const auto boundName = [&](const TQFSQLBaseObject &object) { return objectBindingText(object, scripter); };
    if (context.Source && context.Target) {
        for (const auto &rule : context.Source->Rules) {
            if (!rule->ObjectName || !context.Target->RuleByName(*rule->ObjectName) || (bindsElsewhere && bindsElsewhere(*rule)))
                continue;
            for (const auto &binding : rule->Bindings)
                if (binding->Kind() == TRuleBindingKind::UserType &&
                    QString::compare(binding->TypeName().Name, source.ObjectName->Name, Qt::CaseInsensitive) == 0)
                    script.Binds.AddAsBatch(QStringLiteral("EXEC SP_BINDRULE %1, %2").arg(boundName(*rule), typeText),
                                            skCreate);
        }
        for (const auto &value : context.Source->Defaults) {
            if (!value->ObjectName || !context.Target->DefaultByName(*value->ObjectName) ||
                (bindsElsewhere && bindsElsewhere(*value)))
                continue;
            for (const auto &binding : value->TypeBindings) {
                if (QString::compare(bareTypeName(binding->TypeName), source.ObjectName->Name, Qt::CaseInsensitive) != 0)
                    continue;
                QString statement = QStringLiteral("EXEC SP_BINDEFAULT %1, %2").arg(boundName(*value), typeText);
                if (binding->FutureOnly)
                    statement += QStringLiteral(", 'futureonly'");
                script.Binds.AddAsBatch(statement, skCreateSub);
            }
        }
    }

    TQFSQLObjectName renamed(target.ObjectName->Owner, newName);
    dropOld.AddAsBatch(typeDropSQL(target, renamed, scripter), skDrop);
}

QString BindingNameText(const TSQLScripter &scripter, std::initializer_list<QString> parts)
{
    QStringList written;
    const bool bare = scripter.Version().Is(TMSSQLVersionCode::sv65);
    for (const QString &part : parts)
        if (!part.isEmpty())
            written << (bare ? part : QuotedObjectName(scripter, part));
    return written.join(QLatin1Char('.'));
}

// --- Full-text catalogs ---------------------------------------------------------------------------

QString GetCreateCatalogSQL(const TQFSQLFullTextCatalog &catalog, const TSQLScripter &scripter)
{
    QString sql = QStringLiteral("CREATE FULLTEXT CATALOG %1").arg(QuotedObjectName(scripter, catalog.BareName()));
    if (!catalog.FileGroup.isEmpty())
        sql += QStringLiteral(" ON FILEGROUP %1").arg(QuotedObjectName(scripter, catalog.FileGroup));
    if (!catalog.Path.isEmpty())
        sql += QStringLiteral(" IN PATH %1").arg(ScriptLiteral(catalog.Path));
    sql += catalog.AccentSensitive ? QStringLiteral(" WITH ACCENT_SENSITIVITY = ON")
                                   : QStringLiteral(" WITH ACCENT_SENSITIVITY = OFF");
    if (catalog.IsDefault)
        sql += QStringLiteral(" AS DEFAULT");
    if (!catalog.Owner.isEmpty())
        sql += QStringLiteral(" AUTHORIZATION %1").arg(QuotedObjectName(scripter, catalog.Owner));
    return sql;
}

QString GetDropCatalogSQL(const TQFSQLFullTextCatalog &catalog, const TSQLScripter &scripter)
{
    return QStringLiteral("DROP FULLTEXT CATALOG %1").arg(QuotedObjectName(scripter, catalog.BareName()));
}

bool CatalogNeedsRecreate(const TQFSQLFullTextCatalog &source, const TQFSQLFullTextCatalog &target)
{
    auto differ = [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) != 0; };
    return differ(source.FileGroup, target.FileGroup) || differ(source.Path, target.Path) ||
           differ(source.Owner, target.Owner);
}

QString GetChangeCatalogSQL(const TQFSQLFullTextCatalog &source, const TQFSQLFullTextCatalog &target,
                            const TSQLScripter &scripter)
{
    if (CatalogNeedsRecreate(source, target))
        return GetDropCatalogSQL(target, scripter) + QStringLiteral("\r\n") + GetCreateCatalogSQL(source, scripter);
    QString clauses;
    if (source.AccentSensitive != target.AccentSensitive)
        clauses += source.AccentSensitive ? QStringLiteral(" REBUILD WITH ACCENT_SENSITIVITY = ON")
                                          : QStringLiteral(" REBUILD WITH ACCENT_SENSITIVITY = OFF");
    if (source.IsDefault && !target.IsDefault)
        clauses += QStringLiteral(" AS DEFAULT");
    if (clauses.isEmpty())
        return QString();
    return QStringLiteral("ALTER FULLTEXT CATALOG %1").arg(QuotedObjectName(scripter, source.BareName())) + clauses;
}

QString FullTextDatabaseSQL(const TDBStructure &source, const TDBStructure &target)
{
    if (source.FullTextState == target.FullTextState)
        return QString();
    QString word;
    if (source.FullTextState == TFullTextState::Enabled)
        word = QStringLiteral("enable");
    else if (source.FullTextState == TFullTextState::Disabled)
        word = QStringLiteral("disable");
    else
        return QString();
    return QStringLiteral("IF FullTextServiceProperty(N'IsFulltextInstalled') = 1\r\nBEGIN\r\n    EXECUTE "
                          "sp_fulltext_database '") +
           word + QStringLiteral("'\r\nEND");
}

} // namespace kestrum
