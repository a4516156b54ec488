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
    return Is(word, QLatin1StringView("NATIVE_COMPILATION")) || Is(word, QLatin1StringView("SCHEMABINDING"));
}

bool isQuietFunctionOption(QStringView word)
{
    return Is(word, QLatin1StringView("NATIVE_COMPILATION")) || Is(word, QLatin1StringView("INLINE"));
}


// The word after EXECUTE AS: CALLER, SELF, OWNER or a user name in a string constant.
TExecuteAsKind readExecuteAsWho(TDBSQLParser &parser, QString &user)
{
    user.clear();
    if (Accept(parser, QLatin1StringView("CALLER")))
        return TExecuteAsKind::Caller;
    if (Accept(parser, QLatin1StringView("SELF")))
        return TExecuteAsKind::Self;
    if (Accept(parser, QLatin1StringView("OWNER")))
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
        if (token.isEmpty() || token == u"," || Is(token, QLatin1StringView("AS")) || Is(token, QLatin1StringView("BEGIN")) ||
            Is(token, QLatin1StringView("RETURN")) || Is(token, QLatin1StringView("GO")))
            return;
        parser.GetTokenView();
    }
}

// A procedure parameter list ends here.
bool endsProcedureParameters(QStringView token)
{
    return token.isEmpty() || Is(token, QLatin1StringView("AS")) || Is(token, QLatin1StringView("WITH")) ||
           Is(token, QLatin1StringView("FOR")) || Is(token, QLatin1StringView("GO"));
}

} // namespace

// ---- CREATE PROCEDURE ----------------------------------------------------------------------

