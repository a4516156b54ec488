// CREATE RULE, DEFAULT, TYPE, SCHEMA, ROLE, XML SCHEMA COLLECTION and USER, and the statements
// that are read for their syntax only (assemblies and Service Broker objects).
#include "parser/sql_parser.h"
#include "parser/keyword_match.h"

#include "model/database_structure.h"
#include "model/defaults.h"
#include "model/other_objects.h"
#include "model/rules.h"
#include "model/sql_table.h"
#include "model/user_types.h"

namespace kestrum {
namespace {


// The rest of the statement up to GO as one line of text: one blank wherever whitespace stood
// between two tokens, comments left out. String literals are read whole, so that what they
// hold («'a  b'», «'%--%'») stays exactly as written. singleLiteral tells whether the text is
// one string literal and nothing else.
QString collectUpToGo(TDBSQLParser &parser, bool &singleLiteral)
{
    QString text;
    int pieces = 0;
    bool onlyLiteral = false;
    while (!parser.AtBatchEnd()) {
        const bool space = parser.SpaceBeforeToken();
        QString piece;
        const bool literal = parser.AtStringLiteral();
        if (literal)
            parser.ReadLiteral(false, true, piece);
        else
            piece = parser.GetTokenView().toString();
        if (piece.isEmpty())
            break;
        if (space && !text.isEmpty())
            text += u' ';
        text += piece;
        onlyLiteral = ++pieces == 1 && literal;
    }
    singleLiteral = onlyLiteral;
    while (!text.isEmpty() && (text.front() == u'\r' || text.front() == u'\n'))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == u'\r' || text.back() == u'\n'))
        text.chop(1);
    return text;
}

// «t(p,s)», «t(p)» or «t» from the parts of a base type.
QString baseTypeText(const QString &type, const QString &precision, const QString &scale)
{
    if (precision.isEmpty())
        return type;
    if (scale.isEmpty())
        return type + u'(' + precision + u')';
    return type + u'(' + precision + u',' + scale + u')';
}

} // namespace

// ---- RULE and DEFAULT ------------------------------------------------------------------------

void TDBSQLParser::ParseCreateRule(const TQFSQLObjectName &name, TScriptOperation &operation)
{
    if (!IsKeyword(GetTokenView(), u"AS"))
        return;
    auto rule = std::make_unique<TQFSQLRule>(name);
    bool singleLiteral = false;
    rule->RuleText = collectUpToGo(*this, singleLiteral);
    operation.Object = Structure()->AddRule(std::move(rule));
}

void TDBSQLParser::ParseCreateDefault(const TQFSQLObjectName &name, TScriptOperation &operation)
{
    const QString as = GetTokenView().toString();
    if (!IsKeyword(as, u"AS")) {
        LogParseError(QStringLiteral("CREATE DEFAULT <NAME> \"AS\" EXPECTED, BUT \"%1\" FOUND INSTEAD").arg(as));
        return;
    }
    // The whole value, «getdate()» and «(0)» included; only a value that is one string literal
    // is a string («'a' + 'b'» is an expression).
    bool singleLiteral = false;
    const QString value = collectUpToGo(*this, singleLiteral);
    auto object = std::make_unique<TQFSQLDefault>(name);
    if (singleLiteral) {
        object->SetValue(value);
    } else {
        object->ValueText = value;
        object->IsString = false;
    }
    operation.Object = Structure()->AddDefault(std::move(object));
}

// ---- TYPE ------------------------------------------------------------------------------------

