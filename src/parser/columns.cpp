// Column definitions of tables and table types, routine parameters, and default expressions.

#include "parser/computed_text.h"
#include "parser/sql_parser.h"
#include "parser/table_reader_support.h"

#include "model/db_constraint.h"
#include "model/expression_text.h"
#include "model/routines.h"
#include "model/sql_field.h"

namespace kestrum {

using namespace tablereader;

namespace {

bool opensInlineConstraint(QStringView token)
{
    return IsKeyword(token, u"FOREIGN") || IsKeyword(token, u"REFERENCES") ||
           IsKeyword(token, u"UNIQUE") || IsKeyword(token, u"PRIMARY") ||
           IsKeyword(token, u"CHECK");
}

bool isOperator(QStringView token)
{
    static const QStringView operators[] = {u"+", u"-", u"*", u"/", u"%", u"&", u"|", u"^"};
    for (QStringView op : operators)
        if (token == op)
            return true;
    return false;
}

// An empty name means that the script gave none, which marks the default as system named. Callers
// pass the name written after CONSTRAINT, or an empty string for a plain DEFAULT.
void setInlineDefault(TQFSQLField &field, const QString &value, const QString &name)
{
    field.SetDefaultValue(value);
    field.SetDefaultName(name);
    field.IsDefaultSystemNamed = name.isEmpty();
    field.IsInlineDefault = true;
}

// IDENTITY [(seed, increment)] or ROWGUIDCOL, then an optional NOT FOR REPLICATION.
void readIdentityClause(TDBSQLParser &parser, TQFSQLField &field)
{
    if (IsKeyword(parser.GetTokenView(), u"ROWGUIDCOL")) {
        field.IsRowGuidCol = true;
    } else {
        field.IsIdentity = true;
        if (parser.SkipKeyword(u"(")) {
            QString seed;
            parser.ReadLiteral(false, true, seed);
            if (!IsInteger(seed)) {
                parser.LogParseError(QStringLiteral("IDENTITY <seed> EXPECTED, \"%1\" FOUND INSTEAD").arg(seed));
            } else if (!parser.SkipKeyword(u",")) {
                parser.LogParseError(QStringLiteral("IDENTITY <seed>,<increment> EXPECTED, \"%1\" FOUND INSTEAD")
                                         .arg(parser.PeekTokenView().toString()));
            } else {
                QString increment;
                parser.ReadLiteral(false, true, increment);
                if (!IsInteger(increment)) {
                    parser.LogParseError(
                        QStringLiteral("IDENTITY <seed>,<increment> EXPECTED, \"%1\" FOUND INSTEAD").arg(increment));
                } else if (!parser.SkipKeyword(u")")) {
                    parser.LogParseError(QStringLiteral("IDENTITY (<seed>,<increment> \")\" not found"));
                } else {
                    field.SetIdentitySeed(seed);
                    field.SetIdentityIncrement(increment);
                }
            }
        }
    }
    // Identity and row GUID columns never hold NULL.
    field.Nullability = TNullability::NotNull;

    if (!IsKeyword(parser.PeekTokenView(), u"NOT"))
        return;
    if (parser.NextTokensAre({u"NOT", u"NULL"}))
        return; // read with the other attributes
    const bool notFor = parser.NextTokensAre({u"NOT", u"FOR"});
    parser.GetTokenView();
    if (notFor) {
        parser.GetTokenView();
        const QString replication = parser.PeekTokenView().toString();
        if (IsKeyword(replication, u"REPLICATION")) {
            parser.GetTokenView();
            field.NotForReplication = true;
        } else {
            parser.LogParseError(
                QStringLiteral("IDENTITY NOT FOR \"REPLICATION\" EXPECTED, \"%1\" FOUND INSTEAD").arg(replication));
        }
        return;
    }
    parser.LogParseError(
        QStringLiteral("IDENTITY \"NOT NULL\" or \"NOT FOR REPLICATION\" EXPECTED, \"%1\" FOUND INSTEAD")
            .arg(parser.PeekTokenView().toString()));
}

// FOREIGN KEY / REFERENCES / UNIQUE / PRIMARY KEY / CHECK written in a column definition. The
// column is the constraint's column; a name written before it replaces the generated one.
void readInlineConstraint(TDBSQLParser &parser, const TQFSQLObjectName &tableName, TQFSQLField &field,
                          const QString &name, std::vector<std::unique_ptr<TDBConstraint>> &constraints)
{
    MarkGuard marks(parser);
    auto constraint = std::make_unique<TDBConstraint>();
    // The column goes in before parsing because CHECK and a bare PRIMARY KEY, UNIQUE or REFERENCES
    // bring no column list. When a key clause does have its own list, ParseConstraint clears this
    // entry first.
    constraint->AddColumn(field.Name);
    try {
        // The flags say column level, unnamed and not in ALTER TABLE. ParseConstraint therefore
        // generates a name, and a clause that leaves Kind at ckNone is dropped even when the call
        // returns true.
        if (!parser.ParseConstraint(tableName, *constraint, true, true, false) ||
            constraint->Kind == TConstraintKind::ckNone)
            return;
    } catch (const EQFStatementAbandoned &) {
        throw; // reported already; the statement is given up
    } catch (const std::exception &) {
        // A constraint that cannot be built is left out.
        marks.Restore();
        return;
    }
    if (!name.isEmpty()) {
        constraint->Name = name;
        constraint->IsUnnamed = false;
    }
    if (constraint->Kind == TConstraintKind::ckPrimaryKey)
        field.IsInlinePrimaryKey = true;
    constraints.push_back(std::move(constraint));
}

// INDEX name [CLUSTERED|NONCLUSTERED] [HASH WITH (...)] in a column definition.
void readInlineColumnIndex(TDBSQLParser &parser, TQFSQLField &field,
                           std::vector<std::unique_ptr<TDBConstraint>> &constraints)
{
    parser.GetTokenView();
    auto index = std::make_unique<TDBConstraint>(TConstraintKind::ckIndex, parser.ReadIdentifier());
    index->AddColumn(field.Name);
    for (;;) {
        if (parser.SkipKeyword(u"CLUSTERED"))
            index->IsClustered = true;
        else if (parser.SkipKeyword(u"HASH"))
            index->IsHash = true;
        else if (!parser.SkipKeyword(u"NONCLUSTERED"))
            break;
    }
    if (parser.NextTokenIs(u"WITH"))
        parser.ParseIndexWithOptions(*index, true);
    constraints.push_back(std::move(index));
}

// The attributes after the type, in any order: FILESTREAM, COLLATE, IDENTITY/ROWGUIDCOL,
// DEFAULT, NULL/NOT NULL, inline constraints (named or not) and the column options of later
// servers that carry no schema the comparison uses.
void readColumnAttributes(TDBSQLParser &parser, const TQFSQLObjectName &tableName, TQFSQLField &field,
                          std::vector<std::unique_ptr<TDBConstraint>> &constraints)
{
    field.IsIdentity = false;
    field.Nullability = TNullability::NotStated;
    field.SetCollation(QString());

    for (;;) {
        // A view into the tokenizer: every test below is made before the branch reads on.
        const QStringView token = parser.PeekTokenView();
        if (token.isEmpty())
            return;
        if (IsKeyword(token, u"FILESTREAM")) {
            parser.GetTokenView();
            field.IsFileStream = true;
        } else if (IsKeyword(token, u"COLLATE")) {
            parser.GetTokenView();
            // A script names the same collation on column after column: the name is looked up
            // in the shared set only when it changes.
            thread_local TInternedText lastCollation;
            const QStringView name = parser.GetTokenView();
            if (name != lastCollation.Text())
                lastCollation = name.toString();
            field.SetCollation(lastCollation);
        } else if (IsKeyword(token, u"IDENTITY") || IsKeyword(token, u"ROWGUIDCOL")) {
            readIdentityClause(parser, field);
        } else if (IsKeyword(token, u"DEFAULT")) {
            parser.GetTokenView();
            QString value;
            parser.ParseDefaultExpression(value);
            setInlineDefault(field, value, QString());
        } else if (IsKeyword(token, u"NULL")) {
            parser.GetTokenView();
            field.Nullability = TNullability::Null;
        } else if (IsKeyword(token, u"NOT")) {
            parser.GetTokenView();
            const QStringView second = parser.PeekTokenView();
            if (IsKeyword(second, u"NULL")) {
                parser.GetTokenView();
                field.Nullability = TNullability::NotNull;
            } else if (IsKeyword(second, u"PERSISTED") && field.IsComputed) {
                parser.GetTokenView();
                field.IsPersisted = 2;
            } else if (IsKeyword(second, u"FOR")) {
                // NOT FOR REPLICATION after an identity that another attribute separated.
                parser.GetTokenView();
                if (parser.SkipKeyword(u"REPLICATION"))
                    field.NotForReplication = true;
            } else {
                parser.LogParseError(QStringLiteral("NOT \"NULL\" EXPECTED"));
            }
        } else if (IsKeyword(token, u"PERSISTED") && field.IsComputed) {
            parser.GetTokenView();
            field.IsPersisted = 1;
        } else if (IsKeyword(token, u"CONSTRAINT")) {
            parser.GetTokenView();
            const QString name = parser.ReadIdentifier();
            const QStringView what = parser.PeekTokenView();
            if (IsKeyword(what, u"DEFAULT")) {
                parser.GetTokenView();
                QString value;
                parser.ParseDefaultExpression(value);
                setInlineDefault(field, value, name);
            } else if (opensInlineConstraint(what)) {
                readInlineConstraint(parser, tableName, field, name, constraints);
            }
            // A name before NULL or NOT NULL names nothing the model keeps.
        } else if (opensInlineConstraint(token)) {
            readInlineConstraint(parser, tableName, field, QString(), constraints);
        } else if (IsKeyword(token, u"INDEX")) {
            readInlineColumnIndex(parser, field, constraints);
        } else if (IsKeyword(token, u"SPARSE") || IsKeyword(token, u"HIDDEN")) {
            parser.GetTokenView();
        } else if (IsKeyword(token, u"GENERATED")) {
            // GENERATED ALWAYS AS ROW START|END of a temporal table.
            parser.GetTokenView();
            parser.SkipKeyword(u"ALWAYS");
            parser.SkipKeyword(u"AS");
            parser.GetTokenView();
            parser.GetTokenView();
        } else if (IsKeyword(token, u"MASKED") || IsKeyword(token, u"ENCRYPTED")) {
            parser.GetTokenView();
            parser.SkipKeyword(u"WITH");
            SkipParenthesisedGroup(parser);
        } else {
            return;
        }
    }
}

// Direction and default of a procedure or function parameter.
void readParameterAttributes(TDBSQLParser &parser, TQFSQLType &parameter)
{
    auto *param = dynamic_cast<TQFSQLParam *>(&parameter);
    if (param) {
        param->Direction = TParamDirection::Input;
        param->ClearDefaultValue();
    }
    for (;;) {
        const QStringView token = parser.PeekTokenView();
        if (token == u"=") {
            parser.GetTokenView();
            QString value;
            parser.ReadLiteral(false, true, value);
            if (param)
                param->SetDefaultValue(value);
        } else if (IsKeyword(token, u"OUT") || IsKeyword(token, u"OUTPUT")) {
            parser.GetTokenView();
            if (param)
                param->Direction = TParamDirection::Output;
        } else if (IsKeyword(token, u"VARYING") || IsKeyword(token, u"READONLY")) {
            parser.GetTokenView();
        } else {
            return;
        }
    }
}

// Name, then AS and the computed expression, or the data type.
void readColumnHead(TDBSQLParser &parser, TQFSQLType &column)
{
    column.Name = parser.ReadIdentifier();
    auto *field = dynamic_cast<TQFSQLField *>(&column);
    if (!parser.SkipKeyword(u"AS") || !field) {
        parser.ParseDataType(false, column);
        return;
    }
    int persisted = 0;
    QString text;
    parser.ReadComputedExpression(persisted, text);
    field->IsComputed = true;
    field->IsPersisted = quint8(persisted);
    SetComputedText(*field, text);
    parser.ParseDataType(true, column);
}

} // namespace

namespace tablereader {

void ReadColumnDefinition(TDBSQLParser &parser, const TQFSQLObjectName &tableName, TQFSQLField &column,
                          std::vector<std::unique_ptr<TDBConstraint>> &constraints)
{
    // The head has to come first: inline constraints take the column's name from it, and PERSISTED
    // is recognised only once IsComputed is set.
    readColumnHead(parser, column);
    readColumnAttributes(parser, tableName, column, constraints);
}

} // namespace tablereader

// Hands back only the first inline constraint or index, in written order, or null when there is
// none. Any further ones are destroyed with the local vector.
void TDBSQLParser::ParseColumnDefinition(const TQFSQLObjectName &tableName, TQFSQLField &column,
                                         std::unique_ptr<TDBConstraint> &constraint)
{
    std::vector<std::unique_ptr<TDBConstraint>> constraints;
    ReadColumnDefinition(*this, tableName, column, constraints);
    constraint = constraints.empty() ? nullptr : std::move(constraints.front());
}

// Reads a column or a parameter, depending on the dynamic type behind the reference. For a table
// column the inline constraints are parsed so that the parser moves past them, then discarded; the
// empty table name merely feeds the names generated for them.
void TDBSQLParser::ParseColumn(TQFSQLType &column)
{
    readColumnHead(*this, column);
    if (auto *field = dynamic_cast<TQFSQLField *>(&column)) {
        std::vector<std::unique_ptr<TDBConstraint>> constraints;
        readColumnAttributes(*this, TQFSQLObjectName(), *field, constraints);
        return;
    }
    readParameterAttributes(*this, column);
}

void TDBSQLParser::ParseDefaultExpression(QString &text)
{
    text.clear();
    int depth = 0;
    bool first = true;
    bool afterOperator = false;
    QString literal;
    while (!AtEndOfScript()) {
        const QStringView token = PeekTokenView();
        if (token.isEmpty())
            break;
        const bool space = SpaceBeforeToken() && !first;
        if (depth == 0) {
            if (IsChar(token, u',') || IsChar(token, u')'))
                break;
            // At the outer level a blank ends the value ("DEFAULT 0 NOT NULL") unless an
            // operator joins the two sides ("DEFAULT 1 + 2").
            if (space && !afterOperator && !isOperator(token))
                break;
        }
        // A view into the tokenizer or into the literal buffer, used before the next read.
        QStringView piece;
        if (AtStringLiteral()) {
            ReadLiteral(false, true, literal);
            piece = literal;
        } else {
            piece = GetTokenView();
            if (IsChar(piece, u'('))
                ++depth;
            else if (IsChar(piece, u')'))
                --depth;
        }
        if (space)
            text += QLatin1Char(' ');
        text += piece;
        afterOperator = isOperator(piece);
        first = false;
    }
    // The same few defaults stand on column after column: each is kept once.
    text = SharedValue(WithoutEnclosingParentheses(text));
}

} // namespace kestrum
