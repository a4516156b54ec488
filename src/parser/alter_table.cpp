// ALTER TABLE: constraints and defaults added after the table, constraints dropped, and
// constraint checking switched on or off.

#include "parser/sql_parser.h"
#include "parser/table_reader_support.h"

#include "model/database_structure.h"
#include "model/db_constraint.h"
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

} // namespace

void TDBSQLParser::ParseAlterTable()
{
    const QString tableWord = Peek(*this);
    if (!Is(tableWord, QLatin1StringView("TABLE"))) {
        LogParseError(QStringLiteral("\"ALTER TABLE\" EXPECTED, \"ALTER %1\" FOUND INSTEAD").arg(tableWord));
        return;
    }
    GetTokenView();
    TQFSQLObjectName name;
    ReadObjectName(name);
    const QString nameText = name.ShortText(false);
    TQFSQLTable *table = m_structure ? m_structure->TableByBareName(name) : nullptr;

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
        for (;;) {
            const QString item = Peek(*this);
            if (opensAddedConstraint(item)) {
                MarkGuard marks(*this);
                auto constraint = std::make_unique<TDBConstraint>();
                try {
                    const bool unnamed = !Is(item, QLatin1StringView("CONSTRAINT"));
                    if (ParseConstraint(name, *constraint, false, unnamed, true) &&
                        constraint->Kind != TConstraintKind::ckNone) {
                        if (!table) {
                            LogParseError(QStringLiteral("ALTER TABLE %1 APPEARED BEFORE CREATE TABLE").arg(nameText));
                        } else if (constraint->Kind == TConstraintKind::ckDefault) {
                            // A default becomes the column's default; no constraint is kept.
                            table->AddDefaultConstraint(*constraint);
                            if (TQFSQLField *field = table->FieldByName(constraint->ColumnName))
                                field->IsDefaultSystemNamed = false;
                        } else {
                            AttachConstraint(*this, *table, std::move(constraint));
                        }
                    }
                } catch (const std::exception &) {
                    // A constraint that cannot be built or applied (a default for a column the
                    // table does not have) is left out.
                    marks.Restore();
                }
            } else if (Is(item, QLatin1StringView("DEFAULT"))) {
                GetTokenView();
                QString value;
                ParseDefaultExpression(value);
                const QString forWord = Peek(*this);
                if (!Is(forWord, QLatin1StringView("FOR"))) {
                    LogParseError(QStringLiteral("ALTER TABLE ... ADD DEFAULT ... \"FOR\" expected, \"%1\" found instead").arg(forWord));
                    break;
                } else {
                    GetTokenView();
                    const QString columnName = ReadIdentifier();
                    TQFSQLField *field = table ? table->FieldByName(columnName) : nullptr;
                    if (!table) {
                        LogParseWarning(QStringLiteral("\"ALTER %1 ADD DEFAULT ... FOR ...\" found before \"CREATE TABLE %1\", "
                                                       "field default will be ignored!")
                                            .arg(nameText));
                    } else if (!field) {
                        LogParseWarning(QStringLiteral("\"ALTER %1 ADD DEFAULT ... FOR %2\"  - cannot find field in table, "
                                                       "default will be ignored!")
                                            .arg(nameText, columnName));
                    } else {
                        field->SetDefaultValue(value);
                        field->SetDefaultName(QString());
                        field->IsDefaultSystemNamed = true;
                        field->IsInlineDefault = false;
                    }
                }
            } else {
                LogParseError(QStringLiteral("ALTER TABLE ... ADD \"CONSTRAINT\", \"PRIMARY\" or \"UNIQUE\" expected, \"%1\" found instead")
                                  .arg(item));
                break;
            }

            if (Accept(*this, QLatin1StringView(",")))
                continue;
            if (Is(PeekTokenView(), QLatin1StringView("END")))
                break;
            while (PeekTokenView() == u";")
                GetTokenView();
            const QString after = Peek(*this);
            // The next statement of the batch (ALTER TABLE after ALTER TABLE) is read by the
            // statement loop.
            if (!after.isEmpty() && !Is(after, QLatin1StringView("GO")) && !AtEndOfScript() &&
                !NextTokenStartsStatement())
                LogParseError(QStringLiteral("\"GO\" OR \",\" EXPECTED IN ALTER TABLE STATEMENT, BUT \"%1\" FOUND INSTEAD.").arg(after));
            break;
        }
    } else if (Is(action, QLatin1StringView("DROP"))) {
        GetTokenView();
        const QString constraintWord = Peek(*this);
        if (!Is(constraintWord, QLatin1StringView("CONSTRAINT"))) {
            LogParseError(QStringLiteral("ALTER TABLE DROP \"CONSTRAINT\" EXPECTED, \"%1\" FOUND INSTEAD").arg(constraintWord));
        } else {
            GetTokenView();
            do
                ReadIdentifier();
            while (Accept(*this, QLatin1StringView(",")));
        }
    } else if (Is(action, QLatin1StringView("CHECK")) || Is(action, QLatin1StringView("NOCHECK"))) {
        GetTokenView();
        const bool nocheck = Is(action, QLatin1StringView("NOCHECK"));
        const QString constraintWord = Peek(*this);
        if (!Is(constraintWord, QLatin1StringView("CONSTRAINT"))) {
            LogParseError(QStringLiteral("ALTER TABLE ... ADD CHECK/NOCHECK \"CONSTRAINT\" EXPECTED, BUT \"%1\" FOUND INSTEAD.")
                              .arg(constraintWord));
        } else {
            GetTokenView();
            QString described;
            if (Accept(*this, QLatin1StringView("ALL"))) {
                described = QStringLiteral("ALL constraints (table \"%1\")").arg(name.Name);
            } else {
                QStringList names;
                do
                    names << ReadIdentifier();
                while (Accept(*this, QLatin1StringView(",")));
                described = names.join(QStringLiteral(", ")) + QStringLiteral(" (table \"%1\")").arg(name.Name);
            }
            if (nocheck) {
                m_disabledConstraints = true;
                if (m_options.DisabledConstraintsWarnings)
                    LogParseWarning(QStringLiteral("Disabled constraint(s) encountered: %1").arg(described));
            }
        }
    } else if (Is(action, QLatin1StringView("SET"))) {
        // SET (LOCK_ESCALATION = ...): storage behaviour, nothing the comparison keeps.
        GetTokenView();
        SkipParenthesisedGroup(*this);
    } else {
        LogParseError(QStringLiteral("ALTER TABLE ... \"ADD\"/\"DROP\"/\"CHECK\"/\"NOCHECK\" EXPECTED, \"%1\" FOUND INSTEAD").arg(action));
    }

    if (table)
        AppendToCreatingOperation(*this, *table);
}

} // namespace kestrum