void TDBSQLParser::ParseCreateType(const TQFSQLObjectName &name, TScriptOperation &operation)
{
    auto type = std::make_unique<TQFSQLUDDT>(name);
    const QString keyword = GetTokenView().toString();
    if (IsKeyword(keyword, u"AS")) {
        const QString table = GetTokenView().toString();
        if (!IsKeyword(table, u"TABLE")) {
            LogParseError(QStringLiteral("CREATE TYPE ... \"FROM\" EXPECTED, \"%1\" FOUND INSTEAD").arg(table));
            return;
        }
        type->Kind = TUDDTKind::ukTable;
        const QString open = PeekTokenView().toString();
        if (open != u"(") {
            LogParseError(QStringLiteral("CREATE TYPE <type name> AS TABLE \"(\" EXPECTED, BUT \"%1\" FOUND INSTEAD.").arg(open));
            return;
        }
        auto body = std::make_unique<TQFSQLTable>();
        ParseTableBody(*body);
        type->TypeTable = std::move(body);
    } else if (IsKeyword(keyword, u"EXTERNAL")) {
        if (IsKeyword(GetTokenView(), u"NAME")) {
            type->AssemblyName = ReadIdentifier();
            if (SkipKeyword(u"."))
                type->ClassName = ReadIdentifier();
        }
        type->Kind = TUDDTKind::ukExternalName;
    } else if (IsKeyword(keyword, u"FROM")) {
        type->Kind = TUDDTKind::ukFrom;
        const QString base = ReadIdentifier();
        QString precision;
        QString scale;
        if (SkipKeyword(u"(")) {
            precision = GetTokenView().toString();
            if (SkipKeyword(u","))
                scale = GetTokenView().toString();
            const QString close = GetTokenView().toString();
            if (close != u")")
                LogParseError(QStringLiteral("CREATE TYPE ... FROM ...(...\")\" EXPECTED, \"%1\" FOUND INSTEAD").arg(close));
        }
        type->BaseTypeText = baseTypeText(base, precision, scale);
        if (SkipKeyword(u"NOT")) {
            const QString null = PeekTokenView().toString();
            if (IsKeyword(null, u"NULL")) {
                GetTokenView();
                type->NullText = QStringLiteral("NOT NULL");
            } else {
                LogParseError(QStringLiteral("CREATE TYPE ... FROM ... NOT \"NULL\" EXPECTED, \"%1\" FOUND INSTEAD").arg(null));
            }
        } else if (SkipKeyword(u"NULL")) {
            type->NullText = QStringLiteral("NULL");
        }
    } else {
        LogParseError(QStringLiteral("CREATE TYPE ... \"FROM\" EXPECTED, \"%1\" FOUND INSTEAD").arg(keyword));
        return;
    }
    operation.Object = Structure()->AddUDDT(std::move(type));
}

// ---- SCHEMA, ROLE, USER ------------------------------------------------------------------------

void TDBSQLParser::ParseCreateSchema(const TQFSQLObjectName &name, TScriptOperation &operation, bool authorizationFirst)
{
    // «CREATE SCHEMA AUTHORIZATION owner» names no schema (the dispatch has said so).
    if (authorizationFirst)
        return;
    auto schema = std::make_unique<TQFSQLSchema>(name);
    if (SkipKeyword(u"AUTHORIZATION"))
        schema->Authorization = ReadIdentifier();
    operation.Object = Structure()->AddSchema(std::move(schema));
}

