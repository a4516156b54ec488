// CREATE TRIGGER: DML triggers on tables and views, DDL triggers on the database or the server.

#include "parser/sql_parser.h"
#include "parser/table_reader_support.h"

#include "model/database_structure.h"
#include "model/triggers.h"

#include <QHash>

namespace kestrum {

using namespace tablereader;

namespace {

// The DDL events, in the order that gives each its event member: the first is member 3.
const char *const kDdlEvents[] = {
    "ADD_SERVER_ROLE_MEMBER", "ALTER_AUTHORIZATION_SERVER", "ALTER_LOGIN", "CREATE_DATABASE", "CREATE_ENDPOINT",
    "CREATE_LOGIN", "DENY_SERVER", "DROP_DATABASE", "DROP_ENDPOINT", "DROP_LOGIN", "DROP_SERVER_ROLE_MEMBER",
    "GRANT_SERVER", "REVOKE_SERVER", "ADD_ROLE_MEMBER", "ALTER_DATABASE", "ALTER_APPLICATION_ROLE", "ALTER_ASSEMBLY",
    "ALTER_AUTHORIZATION_DATABASE", "ALTER_CERTIFICATE", "ALTER_ENDPOINT", "ALTER_FUNCTION", "ALTER_INDEX",
    "ALTER_MESSAGE_TYPE", "ALTER_PARTITION_FUNCTION", "ALTER_PARTITION_SCHEME", "ALTER_PROCEDURE", "ALTER_QUEUE",
    "ALTER_REMOTE_SERVICE_BINDING", "ALTER_ROLE", "ALTER_ROUTE", "ALTER_SCHEMA", "ALTER_SERVICE", "ALTER_TABLE",
    "ALTER_TRIGGER", "ALTER_USER", "ALTER_VIEW", "ALTER_XML_SCHEMA_COLLECTION", "CREATE_APPLICATION_ROLE",
    "CREATE_ASSEMBLY", "CREATE_CERTIFICATE", "CREATE_CONTRACT", "CREATE_EVENT_NOTIFICATION", "CREATE_FUNCTION",
    "CREATE_INDEX", "CREATE_MESSAGE_TYPE", "CREATE_PARTITION_FUNCTION", "CREATE_PARTITION_SCHEME",
    "CREATE_PROCEDURE", "CREATE_QUEUE", "CREATE_REMOTE_SERVICE_BINDING", "CREATE_ROLE", "CREATE_ROUTE",
    "CREATE_SCHEMA", "CREATE_SERVICE", "CREATE_STATISTICS", "CREATE_SYNONYM", "CREATE_TABLE", "CREATE_TRIGGER",
    "CREATE_TYPE", "CREATE_USER", "CREATE_VIEW", "CREATE_XML_INDEX", "CREATE_XML_SCHEMA_COLLECTION",
    "DENY_DATABASE", "DROP_STATISTICS", "DROP_APPLICATION_ROLE", "DROP_ASSEMBLY", "DROP_CERTIFICATE",
    "DROP_CONTRACT", "DROP_EVENT_NOTIFICATION", "DROP_FUNCTION", "DROP_INDEX", "DROP_MESSAGE_TYPE",
    "DROP_PARTITION_FUNCTION", "DROP_PARTITION_SCHEME", "DROP_PROCEDURE", "DROP_QUEUE",
    "DROP_REMOTE_SERVICE_BINDING", "DROP_ROLE", "DROP_ROLE_MEMBER", "DROP_ROUTE", "DROP_SCHEMA", "DROP_SERVICE",
    "DROP_SYNONYM", "DROP_TABLE", "DROP_TRIGGER", "DROP_TYPE", "DROP_USER", "DROP_VIEW",
    "DROP_XML_SCHEMA_COLLECTION", "GRANT_DATABASE", "REVOKE_DATABASE", "UPDATE_STATISTICS",
    "DDL_DATABASE_LEVEL_EVENTS", "DDL_TRIGGER_EVENTS", "DDL_FUNCTION_EVENTS", "DDL_SYNONYM_EVENTS",
    "DDL_SSB_EVENTS", "DDL_DATABASE_SECURITY_EVENTS", "DDL_EVENT_NOTIFICATION_EVENTS", "DDL_PROCEDURE_EVENTS",
    "DDL_TABLE_VIEW_EVENTS", "DDL_TYPE_EVENTS", "DDL_XML_SCHEMA_COLLECTION_EVENTS", "DDL_PARTITION_EVENTS",
    "DDL_ASSEMBLY_EVENTS", "DDL_SERVER_LEVEL_EVENTS", "DDL_DATABASE_EVENTS", "DDL_ENDPOINT_EVENTS",
    "DDL_SERVER_SECURITY_EVENTS",
};
constexpr int kFirstDdlOrdinal = 3;
constexpr int kOtherDdlOrdinal = 113;

// Upper-case word -> ordinal, built once.
const QHash<QString, int> &ddlOrdinals()
{
    static const QHash<QString, int> table = [] {
        QHash<QString, int> result;
        int ordinal = kFirstDdlOrdinal;
        for (const char *word : kDdlEvents)
            result.insert(QString::fromLatin1(word), ordinal++);
        return result;
    }();
    return table;
}

// A trigger ON DATABASE or ON ALL SERVER fires on DDL events, not on table changes.
bool isDdlScope(const TQFSQLObjectName &on)
{
    return on.Owner.isEmpty() && on.Database().isEmpty() &&
           (IsKeyword(on.Name, u"DATABASE") || IsKeyword(on.Name, u"ALL"));
}

// A misspelt option word is the option's, not the body's: consumed unless the body starts.
void skipUnlessAs(TDBSQLParser &parser)
{
    const QStringView next = parser.PeekTokenView();
    if (!next.isEmpty() && !IsKeyword(next, u"AS") && !IsKeyword(next, u"GO"))
        parser.GetTokenView();
}

} // namespace

int TDBSQLParser::DdlEventOrdinal(QStringView word)
{
    return ddlOrdinals().value(word.toString().toUpper(), kOtherDdlOrdinal);
}

// Every named event and event group. The groups (DDL_TABLE_VIEW_EVENTS, ...) are what SQL
// Server's own scripts use most, so they are accepted like single events.
bool TDBSQLParser::IsDdlTriggerEvent(QStringView word)
{
    return DdlEventOrdinal(word) != kOtherDdlOrdinal;
}

void TDBSQLParser::ParseCreateTrigger(const TQFSQLObjectName &name, TScriptOperation &operation)
{
    const QString on = PeekTokenView().toString();
    if (!IsKeyword(on, u"ON")) {
        LogParseError(QStringLiteral("CREATE TRIGGER <NAME> \"ON\" expected, \"%1\" encountered instead").arg(on));
        return;
    }
    GetTokenView();

    auto trigger = std::make_unique<TQFSQLTrigger>(name);
    TQFSQLObjectName target;
    ReadObjectName(target);
    // ON ALL SERVER: the scope is kept as "ALL"; SERVER belongs to it.
    if (IsKeyword(target.Name, u"ALL") && target.Owner.isEmpty())
        SkipKeyword(u"SERVER");
    trigger->TableName = target.Clone();
    const bool ddl = isDdlScope(target);
    const auto record = [&] {
        if (m_structure)
            operation.Object = m_structure->AddTrigger(std::move(trigger));
    };

    QString token = GetTokenView().toString();
    if (IsKeyword(token, u"WITH")) {
        do {
            const QString option = GetTokenView().toString();
            if (IsKeyword(option, u"ENCRYPTION")) {
                trigger->IsEncrypted = true;
            } else if (IsKeyword(option, u"EXECUTE") || IsKeyword(option, u"EXEC")) {
                // EXECUTE AS CALLER | SELF | OWNER | 'user' (SQL Server 2005 and later).
                SkipKeyword(u"AS");
                if (AtStringLiteral()) {
                    QString user;
                    ReadLiteral(true, false, user);
                } else {
                    GetTokenView();
                }
            } else if (!IsKeyword(option, u"NATIVE_COMPILATION") &&
                       !IsKeyword(option, u"SCHEMABINDING")) {
                LogParseError(QStringLiteral("CREATE TRIGGER <NAME> ON <TABLE NAME> WITH \"ENCRYPTION\" EXPECTED, \"%1\" ENCOUNTERED INSTEAD.")
                                  .arg(option));
            }
            token = GetTokenView().toString();
        } while (token == u",");
    }

    if (IsKeyword(token, u"FOR")) {
        trigger->Timing = TTriggerTiming::For;
    } else if (IsKeyword(token, u"AFTER")) {
        trigger->Timing = TTriggerTiming::After;
    } else if (IsKeyword(token, u"INSTEAD")) {
        trigger->Timing = TTriggerTiming::InsteadOf;
        const QString of = PeekTokenView().toString();
        if (IsKeyword(of, u"OF"))
            GetTokenView();
        else
            LogParseError(QStringLiteral("CREATE TRIGGER <NAME> ON <TABLE NAME> ... INSTEAD \"OF\" EXPECTED, \"%1\" FOUND INSTEAD.")
                              .arg(of));
    } else {
        LogParseError(
            QStringLiteral("CREATE TRIGGER <NAME> ON <TABLE NAME> ... FOR/AFTER/INSTEAD EXPECTED, \"%1\" FOUND INSTEAD.").arg(token));
        record();
        return;
    }

    trigger->Events = TTriggerEvents();
    trigger->Flags = 0;
    for (;;) {
        const QString event = GetTokenView().toString();
        if (IsKeyword(event, u"INSERT")) {
            trigger->Events.Include(TTriggerEvents::Insert);
        } else if (IsKeyword(event, u"UPDATE")) {
            trigger->Events.Include(TTriggerEvents::Update);
        } else if (IsKeyword(event, u"DELETE")) {
            trigger->Events.Include(TTriggerEvents::Delete);
        } else if (IsDdlTriggerEvent(event)) {
            trigger->Events.Include(DdlEventOrdinal(event));
        } else if (ddl && !event.isEmpty() && !IsKeyword(event, u"AS") && !IsKeyword(event, u"GO")) {
            // An event of a later server (LOGON, CREATE_SEQUENCE, DDL_EVENTS, ...).
            trigger->Events.Include(kOtherDdlOrdinal);
        } else {
            LogParseError(QStringLiteral("CREATE TRIGGER <NAME> ON <TABLE NAME>  FOR \"INSERT\"|\"UPDATE\"|\"DELETE\" EXPECTED, "
                                         "\"%1\" ENCOUNTERED INSTEAD")
                              .arg(event));
            return; // abandoned: the statement holds no trigger
        }
        if (!SkipKeyword(u","))
            break;
    }

    if (SkipKeyword(u"WITH")) {
        const QString append = PeekTokenView().toString();
        if (IsKeyword(append, u"APPEND")) {
            GetTokenView();
            trigger->SetFlag(TQFSQLTrigger::FlagWithAppend, true);
        } else {
            LogParseError(QStringLiteral("CREATE TRIGGER ... WITH \"APPEND\" EXPECTED, \"%1\" ENCOUNTERED INSTEAD.").arg(append));
            skipUnlessAs(*this);
        }
    }
    if (SkipKeyword(u"NOT")) {
        const QString forWord = PeekTokenView().toString();
        if (!IsKeyword(forWord, u"FOR")) {
            LogParseError(QStringLiteral("CREATE TRIGGER ... NOT \"FOR\" EXPECTED, \"%1\" ENCOUNTERED INSTEAD.").arg(forWord));
            skipUnlessAs(*this);
        } else {
            GetTokenView();
            const QString replication = PeekTokenView().toString();
            if (IsKeyword(replication, u"REPLICATION")) {
                GetTokenView();
                trigger->SetFlag(TQFSQLTrigger::FlagNotForReplication, true);
            } else {
                LogParseError(QStringLiteral("CREATE TRIGGER ... NOT FOR \"REPLICATION\" EXPECTED, \"%1\" ENCOUNTERED INSTEAD.")
                                  .arg(replication));
                skipUnlessAs(*this);
            }
        }
    }

    const QString as = PeekTokenView().toString();
    if (IsKeyword(as, u"AS")) {
        GetTokenView();
        ReadBodyText(trigger->BodyText);
    } else {
        LogParseError(QStringLiteral("CREATE TRIGGER <NAME> ON <TABLE NAME>  FOR <...> \"AS\" EXPECTED, \"%1\" ENCOUNTERED INSTEAD")
                          .arg(as));
    }
    record();
}

} // namespace kestrum
