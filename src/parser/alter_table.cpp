// ALTER TABLE: columns added, altered and dropped, constraints and defaults added and dropped,
// and constraint checking switched on or off. The table in the model changes as the server
// would change it, so that an upgrade script reads as its end state.

#include "parser/sql_parser.h"
#include "parser/table_reader_support.h"

#include "model/database_structure.h"
#include "model/db_constraint.h"
#include "model/defaults.h"
#include "model/expression_columns.h"
#include "model/rules.h"
#include "model/sql_table.h"

namespace kestrum {

using namespace tablereader;

namespace {

bool opensAddedConstraint(QStringView token)
{
    return IsKeyword(token, u"CONSTRAINT") || IsKeyword(token, u"PRIMARY") ||
           IsKeyword(token, u"UNIQUE") || IsKeyword(token, u"FOREIGN") ||
           IsKeyword(token, u"CHECK");
}

// The table an ALTER TABLE statement changes.
struct AlterTarget
{
    TDBSQLParser &p;
    TQFSQLObjectName name;
    QString nameText;
    TQFSQLTable *table = nullptr;
};

// ---- ADD ---------------------------------------------------------------------------------------

void readAddedConstraint(AlterTarget &t, bool unnamed)
{
    MarkGuard marks(t.p);
    auto constraint = std::make_unique<TDBConstraint>();
    try {
        if (!t.p.ParseConstraint(t.name, *constraint, false, unnamed, true) ||
            constraint->Kind == TConstraintKind::ckNone)
            return;
        if (!t.table) {
            t.p.LogParseError(QStringLiteral("ALTER TABLE %1 APPEARED BEFORE CREATE TABLE").arg(t.nameText));
        } else if (constraint->Kind == TConstraintKind::ckDefault) {
            // A default becomes the column's default; no constraint is kept.
            t.table->AddDefaultConstraint(*constraint);
            if (TQFSQLField *field = t.table->FieldByName(constraint->ColumnName()))
                field->IsDefaultSystemNamed = false;
        } else {
            AttachConstraint(t.p, *t.table, std::move(constraint));
        }
    } catch (const EQFStatementAbandoned &) {
        throw; // reported already; the statement is given up
    } catch (const std::exception &) {
        // A constraint that cannot be built or applied (a default for a column the table does
        // not have) is left out.
        marks.Restore();
    }
}

// DEFAULT expression FOR column.
bool readAddedDefault(AlterTarget &t)
{
    t.p.GetTokenView();
    QString value;
    t.p.ParseDefaultExpression(value);
    const QString forWord = t.p.PeekTokenView().toString();
    if (!IsKeyword(forWord, u"FOR")) {
        t.p.LogParseError(QStringLiteral("ALTER TABLE ... ADD DEFAULT ... \"FOR\" expected, \"%1\" found instead").arg(forWord));
        return false;
    }
    t.p.GetTokenView();
    const QString columnName = t.p.ReadIdentifier();
    TQFSQLField *field = t.table ? t.table->FieldByName(columnName) : nullptr;
    if (!t.table) {
        t.p.LogParseWarning(QStringLiteral("\"ALTER %1 ADD DEFAULT ... FOR ...\" found before \"CREATE TABLE %1\", "
                                           "field default will be ignored!")
                                .arg(t.nameText));
    } else if (!field) {
        t.p.LogParseWarning(QStringLiteral("\"ALTER %1 ADD DEFAULT ... FOR %2\"  - cannot find field in table, "
                                           "default will be ignored!")
                                .arg(t.nameText, columnName));
    } else {
        field->SetDefaultValue(value);
        field->SetDefaultName(QString());
        field->IsDefaultSystemNamed = true;
        field->IsInlineDefault = false;
    }
    return true;
}

// A column definition: it goes to the end of the table, with its inline constraints.
void readAddedColumn(AlterTarget &t)
{
    auto column = std::make_unique<TQFSQLField>();
    std::vector<std::unique_ptr<TDBConstraint>> constraints;
    MarkGuard marks(t.p);
    try {
        ReadColumnDefinition(t.p, t.name, *column, constraints);
    } catch (const EQFStatementAbandoned &) {
        throw; // reported already; the statement is given up
    } catch (const std::exception &exception) {
        marks.Restore();
        t.p.LogParseError(QString::fromUtf8(exception.what()));
    }
    // ... DEFAULT x WITH VALUES fills the existing rows: nothing the model keeps.
    if (t.p.NextTokensAre({u"WITH", u"VALUES"})) {
        t.p.GetTokenView();
        t.p.GetTokenView();
    }
    if (!t.table) {
        t.p.LogParseError(QStringLiteral("ALTER TABLE %1 APPEARED BEFORE CREATE TABLE").arg(t.nameText));
        return;
    }
    if (t.table->FieldByName(column->Name)) {
        t.p.LogParseError(QStringLiteral("ALTER TABLE %1 ADD %2: THE TABLE HAS A COLUMN OF THAT NAME ALREADY")
                              .arg(t.nameText, column->Name));
        return;
    }
    column->Position = t.table->FieldCount() + 1;
    t.table->AddField(std::move(column));
    for (auto &constraint : constraints)
        AttachConstraint(t.p, *t.table, std::move(constraint));
}

// False when an item was broken off: the statement ends there without a further message.
bool readAddItems(AlterTarget &t)
{
    for (;;) {
        // The tests are made on the view before anything is read on.
        const QStringView item = t.p.PeekTokenView();
        const bool constraint = opensAddedConstraint(item);
        const bool unnamed = !IsKeyword(item, u"CONSTRAINT");
        const bool defaultFor = IsKeyword(item, u"DEFAULT");
        const bool missing = item.isEmpty() || IsKeyword(item, u"GO") || IsChar(item, u';');
        const QString missingText = missing ? item.toString() : QString();
        if (constraint) {
            readAddedConstraint(t, unnamed);
        } else if (defaultFor) {
            if (!readAddedDefault(t))
                return false;
        } else if (missing) {
            t.p.LogParseError(QStringLiteral("ALTER TABLE ... ADD \"CONSTRAINT\", \"PRIMARY\" or \"UNIQUE\" expected, \"%1\" found instead")
                                  .arg(missingText));
            return true;
        } else if (t.p.NextTokensAre({u"PERIOD", u"FOR"})) {
            // PERIOD FOR SYSTEM_TIME (start, end) of a temporal table: no schema of its own.
            t.p.GetTokenView();
            t.p.GetTokenView();
            t.p.ReadIdentifier();
            SkipParenthesisedGroup(t.p);
        } else {
            readAddedColumn(t);
        }
        if (!t.p.SkipKeyword(u","))
            return true;
    }
}

// ---- DROP --------------------------------------------------------------------------------------

// The key, index, foreign key, check or filtered index of the table that names the column, or
// the computed column that uses it: its name, or empty for none.
QString userOfColumn(const TQFSQLTable &table, const QString &column)
{
    for (const auto &constraint : table.Constraints()) {
        for (const auto &field : constraint->Columns)
            if (SameText(field.ColumnName, column))
                return constraint->Name;
        for (const auto &field : constraint->IncludedColumns())
            if (SameText(field.ColumnName, column))
                return constraint->Name;
        if ((constraint->Kind == TConstraintKind::ckCheck && ExpressionNamesColumn(constraint->CheckText(), column)) ||
            ExpressionNamesColumn(constraint->FilterText(), column))
            return constraint->Name;
    }
    for (const auto &field : table.Fields())
        if (field->IsComputed && !SameText(field->Name, column) &&
            ExpressionNamesColumn(field->ComputedDefinition().Text, column))
            return field->Name;
    return {};
}

// The bindings of defaults and rules (sp_bindefault, sp_bindrule) to the column go with it.
void dropColumnBindings(TDBStructure &structure, const TQFSQLTable &table, const QString &column)
{
    const auto sameTable = [&](const QString &owner, const QString &tableName) {
        return SameText(tableName, table.BareName()) &&
               (owner.isEmpty() || !table.ObjectName || table.ObjectName->Owner.isEmpty() ||
                SameText(owner, table.ObjectName->Owner));
    };
    for (const auto &defaultObject : structure.Defaults) {
        auto &bindings = defaultObject->ColumnBindings;
        for (int i = bindings.Count() - 1; i >= 0; --i) {
            const TQFSQLTableColumnRef &ref = *bindings.At(i);
            if (SameText(ref.ColumnName, column) && sameTable(ref.Owner, ref.TableName))
                bindings.Take(i);
        }
    }
    for (const auto &rule : structure.Rules) {
        auto &bindings = rule->Bindings;
        for (int i = bindings.Count() - 1; i >= 0; --i) {
            const TQFSQLRuleBinding &binding = *bindings.At(i);
            if (binding.Kind() == TRuleBindingKind::Column && SameText(binding.ColumnName(), column) &&
                sameTable(binding.TableName().Owner, binding.TableName().Name))
                bindings.Take(i);
        }
    }
}

void dropColumn(AlterTarget &t, const QString &column, bool ifExists)
{
    TQFSQLTable &table = *t.table;
    TQFSQLField *field = table.FieldByName(column);
    if (!field) {
        if (!ifExists)
            t.p.LogParseWarning(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2: THE TABLE HAS NO SUCH COLUMN").arg(t.nameText, column));
        return;
    }
    // The server refuses to drop a column that a key, index, check or computed column still
    // uses.
    if (const QString user = userOfColumn(table, column); !user.isEmpty()) {
        t.p.LogParseError(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2: THE COLUMN IS STILL USED BY %3, THE COLUMN IS KEPT")
                              .arg(t.nameText, column, user));
        return;
    }
    const int index = table.Fields().IndexOf(field);
    table.TakeField(index); // its default goes with it
    for (int i = index; i < table.FieldCount(); ++i)
        table.FieldAt(i)->Position = i + 1;
    if (TDBStructure *structure = t.p.Structure())
        dropColumnBindings(*structure, table, column);
}

void dropConstraint(AlterTarget &t, const QString &name, bool ifExists)
{
    TQFSQLTable &table = *t.table;
    for (int i = 0; i < table.ConstraintCount(); ++i) {
        if (SameText(table.ConstraintAt(i)->Name, name)) {
            table.TakeConstraint(i);
            return;
        }
    }
    // A default constraint lives on its column.
    for (const auto &field : table.Fields()) {
        if (!field->DefaultName().isEmpty() && SameText(field->DefaultName(), name)) {
            field->ClearDefaultValue();
            field->SetDefaultName(QString());
            field->IsDefaultSystemNamed = false;
            field->IsInlineDefault = false;
            return;
        }
    }
    if (!ifExists)
        t.p.LogParseWarning(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2: THE TABLE HAS NO SUCH CONSTRAINT").arg(t.nameText, name));
}

// DROP { [CONSTRAINT] [IF EXISTS] name [WITH (...)] | COLUMN [IF EXISTS] name | INDEX name |
// PERIOD FOR SYSTEM_TIME } [, ...]: a name without a keyword is of the kind before it.
void readDropItems(AlterTarget &t)
{
    enum class Kind { Constraint, Column, Index } kind = Kind::Constraint;
    // IF EXISTS holds for the names after it, up to the next kind keyword.
    bool ifExists = false;
    for (;;) {
        if (t.p.SkipKeyword(u"CONSTRAINT")) {
            kind = Kind::Constraint;
            ifExists = false;
        } else if (t.p.SkipKeyword(u"COLUMN")) {
            kind = Kind::Column;
            ifExists = false;
        } else if (t.p.SkipKeyword(u"INDEX")) {
            kind = Kind::Index;
            ifExists = false;
        } else if (t.p.NextTokensAre({u"PERIOD", u"FOR"})) {
            t.p.GetTokenView();
            t.p.GetTokenView();
            t.p.ReadIdentifier();
            if (!t.p.SkipKeyword(u","))
                return;
            continue;
        }
        if (t.p.NextTokensAre({u"IF", u"EXISTS"})) {
            t.p.GetTokenView();
            t.p.GetTokenView();
            ifExists = true;
        }
        const QStringView next = t.p.PeekTokenView();
        if (next.isEmpty() || IsKeyword(next, u"GO") || IsChar(next, u';')) {
            t.p.LogParseError(QStringLiteral("ALTER TABLE DROP \"CONSTRAINT\" EXPECTED, \"%1\" FOUND INSTEAD").arg(next));
            return;
        }
        const QString name = t.p.ReadIdentifier();
        // WITH (ONLINE = ON, MOVE TO ...) of a dropped clustered key.
        if (kind != Kind::Column && t.p.SkipKeyword(u"WITH"))
            SkipParenthesisedGroup(t.p);
        if (!t.table) {
            t.p.LogParseWarning(QStringLiteral("ALTER TABLE %1 DROP %2: THE SCRIPT HAS NOT CREATED THE TABLE").arg(t.nameText, name));
        } else if (kind == Kind::Column) {
            dropColumn(t, name, ifExists);
        } else {
            dropConstraint(t, name, ifExists);
        }
        if (!t.p.SkipKeyword(u","))
            return;
    }
}

// ---- ALTER COLUMN ------------------------------------------------------------------------------

// The column's type, collation and nullability become those written; its name, position,
// identity, default and computed definition stay.
void takeDeclaredType(TQFSQLField &field, const TQFSQLField &declared)
{
    field.IsMax = declared.IsMax;
    field.TypeCode = declared.TypeCode;
    field.IsXmlDocument = declared.IsXmlDocument;
    field.Length = declared.Length;
    field.Scale = declared.Scale;
    field.Precision = declared.Precision;
    field.SetDeclaredTypeName(declared.DeclaredTypeName());
    field.SetTypeOwner(declared.TypeOwner());
    field.SetXmlSchemaCollection(declared.XmlSchemaCollection());
    field.SetCollation(declared.Collation());
    field.Nullability = declared.Nullability;
    if (declared.IsFileStream)
        field.IsFileStream = true;
}

// ADD | DROP { ROWGUIDCOL | PERSISTED | NOT FOR REPLICATION | SPARSE | MASKED | HIDDEN }.
void readColumnPropertyChange(AlterTarget &t, TQFSQLField *field, const QString &column)
{
    const bool add = IsKeyword(t.p.GetTokenView(), u"ADD");
    const QString property = t.p.GetTokenView().toString();
    if (IsKeyword(property, u"ROWGUIDCOL")) {
        if (field)
            field->IsRowGuidCol = add;
    } else if (IsKeyword(property, u"PERSISTED")) {
        if (field && field->IsComputed)
            field->IsPersisted = add ? 1 : 0;
    } else if (IsKeyword(property, u"NOT")) {
        t.p.SkipKeyword(u"FOR");
        t.p.SkipKeyword(u"REPLICATION");
        if (field)
            field->NotForReplication = add;
    } else if (IsKeyword(property, u"MASKED")) {
        if (add && t.p.SkipKeyword(u"WITH"))
            SkipParenthesisedGroup(t.p);
    } else if (!IsKeyword(property, u"SPARSE") && !IsKeyword(property, u"HIDDEN")) {
        t.p.LogParseError(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 %3 \"ROWGUIDCOL\"/\"PERSISTED\"/\"NOT FOR REPLICATION\"/"
                                         "\"SPARSE\" EXPECTED, \"%4\" FOUND INSTEAD")
                              .arg(t.nameText, column, add ? QStringLiteral("ADD") : QStringLiteral("DROP"), property));
    }
}

void readAlterColumn(AlterTarget &t)
{
    // The name is read twice: the declaration after it is read as a column from its name on.
    t.p.MarkIndex();
    const QString column = t.p.ReadIdentifier();
    TQFSQLField *field = t.table ? t.table->FieldByName(column) : nullptr;
    if (t.table && !field)
        t.p.LogParseWarning(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2: THE TABLE HAS NO SUCH COLUMN").arg(t.nameText, column));
    else if (!t.table)
        t.p.LogParseWarning(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2: THE SCRIPT HAS NOT CREATED THE TABLE").arg(t.nameText, column));

    const QStringView next = t.p.PeekTokenView();
    if (IsKeyword(next, u"ADD") || IsKeyword(next, u"DROP")) {
        t.p.ForgetIndex();
        readColumnPropertyChange(t, field, column);
        return;
    }
    t.p.RecallIndex();
    TQFSQLField declared;
    t.p.ParseColumn(declared);
    // WITH (ONLINE = ON)
    if (t.p.SkipKeyword(u"WITH"))
        SkipParenthesisedGroup(t.p);
    if (field && !field->IsComputed)
        takeDeclaredType(*field, declared);
}

} // namespace

void TDBSQLParser::ParseAlterTable()
{
    const QString tableWord = PeekTokenView().toString();
    if (!IsKeyword(tableWord, u"TABLE")) {
        LogParseError(QStringLiteral("\"ALTER TABLE\" EXPECTED, \"ALTER %1\" FOUND INSTEAD").arg(tableWord));
        return;
    }
    GetTokenView();
    AlterTarget target{*this, {}, {}, nullptr};
    ReadObjectName(target.name);
    target.nameText = target.name.ShortText(false);
    target.table = m_structure ? m_structure->TableByBareName(target.name) : nullptr;

    if (SkipKeyword(u"WITH")) {
        const QString check = PeekTokenView().toString();
        if (!check.isEmpty() && !IsKeyword(check, u"GO"))
            GetTokenView();
        if (!IsKeyword(check, u"CHECK") && !IsKeyword(check, u"NOCHECK"))
            LogParseError(QStringLiteral("ALTER TABLE ... WITH \"CHECK\"/\"NOCHECK\" EXPECTED,  \"%1\" FOUND INSTEAD").arg(check));
    }

    const QString action = PeekTokenView().toString();
    if (IsKeyword(action, u"ADD")) {
        GetTokenView();
        if (readAddItems(target) && !IsKeyword(PeekTokenView(), u"END")) {
            while (PeekTokenView() == u";")
                GetTokenView();
            const QString after = PeekTokenView().toString();
            // The next statement of the batch (ALTER TABLE after ALTER TABLE) is read by the
            // statement loop.
            if (!after.isEmpty() && !IsKeyword(after, u"GO") && !AtEndOfScript() &&
                !NextTokenStartsStatement())
                LogParseError(QStringLiteral("\"GO\" OR \",\" EXPECTED IN ALTER TABLE STATEMENT, BUT \"%1\" FOUND INSTEAD.").arg(after));
        }
    } else if (IsKeyword(action, u"DROP")) {
        GetTokenView();
        readDropItems(target);
    } else if (IsKeyword(action, u"ALTER")) {
        GetTokenView();
        if (!SkipKeyword(u"COLUMN"))
            LogParseError(QStringLiteral("ALTER TABLE ... ALTER \"COLUMN\" EXPECTED, \"%1\" FOUND INSTEAD").arg(PeekTokenView().toString()));
        else
            readAlterColumn(target);
    } else if (IsKeyword(action, u"CHECK") || IsKeyword(action, u"NOCHECK")) {
        GetTokenView();
        readCheckSwitch(target.name, IsKeyword(action, u"NOCHECK"));
    } else if (IsKeyword(action, u"SET") || IsKeyword(action, u"ENABLE") ||
               IsKeyword(action, u"DISABLE") || IsKeyword(action, u"REBUILD") ||
               IsKeyword(action, u"SWITCH")) {
        // SET (LOCK_ESCALATION = ...), ENABLE/DISABLE TRIGGER, REBUILD, SWITCH: storage and
        // behaviour, nothing the comparison keeps.
        SkipStatement(u"ALTER");
    } else {
        LogParseError(QStringLiteral("ALTER TABLE ... \"ADD\"/\"DROP\"/\"CHECK\"/\"NOCHECK\" EXPECTED, \"%1\" FOUND INSTEAD").arg(action));
    }

    if (target.table)
        AppendToCreatingOperation(*this, *target.table);
}

// CHECK | NOCHECK CONSTRAINT { ALL | name [, ...] }, the keyword consumed.
void TDBSQLParser::readCheckSwitch(const TQFSQLObjectName &table, bool nocheck)
{
    const QString constraintWord = PeekTokenView().toString();
    if (!IsKeyword(constraintWord, u"CONSTRAINT")) {
        LogParseError(QStringLiteral("ALTER TABLE ... ADD CHECK/NOCHECK \"CONSTRAINT\" EXPECTED, BUT \"%1\" FOUND INSTEAD.")
                          .arg(constraintWord));
        return;
    }
    GetTokenView();
    QString described;
    if (SkipKeyword(u"ALL")) {
        described = QStringLiteral("ALL constraints (table \"%1\")").arg(table.Name);
    } else {
        QStringList names;
        do
            names << ReadIdentifier();
        while (SkipKeyword(u","));
        described = names.join(QStringLiteral(", ")) + QStringLiteral(" (table \"%1\")").arg(table.Name);
    }
    if (nocheck) {
        m_disabledConstraints = true;
        if (m_options.DisabledConstraintsWarnings)
            LogParseWarning(QStringLiteral("Disabled constraint(s) encountered: %1").arg(described));
    }
}

} // namespace kestrum