void TDBSQLParser::ParseCreateProcedure(const TQFSQLObjectName &name, TScriptOperation &operation)
{
    auto procedure = std::make_unique<TQFSQLStoredProc>(name);

    // A numbered procedure, «name;2», belongs to a group that is dropped as one.
    if (PeekTokenView() == u";") {
        GetTokenView();
        const QString number = Get(*this);
        procedure->ObjectName->Name += QLatin1Char(';') + number;
        operation.Name().Name = procedure->ObjectName->Name;
    }

    // Parameters, with or without parentheses around them.
    if (!endsProcedureParameters(PeekTokenView())) {
        const bool parenthesised = Accept(*this, QLatin1StringView("("));
        if (parenthesised && PeekTokenView() == u")") {
            GetTokenView(); // «CREATE PROCEDURE p () AS»
        } else {
            for (;;) {
                auto param = std::make_unique<TQFSQLParam>();
                ParseColumn(*param);
                param->Position = procedure->ParamCount() + 1;
                procedure->AddParam(std::move(param));

                const QString next = Peek(*this);
                if (next.isEmpty() || Is(next, QLatin1StringView("AS")) || Is(next, QLatin1StringView("GO")))
                    break;
                if (next == u")") {
                    GetTokenView();
                    if (!parenthesised)
                        LogParseError(QStringLiteral("CREATE PROCEDURE ... \")\" NOT EXPECTED BECAUSE \"(\" WAS MISSING"));
                    break;
                }
                // Without parentheses the options or FOR REPLICATION follow the last parameter.
                if (!parenthesised && (Is(next, QLatin1StringView("WITH")) || Is(next, QLatin1StringView("FOR"))))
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

    QString token = Get(*this);
    if (Is(token, QLatin1StringView("WITH"))) {
        do {
            const QString option = Get(*this);
            if (Is(option, QLatin1StringView("ENCRYPTION"))) {
                procedure->IsEncrypted = true;
            } else if (Is(option, QLatin1StringView("RECOMPILE"))) {
                procedure->Recompile = true;
            } else if (Is(option, QLatin1StringView("EXECUTE")) || Is(option, QLatin1StringView("EXEC"))) {
                if (Accept(*this, QLatin1StringView("AS"))) {
                    procedure->ExecuteAsKind = readExecuteAsWho(*this, procedure->ExecuteAsUser);
                    procedure->HasExecuteAs = procedure->ExecuteAsKind != TExecuteAsKind::NotStated;
                } else {
                    LogParseError(QStringLiteral("UNRECOGNISED CREATE PROCEDURE WITH EXECUTE \"AS\" EXPECTED, \"%1\" FOUND INSTEAD.")
                                      .arg(Peek(*this)));
                    // The principal after a missing AS is still the option's, not the body's.
                    QString user;
                    readExecuteAsWho(*this, user);
                }
            } else if (!isQuietProcedureOption(option)) {
                LogParseError(QStringLiteral("UNRECOGNISED CREATE PROCEDURE WITH OPTION \"%1\" IGNORED.").arg(option));
            }
            token = Get(*this);
        } while (token == u",");
    }

    if (Is(token, QLatin1StringView("FOR"))) {
        const QString replication = Peek(*this);
        if (Is(replication, QLatin1StringView("REPLICATION"))) {
            GetTokenView();
            procedure->ForReplication = true;
        } else {
            LogParseError(QStringLiteral("CREATE PROCEDURE ... FOR \"REPLICATION\" EXPECTED, \"%1\" FOUND INSTEAD").arg(replication));
            if (!Is(replication, QLatin1StringView("AS")) && !Is(replication, QLatin1StringView("GO")))
                GetTokenView(); // the word in REPLICATION's place
        }
        token = Get(*this);
    }

    if (Is(token, QLatin1StringView("AS")))
        ReadBodyText(procedure->SQLText);
    else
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

    const QString open = Peek(*this);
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
            const QString separator = Get(*this);
            if (separator == u")")
                break;
            if (separator != u",") {
                LogParseError(
                    QStringLiteral("EITHER \",\" OR \")\" EXPECTED IN CREATE FUNCTION, \"%1\" FOUND INSTEAD").arg(separator));
                break;
            }
        }
    }

    const QString returns = Peek(*this);
    if (!Is(returns, QLatin1StringView("RETURNS"))) {
        LogParseError(QStringLiteral("CREATE FUNCTION ... \"RETURNS\" EXPECTED BUT \"%1\" ENCOUNTERED INSTEAD").arg(returns));
        record();
        return;
    }
    GetTokenView();

    bool inlineTable = false;
    const QString result = Peek(*this);
    if (result.startsWith(u'@')) {
        // A multi-statement table-valued function: RETURNS @t TABLE (columns and constraints).
        GetTokenView();
        auto tableType = std::make_unique<TQFSQLTableType>();
        TQFSQLObjectName tableName;
        tableName.Name = result.mid(1);
        tableType->Table.ObjectName = tableName.Clone();
        const QString tableWord = Peek(*this);
        if (Is(tableWord, QLatin1StringView("TABLE"))) {
            GetTokenView();
            const QString parenthesis = Peek(*this);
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
    } else if (Is(result, QLatin1StringView("TABLE"))) {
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

    if (Accept(*this, QLatin1StringView("WITH"))) {
        do {
            const QString option = Get(*this);
            if (Is(option, QLatin1StringView("ENCRYPTION"))) {
                function->IsEncrypted = true;
            } else if (Is(option, QLatin1StringView("SCHEMABINDING"))) {
                function->SchemaBinding = true;
            } else if (Is(option, QLatin1StringView("EXECUTE")) || Is(option, QLatin1StringView("EXEC"))) {
                if (!Accept(*this, QLatin1StringView("AS"))) {
                    LogParseError(QStringLiteral("UNRECOGNISED: CREATE FUNCTION WITH ... EXECUTE \"AS\" EXPECTED, \"%1\" FOUND INSTEAD.")
                                      .arg(Peek(*this)));
                } else {
                    // SELF, OWNER and a named user are valid too; only CALLER is kept.
                    QString user;
                    const TExecuteAsKind who = readExecuteAsWho(*this, user);
                    if (who == TExecuteAsKind::Caller)
                        function->ExecuteAsCaller = true;
                    else if (who == TExecuteAsKind::NotStated)
                        LogParseError(
                            QStringLiteral("UNRECOGNISED: CREATE FUNCTION WITH ... EXECUTE \"CALLER\" EXPECTED, \"%1\" FOUND INSTEAD.")
                                .arg(Peek(*this)));
                }
            } else if (Is(option, QLatin1StringView("RETURNS"))) {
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
                    LogParseError(QString::fromLatin1(texts[std::clamp(index, 0, 3)]).arg(Peek(*this)));
                    skipOptionRest(*this);
                }
            } else if (Is(option, QLatin1StringView("CALLED"))) {
                // CALLED ON NULL INPUT: the default behaviour, stated.
                Accept(*this, QLatin1StringView("ON"));
                Accept(*this, QLatin1StringView("NULL"));
                Accept(*this, QLatin1StringView("INPUT"));
            } else if (isQuietFunctionOption(option)) {
                // INLINE = ON | OFF
                if (Accept(*this, QLatin1StringView("=")))
                    GetTokenView();
            } else {
                LogParseError(QStringLiteral("UNRECOGNISED: CREATE FUNCTION WITH ... OPTION \"%1\" - IGNORED.").arg(option));
                skipOptionRest(*this);
            }
        } while (Accept(*this, QLatin1StringView(",")));
    }

    Accept(*this, QLatin1StringView("AS"));
    const QString start = Peek(*this);
    if (inlineTable) {
        if (Is(start, QLatin1StringView("RETURN")))
            GetTokenView();
        else
            LogParseError(QStringLiteral("CREATE FUNCTION ... RETURN TABLE [AS] \"RETURN\" EXPECTED, \"%1\" ENCOUNTERED INSTEAD.")
                              .arg(start));
    } else if (Is(start, QLatin1StringView("BEGIN"))) {
        GetTokenView();
    } else if (!Is(start, QLatin1StringView("EXTERNAL"))) {
        // A CLR function's body is EXTERNAL NAME assembly.class.method, without BEGIN.
        LogParseError(QStringLiteral("CREATE FUNCTION ... \"BEGIN\" EXPECTED, \"%1\" ENCOUNTERED INSTEAD.").arg(start));
    }
    ReadBodyText(function->SQLText);
    record();
}

} // namespace kestrum
