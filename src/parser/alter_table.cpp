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
    return Is(token, QLatin1StringView("CONSTRAINT")) || Is(token, QLatin1StringView("PRIMARY")) ||
           Is(token, QLatin1StringView("UNIQUE")) || Is(token, QLatin1StringView("FOREIGN")) ||
           Is(token, QLatin1StringView("CHECK"));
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
            if (TQFSQLField *field = t.table->FieldByName(constraint->ColumnName))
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
    const QString forWord = Peek(t.p);
    if (!Is(forWord, QLatin1StringView("FOR"))) {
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
    if (NextTwoAre(t.p, QLatin1StringView("WITH VALUES"))) {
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
        const bool unnamed = !Is(item, QLatin1StringView("CONSTRAINT"));
        const bool defaultFor = Is(item, QLatin1StringView("DEFAULT"));
        const bool missing = item.isEmpty() || Is(item, QLatin1StringView("GO")) || IsChar(item, u';');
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
        } else if (NextTwoAre(t.p, QLatin1StringView("PERIOD FOR"))) {
            // PERIOD FOR SYSTEM_TIME (start, end) of a temporal table: no schema of its own.
            t.p.GetTokenView();
            t.p.GetTokenView();
            t.p.ReadIdentifier();
            SkipParenthesisedGroup(t.p);
        } else {
            readAddedColumn(t);
        }
        if (!Accept(t.p, QLatin1StringView(",")))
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
            if (SameText(field->ColumnName, column))
                return constraint->Name;
        for (const auto &field : constraint->IncludedColumns())
            if (SameText(field->ColumnName, column))
                return constraint->Name;
        if ((constraint->Kind == TConstraintKind::ckCheck && ExpressionNamesColumn(constraint->CheckText, column)) ||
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
            field->SetDefaultValue(QVariant());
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
        if (Accept(t.p, QLatin1StringView("CONSTRAINT"))) {
            kind = Kind::Constraint;
            ifExists = false;
        } else if (Accept(t.p, QLatin1StringView("COLUMN"))) {
            kind = Kind::Column;
            ifExists = false;
        } else if (Accept(t.p, QLatin1StringView("INDEX"))) {
            kind = Kind::Index;
            ifExists = false;
        } else if (NextTwoAre(t.p, QLatin1StringView("PERIOD FOR"))) {
            t.p.GetTokenView();
            t.p.GetTokenView();
            t.p.ReadIdentifier();
            if (!Accept(t.p, QLatin1StringView(",")))
                return;
            continue;
        }
        if (t.p.NextTokensAre({u"IF", u"EXISTS"})) {
            t.p.GetTokenView();
            t.p.GetTokenView();
            ifExists = true;
        }
        const QStringView next = t.p.PeekTokenView();
        if (next.isEmpty() || Is(next, QLatin1StringView("GO")) || IsChar(next, u';')) {
            t.p.LogParseError(QStringLiteral("ALTER TABLE DROP \"CONSTRAINT\" EXPECTED, \"%1\" FOUND INSTEAD").arg(next));
            return;
        }
        const QString name = t.p.ReadIdentifier();
        // WITH (ONLINE = ON, MOVE TO ...) of a dropped clustered key.
        if (kind != Kind::Column && Accept(t.p, QLatin1StringView("WITH")))
            SkipParenthesisedGroup(t.p);
        if (!t.table) {
            t.p.LogParseWarning(QStringLiteral("ALTER TABLE %1 DROP %2: THE SCRIPT HAS NOT CREATED THE TABLE").arg(t.nameText, name));
        } else if (kind == Kind::Column) {
            dropColumn(t, name, ifExists);
        } else {
            dropConstraint(t, name, ifExists);
        }
        if (!Accept(t.p, QLatin1StringView(",")))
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
    field.Collation = declared.Collation;
    field.Nullability = declared.Nullability;
    if (declared.IsFileStream)
        field.IsFileStream = true;
}

// ADD | DROP { ROWGUIDCOL | PERSISTED | NOT FOR REPLICATION | SPARSE | MASKED | HIDDEN }.
void readColumnPropertyChange(AlterTarget &t, TQFSQLField *field, const QString &column)
{
    const bool add = Is(t.p.GetTokenView(), QLatin1StringView("ADD"));
    const QString property = t.p.GetTokenView().toString();
    if (Is(property, QLatin1StringView("ROWGUIDCOL"))) {
        if (field)
            field->IsRowGuidCol = add;
    } else if (Is(property, QLatin1StringView("PERSISTED"))) {
        if (field && field->IsComputed)
            field->IsPersisted = add ? 1 : 0;
    } else if (Is(property, QLatin1StringView("NOT"))) {
        Accept(t.p, QLatin1StringView("FOR"));
        Accept(t.p, QLatin1StringView("REPLICATION"));
        if (field)
            field->NotForReplication = add;
    } else if (Is(property, QLatin1StringView("MASKED"))) {
        if (add && Accept(t.p, QLatin1StringView("WITH")))
            SkipParenthesisedGroup(t.p);
    } else if (!Is(property, QLatin1StringView("SPARSE")) && !Is(property, QLatin1StringView("HIDDEN"))) {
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
    if (Is(next, QLatin1StringView("ADD")) || Is(next, QLatin1StringView("DROP"))) {
        t.p.ForgetIndex();
        readColumnPropertyChange(t, field, column);
        return;
    }
    t.p.RecallIndex();
    TQFSQLField declared;
    t.p.ParseColumn(declared);
    // WITH (ONLINE = ON)
    if (Accept(t.p, QLatin1StringView("WITH")))
        SkipParenthesisedGroup(t.p);
    if (field && !field->IsComputed)
        takeDeclaredType(*field, declared);
}

} // namespace

void TDBSQLParser::ParseAlterTable()
{
    const QString tableWord = Peek(*this);
    if (!Is(tableWord, QLatin1StringView("TABLE"))) {
        LogParseError(QStringLiteral("\"ALTER TABLE\" EXPECTED, \"ALTER %1\" FOUND INSTEAD").arg(tableWord));
        return;
    }
    GetTokenView();
    AlterTarget target{*this, {}, {}, nullptr};
    ReadObjectName(target.name);
    target.nameText = target.name.ShortText(false);
    target.table = m_structure ? m_structure->TableByBareName(target.name) : nullptr;

    if (Accept(*this, QLatin1StringView("WITH"))) {
        const QString check = Peek(*this);
        if (!check.isEmpty() && !Is(check, QLatin1StringView("GO")))
            GetTokenView();
        if (!Is(check, QLatin1StringView("CHECK")) && !Is(check, QLatin1StringView("NOCHECK")))
            LogParseError(QStringLiteral("ALTER TABLE ... WITH \"CHECK\"/\"NOCHECK\" EXPECTED,  \"%1\" FOUND INSTEAD").arg(check));
    }

    const QString action = Peek(*this);
    if (Is(action, QLatin1StringView("ADD"))) {
        GetTokenView();
        if (readAddItems(target) && !Is(PeekTokenView(), QLatin1StringView("END"))) {
            while (PeekTokenView() == u";")
                GetTokenView();
            const QString after = Peek(*this);
            // The next statement of the batch (ALTER TABLE after ALTER TABLE) is read by the
            // statement loop.
            if (!after.isEmpty() && !Is(after, QLatin1StringView("GO")) && !AtEndOfScript() &&
                !NextTokenStartsStatement())
                LogParseError(QStringLiteral("\"GO\" OR \",\" EXPECTED IN ALTER TABLE STATEMENT, BUT \"%1\" FOUND INSTEAD.").arg(after));
        }
    } else if (Is(action, QLatin1StringView("DROP"))) {
        GetTokenView();
        readDropItems(target);
    } else if (Is(action, QLatin1StringView("ALTER"))) {
        GetTokenView();
        if (!Accept(*this, QLatin1StringView("COLUMN")))
            LogParseError(QStringLiteral("ALTER TABLE ... ALTER \"COLUMN\" EXPECTED, \"%1\" FOUND INSTEAD").arg(Peek(*this)));
        else
            readAlterColumn(target);
    } else if (Is(action, QLatin1StringView("CHECK")) || Is(action, QLatin1StringView("NOCHECK"))) {
        GetTokenView();
        readCheckSwitch(target.name, Is(action, QLatin1StringView("NOCHECK")));
    } else if (Is(action, QLatin1StringView("SET")) || Is(action, QLatin1StringView("ENABLE")) ||
               Is(action, QLatin1StringView("DISABLE")) || Is(action, QLatin1StringView("REBUILD")) ||
               Is(action, QLatin1StringView("SWITCH"))) {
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
    const QString constraintWord = Peek(*this);
    if (!Is(constraintWord, QLatin1StringView("CONSTRAINT"))) {
        LogParseError(QStringLiteral("ALTER TABLE ... ADD CHECK/NOCHECK \"CONSTRAINT\" EXPECTED, BUT \"%1\" FOUND INSTEAD.")
                          .arg(constraintWord));
        return;
    }
    GetTokenView();
    QString described;
    if (Accept(*this, QLatin1StringView("ALL"))) {
        described = QStringLiteral("ALL constraints (table \"%1\")").arg(table.Name);
    } else {
        QStringList names;
        do
            names << ReadIdentifier();
        while (Accept(*this, QLatin1StringView(",")));
        described = names.join(QStringLiteral(", ")) + QStringLiteral(" (table \"%1\")").arg(table.Name);
    }
    if (nocheck) {
        m_disabledConstraints = true;
        if (m_options.DisabledConstraintsWarnings)
            LogParseWarning(QStringLiteral("Disabled constraint(s) encountered: %1").arg(described));
    }
}

} // namespace kestrum
