// The change of one table. A table that exists on one side only is created or dropped; one
// that exists on both is changed in place when ALTER TABLE can do it, and otherwise rebuilt:
// a temporary table with the new definition takes the rows of the old one, the old table is
// dropped and the temporary one renamed. A rebuild runs in one transaction with a guard after
// every batch, so a copy that fails leaves the old table and its rows as they were.

#include "transform/table_transform.h"

#include "compare/column_compare.h"
#include "compare/compare_context.h"
#include "compare/constraint_compare.h"
#include "foundation/app_options.h"
#include "model/database_structure.h"
#include "model/defaults.h"
#include "model/model_text.h"
#include "model/name_compare.h"
#include "model/rules.h"
#include "model/sql_index.h"
#include "model/sql_quoting.h"
#include "model/sql_scripter.h"
#include "model/sql_table.h"
#include "model/string_literals.h"
#include "transform/object_transforms.h"
#include "transform/sql_statements.h"
#include "transform/table_sql.h"
#include "transform/working_defaults.h"

#include <algorithm>

namespace kestrum {

namespace {

using SK = TSQLStatementKind;

const QString kLineBreak = QStringLiteral("\r\n");

QString quotedName(const TQFSQLTable &table, const TSQLScripter &scripter)
{
    if (!table.ObjectName)
        throw EQFInternalError(QStringLiteral("GetTableTransformSQL called for a table without a name"));
    return table.ObjectName->QualifiedQuoted(scripter);
}

bool isKey(const TDBConstraint &constraint)
{
    return constraint.Kind == TConstraintKind::ckPrimaryKey || constraint.Kind == TConstraintKind::ckUnique
           || constraint.Kind == TConstraintKind::ckIndex || constraint.Kind == TConstraintKind::ckXmlIndex;
}

bool isUnnamedCheck(const TDBConstraint &constraint)
{
    return constraint.Kind == TConstraintKind::ckCheck && constraint.IsUnnamed;
}

bool inForeignKeySet(const TForeignKeyList *list, const TQFSQLTable &table, const TDBConstraint &constraint)
{
    return constraint.Kind == TConstraintKind::ckForeignKey && ForeignKeyListed(list, table, constraint);
}

// A foreign key to a table the source does not have while the target does: the script drops
// that table, so the key cannot be created.
bool referencesDroppedTable(const TTransformContext &context, const TDBConstraint &constraint)
{
    if (!context.Source || !context.Target || constraint.Kind != TConstraintKind::ckForeignKey
        || !constraint.ReferencedTable())
        return false;
    return !context.Source->TableByName(*constraint.ReferencedTable())
           && context.Target->TableByName(*constraint.ReferencedTable());
}

const TAppOptions &compareOptions(const TTransformContext &context)
{
    static const TAppOptions defaults;
    return context.CompareOptions ? *context.CompareOptions : defaults;
}

bool useLineLimit(const TTransformContext &context)
{
    return context.Options.LineLengthLimit > 0;
}

bool isServer2005OrLater(const TSQLScripter &scripter)
{
    return !scripter.Version().Known() || scripter.Version().Is(TMSSQLVersionCode::sv2005);
}

// The creation of a constraint or index and its extended properties, as its own batch. A
// foreign key to a table the script drops cannot be created: a comment says so instead.
void addConstraintCreation(const TQFSQLTable &table, const TDBConstraint &constraint,
                           const TTransformContext &context, TQFSQLStatements &statements)
{
    statements.NewBatch();
    if (referencesDroppedTable(context, constraint)) {
        statements.Add(QStringLiteral("-- Foreign key %1 of %2 is not created: the table it references, %3, is dropped")
                           .arg(constraint.Name, table.ObjectName->DisplayText(),
                                constraint.ReferencedTable()->DisplayText()),
                       SK::skCreateSubObject);
    } else {
        constraint.CreateSQL(table, *context.Scripter, statements);
        for (const auto &property : constraint.Properties)
            statements.Add(property->AddSQL(), SK::skExtendedProperty);
    }
    statements.NewBatch();
}

void addConstraintDrop(const TQFSQLTable &table, const TDBConstraint &constraint, const TTransformContext &context,
                       TQFSQLStatements &statements)
{
    const TSQLScripter &scripter = *context.Scripter;
    const QString lookup = context.Options.StandInNamesForLookupDrops
                               ? QString()
                               : DropUnnamedConstraintSQL(table, constraint, scripter);
    if (!lookup.isEmpty()) {
        statements.AddAsBatch(lookup, SK::skDropSubObject);
        return;
    }
    TQFSQLSimpleStatements drop;
    constraint.DropSQL(table, scripter, drop);
    statements.NewBatch();
    statements.AddStatementsToBatch(drop);
    statements.NewBatch();
}

// Property statements that make the target's list like the source's: drops of properties the
// source lacks, additions of the ones the target lacks, updates of changed values.
void addPropertyChanges(const TQFOwnedList<TQFSQLExtendedPropertyBase> &source,
                        const TQFOwnedList<TQFSQLExtendedPropertyBase> &target, TQFSQLStatements &drops,
                        TQFSQLStatements &adds, TQFSQLStatements &updates)
{
    QHash<QString, const TQFSQLExtendedPropertyBase *> targetByKey;
    for (const auto &property : target)
        targetByKey.insert(property->LookupKey(), property.get());
    QSet<QString> sourceKeys;
    for (const auto &property : source) {
        const QString key = property->LookupKey();
        sourceKeys.insert(key);
        const TQFSQLExtendedPropertyBase *existing = targetByKey.value(key);
        if (!existing)
            adds.AddAsBatch(property->AddSQL(), SK::skExtendedProperty);
        else if (!existing->IsIdenticalTo(*property))
            updates.AddAsBatch(property->UpdateSQL(), SK::skExtendedProperty);
    }
    for (const auto &property : target)
        if (!sourceKeys.contains(property->LookupKey()))
            drops.AddAsBatch(property->DropSQL(), SK::skExtendedProperty);
}

// Every extended property of a table: its own, its columns', its constraints' and indexes'.
void addAllProperties(const TQFSQLTable &table, TQFSQLStatements &statements)
{
    const auto add = [&](const TQFOwnedList<TQFSQLExtendedPropertyBase> &properties) {
        for (const auto &property : properties)
            statements.Add(property->AddSQL(), SK::skExtendedProperty);
    };
    statements.NewBatch();
    add(table.Properties);
    for (const auto &column : table.Fields())
        add(column->Properties);
    for (const auto &constraint : table.Constraints())
        add(constraint->Properties);
    statements.NewBatch();
}

bool sameDefaultName(const TQFSQLField &a, const TQFSQLField &b)
{
    // Two names the server made up stand for the same unnamed default.
    if (IsSystemDefaultName(a.DefaultName()) && IsSystemDefaultName(b.DefaultName()))
        return true;
    return a.DefaultName() == b.DefaultName();
}

// The bindings of rules and defaults to the columns of a table do not survive DROP TABLE: a
// binding the old table had is made again when the source binds the same rule or default (same
// text) to the same column. Bindings that change are left to the rules and defaults of the
// script. Returns whether any binding was written.
bool addColumnBindings(const TQFSQLTable &source, const TQFSQLTable &target, const TTransformContext &context,
                       TQFSQLStatements &statements)
{
    if (!context.Target || !context.Source || !target.ObjectName || !source.ObjectName)
        return false;
    const int before = statements.Count();
    const TSQLScripter &scripter = *context.Scripter;
    const auto columnText = [&](const QString &column) {
        return StringLiteral(BindingNameText(scripter, {source.ObjectName->Owner, source.ObjectName->Name, column}), true);
    };
    statements.NewBatch();
    for (const auto &rule : context.Target->Rules) {
        const TQFSQLRule *kept = rule->ObjectName ? context.Source->RuleByName(*rule->ObjectName) : nullptr;
        if (!kept || TrimText(kept->RuleText) != TrimText(rule->RuleText))
            continue;
        for (const auto &binding : rule->Bindings) {
            if (binding->Kind() != TRuleBindingKind::Column || !binding->TableName().Equals(*target.ObjectName)
                || !source.FieldByName(binding->ColumnName()) || !kept->FindBinding(*binding))
                continue;
            statements.Add(QStringLiteral("EXEC sp_bindrule %1, %2")
                               .arg(StringLiteral(BindingNameText(scripter, {rule->ObjectName->Owner, rule->ObjectName->Name}), true),
                                    columnText(binding->ColumnName())),
                           SK::skCreateObject);
        }
    }
    for (const auto &boundDefault : context.Target->Defaults) {
        const TQFSQLDefault *kept =
            boundDefault->ObjectName ? context.Source->DefaultByName(*boundDefault->ObjectName) : nullptr;
        if (!kept || kept->ValueText != boundDefault->ValueText || kept->IsString != boundDefault->IsString)
            continue;
        for (const auto &binding : boundDefault->ColumnBindings) {
            const TQFSQLObjectName bound(binding->Owner, binding->TableName);
            if (!bound.Equals(*target.ObjectName) || !source.FieldByName(binding->ColumnName))
                continue;
            bool inSource = false;
            for (const auto &other : kept->ColumnBindings)
                inSource = inSource
                           || (TQFSQLObjectName(other->Owner, other->TableName).Equals(*source.ObjectName)
                               && SameText(other->ColumnName, binding->ColumnName));
            if (!inSource)
                continue;
            statements.Add(QStringLiteral("EXEC sp_bindefault %1, %2")
                               .arg(StringLiteral(BindingNameText(scripter, {boundDefault->ObjectName->Owner, boundDefault->ObjectName->Name}), true),
                                    columnText(binding->ColumnName)),
                           SK::skCreateSubObject);
        }
    }
    statements.NewBatch();
    return statements.Count() > before;
}

const TQFSQLFullTextIndex *fullTextIndexOf(const TQFSQLTable &table)
{
    for (const auto &index : table.Indexes())
        if (const auto *fullText = dynamic_cast<const TQFSQLFullTextIndex *>(index.get()))
            return fullText;
    return nullptr;
}

// --- New and dropped tables -------------------------------------------------------------------

void createTable(const TQFSQLTable &source, const TTableTransformRequest &request, const TTransformContext &context,
                 TQFSQLStatements &statements)
{
    const TSQLScripter &scripter = *context.Scripter;
    const QString name = quotedName(source, scripter);
    const TCreateTableLines lines = GetCreateTableLines(source, scripter);
    statements.AddAsBatch(FormatTableLines(lines.Definition, name), SK::skCreateObject);
    if (!lines.DefaultConstraints.isEmpty())
        statements.AddAsBatch(FormatTableLines(lines.DefaultConstraints, name), SK::skCreateSubObject);
    for (const auto &constraint : source.Constraints()) {
        if (isUnnamedCheck(*constraint) || inForeignKeySet(request.SourceForeignKeys, source, *constraint))
            continue;
        addConstraintCreation(source, *constraint, context, statements);
    }
    for (const auto &index : source.Indexes())
        if (const auto *fullText = dynamic_cast<const TQFSQLFullTextIndex *>(index.get()))
            statements.AddAsBatch(GetFullTextIndexCreateSQL(*fullText, source, scripter), SK::skCreateSubObject);
    statements.NewBatch();
    for (const auto &property : source.Properties)
        statements.Add(property->AddSQL(), SK::skExtendedProperty);
    for (const auto &column : source.Fields())
        for (const auto &property : column->Properties)
            statements.Add(property->AddSQL(), SK::skExtendedProperty);
    statements.NewBatch();
}

// --- In place ---------------------------------------------------------------------------------

void alterTable(const TQFSQLTable &source, const TQFSQLTable &target, const TTableTransformRequest &request,
                const TTransformContext &context, TQFSQLStatements &statements, TTableTransformResult &result)
{
    const TSQLScripter &scripter = *context.Scripter;
    const QString table = quotedName(target, scripter);
    TQFSQLStatements drops, creates, later;

    for (const auto &column : source.Fields()) {
        const QString columnName = QuotedObjectName(scripter, column->Name);
        const TQFSQLField *old = target.FieldByName(column->Name);
        if (!old) {
            creates.NewBatch();
            creates.Add(QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, GetColumnDefinition(*column, scripter, true)),
                        SK::skAddColumn);
            creates.NewBatch();
            for (const auto &property : column->Properties)
                creates.Add(property->AddSQL(), SK::skExtendedProperty);
            creates.NewBatch();
            if (!column->DefaultName().isEmpty() && column->HasDefaultValue())
                creates.AddAsBatch(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 DEFAULT %3 FOR %4")
                                       .arg(table, QuotedObjectName(scripter, column->DefaultName()),
                                            DefaultValueSQL(column->DefaultValue()), columnName),
                                   SK::skCreateSubObject);
            continue;
        }
        addPropertyChanges(column->Properties, old->Properties, drops, creates, later);
        if (!sameDefaultName(*column, *old) || !SameDefaultValue(*column, *old)) {
            if (old->HasDefaultValue()) {
                if (!old->DefaultName().isEmpty())
                    drops.AddAsBatch(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2")
                                         .arg(table, QuotedObjectName(scripter, old->DefaultName())),
                                     SK::skDropSubObject);
                else
                    // The server named the default: its name is known only where the script runs.
                    drops.AddAsBatch(DropColumnDefaultSQL(target, old->Name, scripter), SK::skDropSubObject);
            }
            if (column->HasDefaultValue()) {
                if (column->DefaultName().isEmpty())
                    creates.AddAsBatch(QStringLiteral("ALTER TABLE %1 ADD DEFAULT (%2) FOR %3")
                                           .arg(table, DefaultValueSQL(column->DefaultValue()), columnName),
                                       SK::skCreateSubObject);
                else
                    creates.AddAsBatch(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 DEFAULT %3 FOR %4")
                                           .arg(table, QuotedObjectName(scripter, column->DefaultName()),
                                                DefaultValueSQL(column->DefaultValue()), columnName),
                                       SK::skCreateSubObject);
            }
        }
        if (column->IsRowGuidCol && !old->IsRowGuidCol)
            creates.AddAsBatch(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 ADD ROWGUIDCOL").arg(table, columnName),
                               SK::skCreateSubObject);
        else if (!column->IsRowGuidCol && old->IsRowGuidCol)
            creates.AddAsBatch(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP ROWGUIDCOL").arg(table, columnName),
                               SK::skDropSubObject);
    }
    // The table's own properties.
    addPropertyChanges(source.Properties, target.Properties, drops, creates, later);