void TDBSQLParser::ParseAlterAuthorization()
{
    const auto passOver = [this] { SkipStatement(u"ALTER"); };
    if (!SkipKeyword(u"ON")) {
        LogParseError(QStringLiteral("ALTER AUTHORIZATION \"ON\" EXPECTED, \"%1\" FOUND INSTEAD").arg(PeekTokenView().toString()));
        passOver();
        return;
    }
    // The class: SCHEMA::, ROLE::, OBJECT::, ...; without one the name is an object's.
    QString kind;
    QStringView next = PeekTokenView();
    if (IsKeyword(next, u"SCHEMA") || IsKeyword(next, u"ROLE")) {
        kind = GetTokenView().toString().toUpper();
        if (PeekTokenView() == u"::") {
            GetTokenView();
        } else {
            for (int i = 0; i < 2; ++i)
                if (!SkipKeyword(u":")) {
                    LogParseError(QStringLiteral("ALTER AUTHORIZATION ON %1 \"::\" EXPECTED, \"%2\" FOUND INSTEAD")
                                      .arg(kind, PeekTokenView().toString()));
                    passOver();
                    return;
                }
        }
    }
    if (kind.isEmpty()) {
        passOver();
        return;
    }
    TQFSQLObjectName name;
    ReadObjectName(name);
    if (!SkipKeyword(u"TO")) {
        LogParseError(QStringLiteral("ALTER AUTHORIZATION ON %1::%2 \"TO\" EXPECTED, \"%3\" FOUND INSTEAD")
                          .arg(kind, name.Name, PeekTokenView().toString()));
        passOver();
        return;
    }
    // «TO SCHEMA OWNER» hands an object back to its schema's owner; a schema or role takes a
    // principal.
    const QString owner = ReadIdentifier();
    passOver();
    if (!m_structure)
        return;
    TQFSQLObjectName bare;
    bare.Name = name.Name;
    if (kind == u"SCHEMA") {
        if (TQFSQLSchema *schema = m_structure->Schemas.ByNameOrBareName(bare))
            schema->Authorization = owner;
        else
            LogParseError(QStringLiteral("ALTER AUTHORIZATION ON SCHEMA::%1: NO SCHEMA OF THAT NAME").arg(name.Name));
    } else if (TQFSQLRole *role = m_structure->Roles.ByNameOrBareName(bare)) {
        role->Authorization = owner;
    } else {
        LogParseError(QStringLiteral("ALTER AUTHORIZATION ON ROLE::%1: NO ROLE OF THAT NAME").arg(name.Name));
    }
}

void TDBSQLParser::ParseCreateRole(const TQFSQLObjectName &name, TScriptOperation &operation)
{
    auto role = std::make_unique<TQFSQLRole>(name);
    if (SkipKeyword(u"AUTHORIZATION"))
        role->Authorization = ReadIdentifier();
    operation.Object = Structure()->AddRole(std::move(role));
}

// Users are not modelled, but every form the server accepts is read without a message:
//   CREATE USER name [ {FOR | FROM} LOGIN login | {FOR | FROM} CERTIFICATE c
//                    | {FOR | FROM} ASYMMETRIC KEY k | FROM EXTERNAL PROVIDER | WITHOUT LOGIN ]
//                    [ WITH option = value [, ...] ]
// Scripting tools write «WITHOUT LOGIN» for users that have none and leave WITH out when the
// user has no default schema.
void TDBSQLParser::ParseCreateUser(const TQFSQLObjectName &)
{
    QString login;
    if (SkipKeyword(u"WITHOUT")) {
        if (!SkipKeyword(u"LOGIN")) {
            LogParseError(QStringLiteral("CREATE USER ... WITHOUT \"LOGIN\" EXPECTED BUT \"%1\" FOUND INSTEAD.")
                              .arg(PeekTokenView()));
            return;
        }
    } else if (SkipKeyword(u"FOR") || SkipKeyword(u"FROM")) {
        if (SkipKeyword(u"LOGIN") || SkipKeyword(u"CERTIFICATE")) {
            login = ReadIdentifier();
        } else if (NextTokensAre({u"ASYMMETRIC", u"KEY"}) || NextTokensAre({u"EXTERNAL", u"PROVIDER"})) {
            const bool key = NextTokenIs(u"ASYMMETRIC");
            GetTokenView();
            GetTokenView();
            if (key)
                login = ReadIdentifier();
        } else {
            LogParseError(QStringLiteral("CREATE USER ... FOR \"LOGIN\" EXPECTED BUT \"%1\" FOUND INSTEAD.").arg(PeekTokenView()));
            return;
        }
    }
    const QStringView next = PeekTokenView();
    if (!IsKeyword(next, u"WITH")) {
        // The statement ends here (a user of the login of its own name when nothing followed).
        if (!next.isEmpty() && next != u";" && !NextTokenStartsStatement() && !IsKeyword(next, u"GO"))
            LogParseError(QStringLiteral("CREATE USER ... \"FOR\" EXPECTED BUT \"%1\" FOUND INSTEAD.").arg(next));
        return;
    }
    GetTokenView();
    // DEFAULT_SCHEMA, DEFAULT_LANGUAGE, SID, PASSWORD, ALLOW_ENCRYPTED_VALUE_MODIFICATIONS.
    for (;;) {
        const QString option = GetTokenView().toString();
        if (PeekTokenView() != u"=") {
            LogParseError(QStringLiteral("CREATE USER ... FOR LOGIN %1 WITH %2 \"=\" EXPECTED BUT \"%3\" FOUND INSTEAD.")
                              .arg(login, option, PeekTokenView()));
            return;
        }
        GetTokenView();
        if (AtStringLiteral()) {
            QString ignored;
            ReadLiteralInBatch(ignored);
        } else {
            skipLiteralOrName();
        }
        if (PeekTokenView() != u",")
            return;
        GetTokenView();
    }
}

