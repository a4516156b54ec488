// CREATE PROCEDURE and CREATE FUNCTION: the header (parameters, return type, options) is read
// into the model; the body is kept as a normalised text.

#include "parser/sql_parser.h"
#include "parser/table_reader_support.h"

#include "model/database_structure.h"
#include "model/routines.h"
#include "model/string_literals.h"
#include "model/user_types.h"

#include <algorithm>

namespace kestrum {

using namespace tablereader;

namespace {

// Options of later servers that the model does not keep; a script that uses them is valid and
// gets no message.
bool isQuietProcedureOption(QStringView word)
{
    return IsKeyword(word, u"NATIVE_COMPILATION") || IsKeyword(word, u"SCHEMABINDING");
}

bool isQuietFunctionOption(QStringView word)
{
    return IsKeyword(word, u"NATIVE_COMPILATION") || IsKeyword(word, u"INLINE");
}


// The word after EXECUTE AS: CALLER, SELF, OWNER or a user name in a string constant.
TExecuteAsKind readExecuteAsWho(TDBSQLParser &parser, QString &user)
{
    user.clear();
    if (parser.SkipKeyword(u"CALLER"))
        return TExecuteAsKind::Caller;
    if (parser.SkipKeyword(u"SELF"))
        return TExecuteAsKind::Self;
    if (parser.SkipKeyword(u"OWNER"))
        return TExecuteAsKind::Owner;
    if (parser.AtStringLiteral()) {
        bool unicode = false;
        QString constant;
        parser.ReadStringConstant(unicode, true, constant);
        user = UnquoteLiteral(constant);
        return TExecuteAsKind::User;
    }
    return TExecuteAsKind::NotStated;
}

// After an option that could not be read: its remaining words up to the next option, AS or the
// body, so that one fault gives one message.
void skipOptionRest(TDBSQLParser &parser)
{
    for (;;) {
        const QStringView token = parser.PeekTokenView();
        if (token.isEmpty() || token == u"," || IsKeyword(token, u"AS") || IsKeyword(token, u"BEGIN") ||
            IsKeyword(token, u"RETURN") || IsKeyword(token, u"GO"))
            return;
        parser.GetTokenView();
    }
}

// A procedure parameter list ends here.
bool endsProcedureParameters(QStringView token)
{
    return token.isEmpty() || IsKeyword(token, u"AS") || IsKeyword(token, u"WITH") ||
           IsKeyword(token, u"FOR") || IsKeyword(token, u"GO");
}

} // namespace

// ---- CREATE PROCEDURE ----------------------------------------------------------------------

void TDBSQLParser::ParseCreateProcedure(const TQFSQLObjectName &name, TScriptOperation &operation)
{
    auto procedure = std::make_unique<TQFSQLStoredProc>(name);

    // A numbered procedure, «name;2», belongs to a group that is dropped as one.
    if (PeekTokenView() == u";") {
        GetTokenView();
        const QString number = GetTokenView().toString();
        procedure->ObjectName->Name += QLatin1Char(';') + number;
        operation.Name().Name = procedure->ObjectName->Name;
    }

    // Parameters, with or without parentheses around them.
    if (!endsProcedureParameters(PeekTokenView())) {
        const bool parenthesised = SkipKeyword(u"(");
        if (parenthesised && PeekTokenView() == u")") {
            GetTokenView(); // «CREATE PROCEDURE p () AS»
        } else {
            for (;;) {
                auto param = std::make_unique<TQFSQLParam>();
                ParseColumn(*param);
                param->Position = procedure->ParamCount() + 1;
                procedure->AddParam(std::move(param));

                const QString next = PeekTokenView().toString();
                if (next.isEmpty() || IsKeyword(next, u"AS") || IsKeyword(next, u"GO"))
                    break;
                if (next == u")") {
                    GetTokenView();
                    if (!parenthesised)
                        LogParseError(QStringLiteral("CREATE PROCEDURE ... \")\" NOT EXPECTED BECAUSE \"(\" WAS MISSING"));
                    break;
                }
                // Without parentheses the options or FOR REPLICATION follow the last parameter.
                if (!parenthesised && (IsKeyword(next, u"WITH") || IsKeyword(next, u"FOR")))
                    break;
                GetTokenView();
                if (next != u",") {
                    LogParseError(
                        QStringLiteral("EITHER \",\" OR \")\" EXPECTED IN CREATE PROCEDURE, \"%1\" FOUND INSTEAD").arg(next));
                    break;
                }
            }
        }
    }

    QString token = GetTokenView().toString();
    if (IsKeyword(token, u"WITH")) {
        do {
            const QString option = GetTokenView().toString();
            if (IsKeyword(option, u"ENCRYPTION")) {
                procedure->IsEncrypted = true;
            } else if (IsKeyword(option, u"RECOMPILE")) {
                procedure->Recompile = true;
            } else if (IsKeyword(option, u"EXECUTE") || IsKeyword(option, u"EXEC")) {
                if (SkipKeyword(u"AS")) {
                    QString user;
                    procedure->ExecuteAsKind = readExecuteAsWho(*this, user);
                    procedure->SetExecuteAsUser(user);
                    procedure->HasExecuteAs = procedure->ExecuteAsKind != TExecuteAsKind::NotStated;
                } else {
                    LogParseError(QStringLiteral("UNRECOGNISED CREATE PROCEDURE WITH EXECUTE \"AS\" EXPECTED, \"%1\" FOUND INSTEAD.")
                                      .arg(PeekTokenView().toString()));
                    // The principal after a missing AS is still the option's, not the body's.
                    QString user;
                    readExecuteAsWho(*this, user);
                }
            } else if (!isQuietProcedureOption(option)) {
                LogParseError(QStringLiteral("UNRECOGNISED CREATE PROCEDURE WITH OPTION \"%1\" IGNORED.").arg(option));
            }
            token = GetTokenView().toString();
        } while (token == u",");
    }

    if (IsKeyword(token, u"FOR")) {
        const QString replication = PeekTokenView().toString();
        if (IsKeyword(replication, u"REPLICATION")) {
            GetTokenView();
            procedure->ForReplication = true;
        } else {
            LogParseError(QStringLiteral("CREATE PROCEDURE ... FOR \"REPLICATION\" EXPECTED, \"%1\" FOUND INSTEAD").arg(replication));
            if (!IsKeyword(replication, u"AS") && !IsKeyword(replication, u"GO"))
                GetTokenView(); // the word in REPLICATION's place
        }
        token = GetTokenView().toString();
    }

    if (IsKeyword(token, u"AS")) {
        QString body;
        ReadBodyText(body);
        procedure->SQLText.Set(body, &TextStore());
    } else
        LogParseError(QStringLiteral("CREATE PROCEDURE (..., ...) \"AS\" EXPECTED, \"%1\" FOUND INSTEAD").arg(token));

    if (m_structure)
        operation.Object = m_structure->AddStoredProc(std::move(procedure));
}

// ---- CREATE FUNCTION -----------------------------------------------------------------------

void TDBSQLParser::ParseCreateFunction(const TQFSQLObjectName &name, TScriptOperation &operation)
{
    auto function = std::make_unique<TQFSQLFunction>(name);
    const auto record = [&] {
        if (m_structure)
            operation.Object = m_structure->AddFunction(std::move(function));
    };

    const QString open = PeekTokenView().toString();
    if (open != u"(") {
        LogParseError(QStringLiteral("CREATE FUNCTION ... \"(\" EXPECTED BUT \"%1\" ENCOUNTERED INSTEAD").arg(open));
        record();
        return;
    }
    GetTokenView();
    if (PeekTokenView() == u")") {
        GetTokenView();
    } else {
        for (;;) {
            auto param = std::make_unique<TQFSQLParam>();
            ParseColumn(*param);
            param->Position = function->ParamCount() + 1;
            function->AddParam(std::move(param));
            const QString separator = GetTokenView().toString();
            if (separator == u")")
                break;
            if (separator != u",") {
                LogParseError(
                    QStringLiteral("EITHER \",\" OR \")\" EXPECTED IN CREATE FUNCTION, \"%1\" FOUND INSTEAD").arg(separator));
                break;
            }
        }
    }

    const QString returns = PeekTokenView().toString();
    if (!IsKeyword(returns, u"RETURNS")) {
        LogParseError(QStringLiteral("CREATE FUNCTION ... \"RETURNS\" EXPECTED BUT \"%1\" ENCOUNTERED INSTEAD").arg(returns));
        record();
        return;
    }
    GetTokenView();

    bool inlineTable = false;
    const QString result = PeekTokenView().toString();
    if (result.startsWith(u'@')) {
        // A multi-statement table-valued function: RETURNS @t TABLE (columns and constraints).
        GetTokenView();
        auto tableType = std::make_unique<TQFSQLTableType>();
        TQFSQLObjectName tableName;
        tableName.Name = result.mid(1);
        tableType->Table.ObjectName = tableName.Clone();
        const QString tableWord = PeekTokenView().toString();
        if (IsKeyword(tableWord, u"TABLE")) {
            GetTokenView();
            const QString parenthesis = PeekTokenView().toString();
            if (parenthesis == u"(")
                ParseTableBody(tableType->Table);
            else
                LogParseError(QStringLiteral("CREATE FUNCTION ... RETURNS @... TABLE \"(\" EXPECTED BUT \"%1\" FOUND INSTEAD.")
                                  .arg(parenthesis));
        } else {
            LogParseError(
                QStringLiteral("CREATE FUNCTION ... RETURNS @... \"TABLE\" EXPECTED BUT \"%1\" FOUND INSTEAD.").arg(tableWord));
        }
        function->ReturnType = std::move(tableType);
    } else if (IsKeyword(result, u"TABLE")) {
        GetTokenView();
        auto type = std::make_unique<TQFSQLType>();
        type->Name = QStringLiteral("TABLE");
        type->TypeCode = TSQLFieldType::ftTableInline;
        function->ReturnType = std::move(type);
        inlineTable = true;
    } else {
        auto type = std::make_unique<TQFSQLType>();
        ParseDataType(false, *type);
        function->ReturnType = std::move(type);
    }

    if (SkipKeyword(u"WITH")) {
        do {
            const QString option = GetTokenView().toString();
            if (IsKeyword(option, u"ENCRYPTION")) {
                function->IsEncrypted = true;
            } else if (IsKeyword(option, u"SCHEMABINDING")) {
                function->SchemaBinding = true;
            } else if (IsKeyword(option, u"EXECUTE") || IsKeyword(option, u"EXEC")) {
                if (!SkipKeyword(u"AS")) {
                    LogParseError(QStringLiteral("UNRECOGNISED: CREATE FUNCTION WITH ... EXECUTE \"AS\" EXPECTED, \"%1\" FOUND INSTEAD.")
                                      .arg(PeekTokenView().toString()));
                } else {
                    // SELF, OWNER and a named user are valid too; only CALLER is kept.
                    QString user;
                    const TExecuteAsKind who = readExecuteAsWho(*this, user);
                    if (who == TExecuteAsKind::Caller)
                        function->ExecuteAsCaller = true;
                    else if (who == TExecuteAsKind::NotStated)
                        LogParseError(
                            QStringLiteral("UNRECOGNISED: CREATE FUNCTION WITH ... EXECUTE \"CALLER\" EXPECTED, \"%1\" FOUND INSTEAD.")
                                .arg(PeekTokenView().toString()));
                }
            } else if (IsKeyword(option, u"RETURNS")) {
                QString message;
                int index = -1;
                if (ExpectTokens(QString(), {QStringLiteral("NULL"), QStringLiteral("ON"), QStringLiteral("NULL"),
                                             QStringLiteral("INPUT")},
                                 message, index)) {
                    function->ReturnsNullOnNull = true;
                } else {
                    static const char *const texts[] = {
                        "UNRECOGNISED: CREATE FUNCTION WITH ... RETURNS \"NULL\" EXPECTED, \"%1\" ENCOUNTERED.",
                        "UNRECOGNISED: CREATE FUNCTION WITH ... RETURNS NULL \"ON\" EXPECTED, \"%1\" ENCOUNTERED.",
                        "UNRECOGNISED: CREATE FUNCTION WITH ... RETURNS NULL ON \"NULL\" EXPECTED, \"%1\" ENCOUNTERED.",
                        "UNRECOGNISED: CREATE FUNCTION WITH ... RETURNS NULL ON NULL \"INPUT\" EXPECTED, \"%1\" ENCOUNTERED.",
                    };
                    LogParseError(QString::fromLatin1(texts[std::clamp(index, 0, 3)]).arg(PeekTokenView().toString()));
                    skipOptionRest(*this);
                }
            } else if (IsKeyword(option, u"CALLED")) {
                // CALLED ON NULL INPUT: the default behaviour, stated.
                SkipKeyword(u"ON");
                SkipKeyword(u"NULL");
                SkipKeyword(u"INPUT");
            } else if (isQuietFunctionOption(option)) {
                // INLINE = ON | OFF
                if (SkipKeyword(u"="))
                    GetTokenView();
            } else {
                LogParseError(QStringLiteral("UNRECOGNISED: CREATE FUNCTION WITH ... OPTION \"%1\" - IGNORED.").arg(option));
                skipOptionRest(*this);
            }
        } while (SkipKeyword(u","));
    }

    SkipKeyword(u"AS");
    const QString start = PeekTokenView().toString();
    if (inlineTable) {
        if (IsKeyword(start, u"RETURN"))
            GetTokenView();
        else
            LogParseError(QStringLiteral("CREATE FUNCTION ... RETURN TABLE [AS] \"RETURN\" EXPECTED, \"%1\" ENCOUNTERED INSTEAD.")
                              .arg(start));
    } else if (IsKeyword(start, u"BEGIN")) {
        GetTokenView();
    } else if (!IsKeyword(start, u"EXTERNAL")) {
        // A CLR function's body is EXTERNAL NAME assembly.class.method, without BEGIN.
        LogParseError(QStringLiteral("CREATE FUNCTION ... \"BEGIN\" EXPECTED, \"%1\" ENCOUNTERED INSTEAD.").arg(start));
    }
    QString body;
    ReadBodyText(body);
    function->SQLText.Set(body, &TextStore());
    record();
}

} // namespace kestrum