    // Constraints and indexes: the ones that differ are dropped and created again, the ones the
    // source lacks dropped, the new ones created.
    const TAppOptions &options = compareOptions(context);
    std::vector<const TDBConstraint *> toDrop, toCreate;
    const auto findIn = [](const TQFSQLTable &table, const QString &name) -> const TDBConstraint * {
        for (const auto &candidate : table.Constraints())
            if (SameText(candidate->Name, name) && !isUnnamedCheck(*candidate))
                return candidate.get();
        return nullptr;
    };
    for (const auto &constraint : source.Constraints()) {
        // Unnamed check constraints match one to one, or the table would have been rebuilt.
        if (isUnnamedCheck(*constraint))
            continue;
        if (const TDBConstraint *old = findIn(target, constraint->Name)) {
            QString description;
            TCompareProblems problems;
            const TItemEqualStatus status =
                CompareConstraints(*constraint, *old, TCompareContext(options, problems), description);
            if (!problems.isEmpty())
                throw EQFKestrumGeneral(QStringLiteral("GetTableTransformAlterSQL: Unable to compare constraints, \"%1\"")
                                            .arg(problems.join(QStringLiteral("; "))));
            if (status == TItemEqualStatus::Equal)
                continue;
            if (!inForeignKeySet(request.TargetForeignKeys, target, *old))
                toDrop.push_back(old);
        }
        if (!inForeignKeySet(request.SourceForeignKeys, source, *constraint))
            toCreate.push_back(constraint.get());
    }
    for (const auto &old : target.Constraints())
        if (!isUnnamedCheck(*old) && !findIn(source, old->Name) && !inForeignKeySet(request.TargetForeignKeys, target, *old))
            toDrop.push_back(old.get());
    for (const TDBConstraint *old : toDrop)
        if (isKey(*old))
            result.DroppedKeys.push_back(old);
    // A key that is dropped takes the table's own foreign keys to it along: they are dropped
    // first and created again after the keys.
    if (!result.DroppedKeys.empty() && target.ObjectName)
        for (const auto &old : target.Constraints()) {
            if (old->Kind != TConstraintKind::ckForeignKey || !old->ReferencedTable()
                || !old->ReferencedTable()->Equals(*target.ObjectName)
                || std::find(toDrop.begin(), toDrop.end(), old.get()) != toDrop.end()
                || inForeignKeySet(request.TargetForeignKeys, target, *old))
                continue;
            toDrop.push_back(old.get());
            const TDBConstraint *kept = findIn(source, old->Name);
            if (kept && std::find(toCreate.begin(), toCreate.end(), kept) == toCreate.end()
                && !inForeignKeySet(request.SourceForeignKeys, source, *kept))
                toCreate.push_back(kept);
        }
    // Foreign keys go before the keys they point at, and come back after them.
    const auto isForeignKey = [](const TDBConstraint *c) { return c->Kind == TConstraintKind::ckForeignKey; };
    std::stable_partition(toDrop.begin(), toDrop.end(), isForeignKey);
    std::stable_partition(toCreate.begin(), toCreate.end(), [&](const TDBConstraint *c) { return !isForeignKey(c); });
    for (const TDBConstraint *old : toDrop)
        addConstraintDrop(target, *old, context, drops);
    for (const TDBConstraint *constraint : toCreate)
        addConstraintCreation(source, *constraint, context, creates);