// ---- XML SCHEMA COLLECTION -----------------------------------------------------------------------

void TDBSQLParser::ParseCreateXmlSchemaCollection(const TQFSQLObjectName &name, TScriptOperation &operation)
{
    const QString as = GetTokenView().toString();
    if (!IsKeyword(as, u"AS")) {
        LogParseError(QStringLiteral("CREATE XML SCHEMA COLLECTION <name> \"AS\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(as));
        return;
    }
    if (!AtStringLiteral()) {
        QString found = PeekTokenView().toString();
        if (IsKeyword(found, u"N")) {
            GetTokenView();
            found = PeekTokenView().toString();
        }
        LogParseError(QStringLiteral("CREATE XML SCHEMA COLLECTION <name> AS N \"'\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(found));
        return;
    }
    // The XML is data, not SQL: read as one literal it keeps «<!-- ... -->», «--» and every
    // blank exactly; each doubled quote is one quote of the XML.
    auto collection = std::make_unique<TQFSQLXmlSchemaCollection>(name);
    ReadLiteral(true, false, collection->SchemaText);
    operation.Object = Structure()->AddXmlSchemaCollection(std::move(collection));
}

// ---- Assemblies and Service Broker objects (syntax only) ------------------------------------------

void TDBSQLParser::ParseCreateAssembly()
{
    if (SkipKeyword(u"AUTHORIZATION"))
        ReadIdentifier();
    const QString from = PeekTokenView().toString();
    if (!IsKeyword(from, u"FROM")) {
        LogParseError(QStringLiteral("CREATE ASSEMBLY ... \"FROM\" EXPECTED BUT \"%1\" FOUND INSTEAD.").arg(from));
        return;
    }
    GetTokenView();
    QString value;
    ReadLiteral(true, false, value);
}

bool TDBSQLParser::ReadOnOffSetting(const QString &prefix)
{
    const QString equals = PeekTokenView().toString();
    if (equals != u"=") {
        LogParseError(prefix + QStringLiteral(" \"=\" expected, but \"%1\" found instead.").arg(equals));
        return false;
    }
    GetTokenView();
    const QString value = GetTokenView().toString();
    if (!IsKeyword(value, u"ON") && !IsKeyword(value, u"OFF"))
        LogParseError(prefix + QStringLiteral(" = \"ON\"/\"OFF\" ") + QStringLiteral("expected, but \"%1\" found instead.").arg(value));
    return true;
}

void TDBSQLParser::ParseCreateQueue()
{
    if (!SkipKeyword(u"WITH"))
        return;
    const QString withPrefix = QStringLiteral("CREATE QUEUE ... WITH ... ");
    for (;;) {
        const QString option = PeekTokenView().toString();
        if (IsKeyword(option, u"STATUS") || IsKeyword(option, u"RETENTION")) {
            GetTokenView();
            ReadOnOffSetting(withPrefix + option);
        } else if (IsKeyword(option, u"ACTIVATION") || IsKeyword(option, u"POISON_MESSAGE_HANDLING")) {
            GetTokenView();
            const bool activation = IsKeyword(option, u"ACTIVATION");
            const QString open = PeekTokenView().toString();
            if (open != u"(") {
                LogParseError(QStringLiteral("CREATE QUEUE ... WITH ... ACTIVATION/POISON_MESSAGE_HANDLING \"(\"expected, but \"%1\" found instead.")
                                  .arg(open));
                return;
            }
            GetTokenView();
            for (;;) {
                const QString item = PeekTokenView().toString();
                if (!activation) {
                    if (!IsKeyword(item, u"STATUS")) {
                        LogParseError(QStringLiteral("CREATE QUEUE ... WITH ... POISON_MESSAGE_HANDLING ( \"STATUS\" expected, but \"%1\" found instead.")
                                          .arg(item));
                        return;
                    }
                    GetTokenView();
                    ReadOnOffSetting(QStringLiteral("CREATE QUEUE ... WITH ... POISON_MESSAGE_HANDLING ( ... STATUS"));
                } else if (IsKeyword(item, u"STATUS")) {
                    GetTokenView();
                    ReadOnOffSetting(QStringLiteral("CREATE QUEUE ... WITH ... ACTIVATION ( ... STATUS"));
                } else if (IsKeyword(item, u"PROCEDURE_NAME")) {
                    GetTokenView();
                    if (!SkipKeyword(u"=")) {
                        LogParseError(QStringLiteral("CREATE QUEUE ... WITH ... PROCEDURE_NAME \"=\" expected, but \"%1\" found instead.")
                                          .arg(PeekTokenView().toString()));
                        return;
                    }
                    TQFSQLObjectName procedure;
                    ReadObjectName(procedure);
                } else if (IsKeyword(item, u"MAX_QUEUE_READERS")) {
                    GetTokenView();
                    if (!SkipKeyword(u"=")) {
                        LogParseError(QStringLiteral("CREATE QUEUE ... WITH ... ACTIVATION ( ... MAX_QUEUE_READERS \"=\" expected, but \"%1\" found instead.")
                                          .arg(PeekTokenView().toString()));
                        return;
                    }
                    GetTokenView();
                } else if (IsKeyword(item, u"EXECUTE")) {
                    GetTokenView();
                    if (!SkipKeyword(u"AS")) {
                        LogParseError(QStringLiteral("CREATE QUEUE ... WITH ... ACTIVATION ( ... EXECUTE \"AS\" expected, but \"%1\" found instead.")
                                          .arg(PeekTokenView().toString()));
                        return;
                    }
                    // SELF, OWNER or a user name ('name').
                    if (AtStringLiteral()) {
                        QString user;
                        ReadLiteral(true, false, user);
                    } else {
                        ReadIdentifier();
                    }
                } else {
                    break;
                }
                if (!SkipKeyword(u","))
                    break;
            }
            const QString close = PeekTokenView().toString();
            if (close != u")") {
                LogParseError(QStringLiteral("CREATE QUEUE ... WITH ... ACTIVATION/POISON_MESSAGE_HANDLING ( ... \")\"expected, but \"%1\" found instead.")
                                  .arg(close));
                return;
            }
            GetTokenView();
        } else {
            LogParseError(QStringLiteral("CREATE QUEUE ... WITH ... \"STATUS\"/\"RETENTION\"/\"ACTIVATION\"/\"POISON_MESSAGE_HANDLING\" expected, but \"%1\" found instead.")
                              .arg(option));
            return;
        }
        if (!SkipKeyword(u","))
            return;
    }
}

void TDBSQLParser::ParseCreateService()
{
    if (SkipKeyword(u"AUTHORIZATION"))
        ReadIdentifier();
    QString next = PeekTokenView().toString();
    if (!IsKeyword(next, u"ON")) {
        LogParseError(QStringLiteral("CREATE SERVICE ... \"ON\" expected, but \"%1\" found instead.").arg(next));
        return;
    }
    GetTokenView();
    next = PeekTokenView().toString();
    if (!IsKeyword(next, u"QUEUE")) {
        LogParseError(QStringLiteral("CREATE SERVICE ... \"ON\" expected, but \"%1\" found instead.").arg(next));
        return;
    }
    GetTokenView();
    TQFSQLObjectName queue;
    ReadObjectName(queue);
    if (!SkipKeyword(u"("))
        return;
    do {
        ReadIdentifier();
    } while (SkipKeyword(u","));
    const QString close = PeekTokenView().toString();
    if (close != u")") {
        LogParseError(QStringLiteral("CREATE SERVICE ... ( ... \")\" expected, but \"%1\" found instead.").arg(close));
        return;
    }
    GetTokenView();
}

void TDBSQLParser::ParseCreateContract()
{
    if (SkipKeyword(u"AUTHORIZATION"))
        ReadIdentifier();
    if (!SkipKeyword(u"("))
        return;
    do {
        const QString messageType = ReadIdentifier();
        QString next = PeekTokenView().toString();
        if (!IsKeyword(next, u"SENT")) {
            LogParseError(QStringLiteral("CREATE CONTRACT (%1 \"SENT\" expected, but \"%2\" found instead.").arg(messageType, next));
            return;
        }
        GetTokenView();
        next = PeekTokenView().toString();
        if (!IsKeyword(next, u"BY")) {
            LogParseError(QStringLiteral("CREATE CONTRACT (%1 SENT \"BY\" expected, but \"%2\" found instead.").arg(messageType, next));
            return;
        }
        GetTokenView();
        next = PeekTokenView().toString();
        if (!IsKeyword(next, u"INITIATOR") && !IsKeyword(next, u"TARGET") && !IsKeyword(next, u"ANY")) {
            LogParseError(QStringLiteral("CREATE CONTRACT (%1 SENT BY \"INITIATOR\"/\"TARGET\"/\"ANY\" expected, but \"%2\" found instead.")
                              .arg(messageType, next));
            return;
        }
        GetTokenView();
    } while (SkipKeyword(u","));
    const QString close = PeekTokenView().toString();
    if (close != u")") {
        LogParseError(QStringLiteral("CREATE CONTRACT ( ... \")\" expected, but \"%1\" found instead.").arg(close));
        return;
    }
    GetTokenView();
}

void TDBSQLParser::ParseCreateMessageType()
{
    if (SkipKeyword(u"AUTHORIZATION"))
        ReadIdentifier();
    if (!SkipKeyword(u"VALIDATION"))
        return;
    const QString equals = PeekTokenView().toString();
    if (equals != u"=") {
        LogParseError(QStringLiteral("CREATE MESSAGE TYPE ... VALIDATION \"=\" expected, but \"%1\" found instead.").arg(equals));
        return;
    }
    GetTokenView();
    const QString value = PeekTokenView().toString();
    if (IsKeyword(value, u"NONE") || IsKeyword(value, u"EMPTY") || IsKeyword(value, u"WELL_FORMED_XML")) {
        GetTokenView();
    } else if (IsKeyword(value, u"VALID_XML")) {
        GetTokenView();
        if (NextTokensAre({u"WITH", u"SCHEMA", u"COLLECTION"})) {
            GetTokenView();
            GetTokenView();
            GetTokenView();
            TQFSQLObjectName collection;
            ReadObjectName(collection);
        }
    } else {
        LogParseError(QStringLiteral("CREATE MESSAGE TYPE ... VALIDATION = \"NONE\"/\"EMPTY\"/\"WELL_FORMED_XML\"/\"VALID_XML\" expected, but \"%1\" found instead.")
                          .arg(value));
    }
}

} // namespace kestrum