    const TQFSQLFullTextIndex *newIndex = fullTextIndexOf(source);
    const TQFSQLFullTextIndex *oldIndex = fullTextIndexOf(target);
    if (newIndex && oldIndex) {
        if (!newIndex->Equals(oldIndex)) {
            later.AddAsBatch(GetFullTextIndexDropSQL(target, scripter), SK::skDropSubObject);
            later.AddAsBatch(GetFullTextIndexCreateSQL(*newIndex, source, scripter), SK::skCreateSubObject);
        }
    } else if (newIndex) {
        creates.AddAsBatch(GetFullTextIndexCreateSQL(*newIndex, source, scripter), SK::skCreateSubObject);
    } else if (oldIndex) {
        creates.AddAsBatch(GetFullTextIndexDropSQL(target, scripter), SK::skDropSubObject);
    }

    statements.AddStatements(drops);
    statements.AddStatements(creates);
    statements.AddStatements(later);
}

// --- Rebuild ----------------------------------------------------------------------------------

// Adds one batch of a rebuild followed by the guard that stops the script once it failed.
class TGuardedBatches
{
public:
    TGuardedBatches(TQFSQLStatements &statements, bool inTransaction)
        : m_statements(statements), m_inTransaction(inTransaction)
    {
    }
    void Guard()
    {
        m_statements.AddAsBatch(m_inTransaction ? RebuildErrorGuardSQL() : QStringLiteral("IF @@ERROR <> 0 SET NOEXEC ON"),
                                SK::skSetOption);
    }
    // Closes the batch that holds entries since the last guard, then writes the guard.
    void EndBatch()
    {
        m_statements.NewBatch();
        Guard();
    }
    void SetInTransaction(bool on) { m_inTransaction = on; }

private:
    TQFSQLStatements &m_statements;
    bool m_inTransaction;
};

void rebuildTable(const TQFSQLTable &source, const TQFSQLTable &target, const TTableTransformRequest &request,
                  const TTransformContext &context, TQFSQLStatements &statements, TTableTransformResult &result)
{
    const TSQLScripter &scripter = *context.Scripter;
    const QString table = quotedName(source, scripter);
    TQFSQLObjectName tempName(target.ObjectName ? target.ObjectName->Owner : QString(),
                              QStringLiteral("qftmp_") + target.BareName());
    if (isServer2005OrLater(scripter) && source.ObjectName && !source.ObjectName->HasDefaultOwner())
        tempName.Owner = source.ObjectName->Owner;
    const QString temp = tempName.QualifiedQuoted(scripter);
    const TCreateTableLines lines = GetCreateTableLines(source, scripter);

    TQFSQLStatements rebuild;
    TGuardedBatches guard(rebuild, false);

    // A full-text index cannot be dropped inside a transaction; it goes first and is created
    // again once the new table is in place.
    const TQFSQLFullTextIndex *oldIndex = fullTextIndexOf(target);
    if (oldIndex) {
        rebuild.AddAsBatch(GetFullTextIndexDropSQL(target, scripter), SK::skDropSubObject);
        guard.Guard();
    }

    rebuild.NewBatch();
    rebuild.Add(QStringLiteral("SET QUOTED_IDENTIFIER ON"), SK::skSetOption);
    rebuild.Add(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"), SK::skSetOption);
    // SET XACT_ABORT is there from SQL Server 6.5 on.
    rebuild.Add(QStringLiteral("SET XACT_ABORT ON"), SK::skSetOption);
    rebuild.Add(QStringLiteral("BEGIN TRANSACTION"), SK::skSetOption);
    guard.SetInTransaction(true);
    guard.EndBatch();

    if (!target.Properties.IsEmpty()) {
        rebuild.NewBatch();
        for (const auto &property : target.Properties)
            rebuild.Add(property->DropSQL(), SK::skExtendedProperty);
        guard.EndBatch();
    }

    rebuild.NewBatch();
    rebuild.Add(QStringLiteral("IF EXISTS(SELECT * FROM SYSOBJECTS WHERE Name=%1) DROP TABLE %2")
                    .arg(StringLiteral(tempName.Name, true), temp),
                SK::skCreateTempTable);
    rebuild.Add(FormatTableLines(lines.Definition, temp), SK::skCreateTempTable);
    guard.EndBatch();

    // The rows: NULLs of columns that become NOT NULL are filled first, then everything is
    // copied. Without preserving the data neither is needed.
    bool identityInsert = false;
    if (!context.Options.DoNotPreserveData) {
        rebuild.NewBatch();
        TCopyDataSQL copy = GetCopyDataSQL(source, target, scripter, table, temp);
        for (const auto &column : source.Fields())
            if (column->IsIdentity && copy.CopiedColumns.contains(column->Name, Qt::CaseInsensitive))
                identityInsert = true;
        if (identityInsert)
            rebuild.Add(QStringLiteral("SET IDENTITY_INSERT %1 ON").arg(temp), SK::skSetOption);
        for (const auto &old : target.Fields()) {
            const TQFSQLField *column = source.FieldByName(old->Name);
            if (!column || column->IsComputed || old->IsComputed || column->IsIdentity
                || EffectiveNullability(*column) != TNullability::NotNull
                || EffectiveNullability(*old) == TNullability::NotNull)
                continue;
            QString value;
            if (column->HasDefaultValue())
                value = DefaultValueSQL(column->DefaultValue());
            else if (column->HasWorkingDefault())
                value = WorkingDefaultSQL(column->WorkingDefault());
            if (value.isEmpty())
                throw EQFInternalError(QStringLiteral("Default for NOT NULL column wasn't supplied."));
            const QString name = QuotedObjectName(scripter, old->Name);
            rebuild.Add(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL").arg(table, name, value), SK::skCopyData);
        }
        // A column the new table lacks loses its values (a rename reads as a drop and an add):
        // the script says so where the copy is.
        for (const auto &old : target.Fields())
            if (!old->IsComputed && !source.FieldByName(old->Name))
                rebuild.Add(QStringLiteral("-- The values of column %1 are not kept: the new table has no such column")
                                .arg(QuotedObjectName(scripter, old->Name)),
                            SK::skCopyData);
        rebuild.Add(WrapStringLiteral(StringLiteral(copy.Statement, true), QStringLiteral("EXEC("),
                                      QStringLiteral(")"), useLineLimit(context), context.Options.LineLengthLimit),
                    SK::skCopyData);
        guard.EndBatch();
        result.ConversionWarning = result.ConversionWarning || copy.ConversionWarning;
        result.CopiedColumns = copy.CopiedColumns;
    }
    if (identityInsert) {
        rebuild.AddAsBatch(QStringLiteral("SET IDENTITY_INSERT %1 OFF").arg(temp), SK::skSetOption);
        guard.Guard();
    }

    rebuild.AddAsBatch(QStringLiteral("DROP TABLE %1").arg(table), SK::skReplaceTable);
    guard.Guard();
    // SQL Server 6.5's sp_rename reads a name with a point as table.column and knows no quoted
    // parts: the temporary table is named bare, and found among the caller's own objects.
    QString renamed = temp;
    if (scripter.Version().Is(TMSSQLVersionCode::sv65)) {
        renamed = tempName.Name;
        if (!tempName.HasDefaultOwner())
            context.warn(QStringLiteral("Table %1 belongs to %2: on SQL Server 6.5 sp_rename renames only the objects "
                                        "of the user who runs it, so the script must be run as %2")
                             .arg(source.ObjectName->DisplayText(), tempName.Owner));
    }
    rebuild.AddAsBatch(QStringLiteral("EXECUTE sp_rename %1, %2")
                           .arg(StringLiteral(renamed, true), StringLiteral(source.BareName(), true)),
                       SK::skReplaceTable);
    guard.Guard();

    if (!lines.DefaultConstraints.isEmpty()) {
        rebuild.AddAsBatch(FormatTableLines(lines.DefaultConstraints, table), SK::skCreateSubObject);
        guard.Guard();
    }
    bool anyConstraint = false;
    rebuild.NewBatch();
    for (const auto &constraint : source.Constraints()) {
        if (isUnnamedCheck(*constraint) || inForeignKeySet(request.SourceForeignKeys, source, *constraint))
            continue;
        if (referencesDroppedTable(context, *constraint)) {
            rebuild.Add(QStringLiteral("-- Foreign key %1 of %2 is not created: the table it references, %3, is dropped")
                            .arg(constraint->Name, source.ObjectName->DisplayText(),
                                 constraint->ReferencedTable()->DisplayText()),
                        SK::skCreateSubObject);
            continue;
        }
        constraint->CreateSQL(source, scripter, rebuild);
        anyConstraint = true;
    }
    if (anyConstraint)
        guard.EndBatch();
    else
        rebuild.NewBatch();

    if (addColumnBindings(source, target, context, rebuild))
        guard.Guard();

    bool anyProperty = !source.Properties.IsEmpty();
    for (const auto &column : source.Fields())
        anyProperty = anyProperty || !column->Properties.IsEmpty();
    for (const auto &constraint : source.Constraints())
        anyProperty = anyProperty || !constraint->Properties.IsEmpty();
    if (anyProperty) {
        addAllProperties(source, rebuild);
        guard.Guard();
    }

    rebuild.AddAsBatch(QStringLiteral("COMMIT TRANSACTION"), SK::skSetOption);
    if (const TQFSQLFullTextIndex *newIndex = fullTextIndexOf(source))
        rebuild.AddAsBatch(GetFullTextIndexCreateSQL(*newIndex, source, scripter), SK::skCreateSubObject);

    statements.AddStatements(rebuild);
}

} // namespace

bool ForeignKeyListed(const TForeignKeyList *list, const TQFSQLTable &table, const TDBConstraint &constraint)
{
    if (!list || !table.ObjectName)
        return false;
    for (const TForeignKeyRef &ref : *list)
        if (ref.Table && ref.Table->ObjectName && ref.Constraint
            && CompareObjectNames(*ref.Table->ObjectName, *table.ObjectName) != TNameCompareResult::NotEqual
            && SameText(ref.Constraint->Name, constraint.Name))
            return true;
    return false;
}

// --- Entry ------------------------------------------------------------------------------------

bool ConstraintChanged(const TDBConstraint &constraint, const TQFSQLTable &target, const TAppOptions *options)
{
    static const TAppOptions defaultOptions;
    for (const auto &candidate : target.Constraints()) {
        if (!SameText(candidate->Name, constraint.Name) || isUnnamedCheck(*candidate))
            continue;
        QString description;
        return CompareConstraints(constraint, *candidate, options ? *options : defaultOptions, description)
               != TItemEqualStatus::Equal;
    }
    return true;
}

QString RebuildErrorGuardSQL()
{
    return QStringLiteral("IF @@ERROR <> 0 OR @@TRANCOUNT = 0 SET NOEXEC ON");
}

QString DropColumnDefaultSQL(const TQFSQLTable &table, const QString &column, const TSQLScripter &scripter)
{
    const QString name = quotedName(table, scripter);
    const QString tableLiteral = StringLiteral(name, true);
    const QString columnLiteral = StringLiteral(column, true);
    const QString alter = StringLiteral(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT ").arg(name), true);
    if (scripter.Version().Is(TMSSQLVersionCode::sv65))
        return QStringLiteral("DECLARE @name varchar(30), @sql varchar(255)\r\n"
                              "SELECT @name = o.name FROM sysobjects o, syscolumns c WHERE o.id = c.cdefault AND "
                              "o.type = 'D' AND c.id = OBJECT_ID(%1) AND c.name = %2\r\n"
                              "IF @name IS NOT NULL\r\n"
                              "BEGIN\r\n"
                              "  SELECT @sql = %3 + '\"' + @name + '\"'\r\n"
                              "  EXEC(@sql)\r\n"
                              "END")
            .arg(tableLiteral, columnLiteral, alter);
    if (isServer2005OrLater(scripter))
        return QStringLiteral("DECLARE @name sysname, @sql nvarchar(4000)\r\n"
                              "SELECT @name = d.name FROM sys.default_constraints d JOIN sys.columns c ON "
                              "c.object_id = d.parent_object_id AND c.column_id = d.parent_column_id "
                              "WHERE d.parent_object_id = OBJECT_ID(%1) AND c.name = %2\r\n"
                              "IF @name IS NOT NULL\r\n"
                              "BEGIN\r\n"
                              "  SET @sql = %3 + QUOTENAME(@name)\r\n"
                              "  EXEC(@sql)\r\n"
                              "END")
            .arg(tableLiteral, columnLiteral, alter);
    return QStringLiteral("DECLARE @name sysname, @sql nvarchar(4000)\r\n"
                          "SELECT @name = o.name FROM sysobjects o JOIN syscolumns c ON o.id = c.cdefault "
                          "WHERE o.xtype = 'D' AND o.parent_obj = OBJECT_ID(%1) AND c.id = OBJECT_ID(%1) "
                          "AND c.name = %2\r\n"
                          "IF @name IS NOT NULL\r\n"
                          "BEGIN\r\n"
                          "  SET @sql = %3 + QUOTENAME(@name)\r\n"
                          "  EXEC(@sql)\r\n"
                          "END")
        .arg(tableLiteral, columnLiteral, alter);
}

QString DropUnnamedConstraintSQL(const TQFSQLTable &table, const TDBConstraint &constraint, const TSQLScripter &scripter)
{
    const bool key = constraint.Kind == TConstraintKind::ckPrimaryKey || constraint.Kind == TConstraintKind::ckUnique;
    const bool foreignKey = constraint.Kind == TConstraintKind::ckForeignKey && constraint.ReferencedTable();
    if (!constraint.IsUnnamed || (!key && !foreignKey))
        return QString();
    const bool v65 = scripter.Version().Is(TMSSQLVersionCode::sv65);
    const bool catalogViews = isServer2005OrLater(scripter);
    const QString name = quotedName(table, scripter);
    const QString tableLiteral = StringLiteral(name, true);
    const auto literal = [](const QString &text) { return StringLiteral(text, true); };

    // The key columns of the index numbered by indexColumn, exactly these and in this order.
    const auto sameKeyColumns = [&](const QString &indexColumn) {
        QString condition;
        int position = 0;
        for (const auto &column : constraint.Columns)
            condition += QStringLiteral(" AND INDEX_COL(%1, %2, %3) = %4")
                             .arg(tableLiteral, indexColumn)
                             .arg(++position)
                             .arg(literal(column.ColumnName));
        condition += QStringLiteral(" AND INDEX_COL(%1, %2, %3) IS NULL").arg(tableLiteral, indexColumn).arg(position + 1);
        return condition;
    };

    QString lookup;
    if (constraint.Kind == TConstraintKind::ckPrimaryKey) {
        lookup = catalogViews ? QStringLiteral("SELECT @name = k.name FROM sys.key_constraints k "
                                               "WHERE k.parent_object_id = OBJECT_ID(%1) AND k.type = 'PK'")
                                    .arg(tableLiteral)
                              // The index made for a key bears the key's name.
                              : QStringLiteral("SELECT @name = i.name FROM sysindexes i "
                                               "WHERE i.id = OBJECT_ID(%1) AND (i.status & 2048) <> 0")
                                    .arg(tableLiteral);
    } else if (constraint.Kind == TConstraintKind::ckUnique) {
        lookup = catalogViews ? QStringLiteral("SELECT @name = k.name FROM sys.key_constraints k "
                                               "WHERE k.parent_object_id = OBJECT_ID(%1) AND k.type = 'UQ'")
                                        .arg(tableLiteral) +
                                    sameKeyColumns(QStringLiteral("k.unique_index_id"))
                              : QStringLiteral("SELECT @name = i.name FROM sysindexes i "
                                               "WHERE i.id = OBJECT_ID(%1) AND (i.status & 4096) <> 0")
                                        .arg(tableLiteral) +
                                    sameKeyColumns(QStringLiteral("i.indid"));
    } else {
        const QString referenced = StringLiteral(constraint.ReferencedTable()->QualifiedQuoted(scripter), true);
        const int count = int(constraint.Columns.Count());
        if (catalogViews) {
            lookup = QStringLiteral("SELECT @name = f.name FROM sys.foreign_keys f "
                                    "WHERE f.parent_object_id = OBJECT_ID(%1) AND f.referenced_object_id = OBJECT_ID(%2) "
                                    "AND (SELECT COUNT(*) FROM sys.foreign_key_columns c "
                                    "WHERE c.constraint_object_id = f.object_id) = %3")
                         .arg(tableLiteral, referenced)
                         .arg(count);
            for (int i = 0; i < count; ++i) {
                lookup += QStringLiteral(" AND EXISTS (SELECT * FROM sys.foreign_key_columns c "
                                         "WHERE c.constraint_object_id = f.object_id AND c.constraint_column_id = %1 "
                                         "AND COL_NAME(c.parent_object_id, c.parent_column_id) = %2")
                              .arg(i + 1)
                              .arg(literal(constraint.Columns.NameAt(i)));
                if (i < constraint.ReferencedColumns().size())
                    lookup += QStringLiteral(" AND COL_NAME(c.referenced_object_id, c.referenced_column_id) = %1")
                                  .arg(literal(constraint.ReferencedColumns().at(i)));
                lookup += QLatin1Char(')');
            }
        } else {
            lookup = QStringLiteral("SELECT @name = OBJECT_NAME(r.constid) FROM sysreferences r "
                                    "WHERE r.fkeyid = OBJECT_ID(%1) AND r.rkeyid = OBJECT_ID(%2) AND r.keycnt = %3")
                         .arg(tableLiteral, referenced)
                         .arg(count);
            for (int i = 0; i < count && i < 16; ++i) {
                lookup += QStringLiteral(" AND COL_NAME(r.fkeyid, r.fkey%1) = %2")
                              .arg(i + 1)
                              .arg(literal(constraint.Columns.NameAt(i)));
                if (i < constraint.ReferencedColumns().size())
                    lookup += QStringLiteral(" AND COL_NAME(r.rkeyid, r.rkey%1) = %2")
                                  .arg(i + 1)
                                  .arg(literal(constraint.ReferencedColumns().at(i)));
            }
        }
    }

    const QString alter = StringLiteral(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT ").arg(name), true);
    if (v65)
        return QStringLiteral("DECLARE @name varchar(30), @sql varchar(255)\r\n"
                              "%1\r\n"
                              "IF @name IS NOT NULL\r\n"
                              "BEGIN\r\n"
                              "  SELECT @sql = %2 + '\"' + @name + '\"'\r\n"
                              "  EXEC(@sql)\r\n"
                              "END")
            .arg(lookup, alter);
    return QStringLiteral("DECLARE @name sysname, @sql nvarchar(4000)\r\n"
                          "%1\r\n"
                          "IF @name IS NOT NULL\r\n"
                          "BEGIN\r\n"
                          "  SET @sql = %2 + QUOTENAME(@name)\r\n"
                          "  EXEC(@sql)\r\n"
                          "END")
        .arg(lookup, alter);
}

void ConstraintDropStatements(const TQFSQLTable &table, const TDBConstraint &constraint, const TSQLScripter &scripter,
                              const TTransformOptions &options, TQFSQLStatements &statements)
{
    TQFSQLStatements drop;
    const QString lookup =
        options.StandInNamesForLookupDrops ? QString() : DropUnnamedConstraintSQL(table, constraint, scripter);
    if (lookup.isEmpty())
        constraint.DropSQL(table, scripter, drop);
    else
        drop.Add(lookup, SK::skDropSubObject);
    statements.AddStatements(drop);
}

bool TableNeedsRebuild(const TQFSQLTable &source, const TQFSQLTable &target, const TSQLScripter &scripter)
{
    if (source.FieldCount() < target.FieldCount())
        return true;

    std::vector<const TDBConstraint *> sourceChecks, targetChecks;
    for (const auto &constraint : source.Constraints())
        if (isUnnamedCheck(*constraint))
            sourceChecks.push_back(constraint.get());
    for (const auto &constraint : target.Constraints())
        if (isUnnamedCheck(*constraint))
            targetChecks.push_back(constraint.get());
    if (sourceChecks.size() != targetChecks.size())
        return true;
    for (const TDBConstraint *check : targetChecks) {
        auto match = std::find_if(sourceChecks.begin(), sourceChecks.end(),
                                  [&](const TDBConstraint *candidate) { return SameDefinition(*candidate, *check); });
        if (match == sourceChecks.end())
            return true;
        sourceChecks.erase(match);
    }

    if (scripter.IncludeFileGroups()
        && (!SameText(source.FileGroup.Text(), target.FileGroup.Text()) || !SameText(source.TextImageFileGroup(), target.TextImageFileGroup())))
        return true;

    for (int i = 0; i < target.FieldCount(); ++i) {
        const TQFSQLField &a = *source.FieldAt(i);
        const TQFSQLField &b = *target.FieldAt(i);
        if (a.Name != b.Name || EffectiveNullability(a) != EffectiveNullability(b) || a.IsIdentity != b.IsIdentity
            || a.TypeCode != b.TypeCode || a.NotForReplication != b.NotForReplication || a.IsComputed != b.IsComputed)
            return true;
        if (a.IsComputed) {
            if (a.ComputedDefinition().Text != b.ComputedDefinition().Text)
                return true;
        } else {
            if (a.Length != b.Length || a.IsMax != b.IsMax || a.Precision != b.Precision || a.Scale != b.Scale
                || a.IsXmlDocument != b.IsXmlDocument || !SameText(a.XmlSchemaCollection(), b.XmlSchemaCollection())
                || !SameText(a.Collation(), b.Collation()))
                return true;
            if (a.IsUserDefined() && b.IsUserDefined()
                && (!SameText(a.DeclaredTypeName(), b.DeclaredTypeName()) || !SameText(a.TypeOwner(), b.TypeOwner())))
                return true;
        }
        if (!SameDefaultValue(a, b) && b.HasDefaultValue() && b.DefaultName().isEmpty()
            && !a.DefaultName().isEmpty())
            return true;
    }
    for (int i = target.FieldCount(); i < source.FieldCount(); ++i)
        if (EffectiveNullability(*source.FieldAt(i)) == TNullability::NotNull)
            return true;
    return false;
}

void GetTableTransformSQL(const TTableTransformRequest &request, const TTransformContext &context,
                          TQFSQLStatements &statements, TTableTransformResult &result)
{
    if (!context.Scripter)
        throw EQFInternalError(QStringLiteral("GetTableTransformSQL called without a scripter"));
    const TQFSQLTable *source = request.Source;
    const TQFSQLTable *target = request.Target;
    if (!source && !target)
        throw EQFInternalError(QStringLiteral("GetTableTransformSQL called without a table"));
    if (!source) {
        statements.AddAsBatch(QStringLiteral("DROP TABLE %1").arg(quotedName(*target, *context.Scripter)),
                              SK::skDropObject);
        result.Rebuild = true;
        return;
    }
    if (!target) {
        createTable(*source, request, context, statements);
        return;
    }
    result.Rebuild = request.ForceRebuild || TableNeedsRebuild(*source, *target, *context.Scripter);
    if (!result.Rebuild) {
        alterTable(*source, *target, request, context, statements, result);
        return;
    }
    if (request.ResultOnly) {
        result.ConversionWarning = !context.Options.DoNotPreserveData && CopyNeedsConversionWarning(*source, *target);
        return;
    }
    // The rows of the old table need values for the new NOT NULL columns; without the rows
    // nothing is asked.
    if (!context.Options.DoNotPreserveData) {
        TWorkingDefaultsGrid grid;
        for (TQFSQLField *column : GetColumnsNeedingDefaults(*source, *target))
            grid.AddColumn(*source, *column);
        if (grid.RowCount() > 0 && (!context.WorkingDefaults || !context.WorkingDefaults(grid)))
            throw EQFWorkingDefaultsAborted(WorkingDefaultsAbortText());
    }
    rebuildTable(*source, *target, request, context, statements, result);
}

} // namespace kestrum
