// CREATE: the object kind after the keyword, the name, the reader of each kind, and what the
// statement leaves in the structure.
#include "parser/sql_parser.h"
#include "parser/keyword_match.h"

#include "model/database_structure.h"

namespace kestrum {
namespace {


// What the structure keeps of a statement it does not model: its kind and name.
QString unsupportedDescription(TScriptObjectType kind, const TQFSQLObjectName &name)
{
    QString prefix;
    switch (kind) {
    case TScriptObjectType::Assembly: prefix = QStringLiteral("Create Assembly: "); break;
    case TScriptObjectType::MessageType: prefix = QStringLiteral("Create Message Type: "); break;
    case TScriptObjectType::Queue: prefix = QStringLiteral("Create Queue: "); break;
    case TScriptObjectType::Contract: prefix = QStringLiteral("Create Contract: "); break;
    default: prefix = QStringLiteral("Unknown: "); break;
    }
    return prefix + name.DisplayText();
}

bool isUnsupportedKind(TScriptObjectType kind)
{
    switch (kind) {
    case TScriptObjectType::Assembly:
    case TScriptObjectType::MessageType:
    case TScriptObjectType::Queue:
    case TScriptObjectType::Contract:
    case TScriptObjectType::Service:
        return true;
    default:
        return false;
    }
}

// Statements whose readers stop at their last token; what follows in the batch may be another
// statement.
bool endsOnItsOwn(TScriptObjectType kind)
{
    switch (kind) {
    case TScriptObjectType::Table:
    case TScriptObjectType::Index:
    case TScriptObjectType::XmlIndex:
    case TScriptObjectType::FulltextIndex:
    case TScriptObjectType::UDT:
    case TScriptObjectType::Default:
    case TScriptObjectType::Role:
    case TScriptObjectType::User:
    case TScriptObjectType::XmlSchemaCollection:
        return true;
    default:
        return false;
    }
}

// Indexes belong to their table: the statement records no operation of its own.
bool isIndexKind(TScriptObjectType kind)
{
    return kind == TScriptObjectType::Index || kind == TScriptObjectType::XmlIndex ||
           kind == TScriptObjectType::FulltextIndex;
}

// No name follows the object kind: the batch or statement ends, or the definition begins
// («CREATE PROCEDURE AS ...»). Read as a name, GO would become an object of its own.
bool nameMissing(QStringView next)
{
    return next.isEmpty() || IsChar(next, u';') || IsKeyword(next, u"GO") || IsKeyword(next, u"AS");
}

// The object kind as the messages name it.
QString kindWords(TScriptObjectType kind, const QString &keyword)
{
    switch (kind) {
    case TScriptObjectType::Index: return QStringLiteral("INDEX");
    case TScriptObjectType::XmlIndex: return QStringLiteral("XML INDEX");
    case TScriptObjectType::XmlSchemaCollection: return QStringLiteral("XML SCHEMA COLLECTION");
    case TScriptObjectType::MessageType: return QStringLiteral("MESSAGE TYPE");
    default: return keyword.toUpper();
    }
}

} // namespace

void TDBSQLParser::ParseCreate(bool insideBegin, TScriptOperation **createdOperation)
{
    if (createdOperation)
        *createdOperation = nullptr;

    QString keyword = GetTokenView().toString();
    // CREATE OR ALTER (SQL Server 2016 and later) defines the object as CREATE does.
    if (IsKeyword(keyword, u"OR") && NextTokenIs(u"ALTER")) {
        GetTokenView();
        keyword = GetTokenView().toString();
    }
    TScriptObjectType kind = TScriptObjectType::Unknown;
    bool unique = false;
    bool clustered = false;
    bool primaryXml = false;
    bool authorizationFirst = false;
    bool columnStore = false;

    if (IsKeyword(keyword, u"TABLE")) {
        kind = TScriptObjectType::Table;
    } else if (IsKeyword(keyword, u"VIEW")) {
        kind = TScriptObjectType::View;
    } else if (IsKeyword(keyword, u"PROCEDURE") || IsKeyword(keyword, u"PROC")) {
        kind = TScriptObjectType::Procedure;
    } else if (IsKeyword(keyword, u"INDEX")) {
        kind = TScriptObjectType::Index;
    } else if (IsKeyword(keyword, u"UNIQUE") || IsKeyword(keyword, u"CLUSTERED") ||
               IsKeyword(keyword, u"NONCLUSTERED")) {
        // UNIQUE, CLUSTERED, NONCLUSTERED and COLUMNSTORE in any order, up to and including INDEX.
        QString word = keyword;
        for (;;) {
            if (IsKeyword(word, u"UNIQUE"))
                unique = true;
            else if (IsKeyword(word, u"CLUSTERED"))
                clustered = true;
            else if (IsKeyword(word, u"NONCLUSTERED"))
                clustered = false;
            else if (IsKeyword(word, u"COLUMNSTORE"))
                columnStore = true;
            const QString next = PeekTokenView().toString();
            if (IsKeyword(next, u"INDEX")) {
                GetTokenView();
                break;
            }
            if (!IsKeyword(next, u"UNIQUE") && !IsKeyword(next, u"CLUSTERED") && !IsKeyword(next, u"NONCLUSTERED") &&
                !IsKeyword(next, u"COLUMNSTORE")) {
                LogParseError(QStringLiteral("CREATE [UNIQUE] [CLUSTERED|NONCLUSTERED] \"INDEX\" EXPECTED, \"%1\" FOUND INSTEAD")
                                  .arg(next));
                SkipToGo();
                return;
            }
            word = GetTokenView().toString();
        }
        kind = TScriptObjectType::Index;
    } else if (IsKeyword(keyword, u"TRIGGER")) {
        kind = TScriptObjectType::Trigger;
    } else if (IsKeyword(keyword, u"RULE")) {
        kind = TScriptObjectType::Rule;
    } else if (IsKeyword(keyword, u"DEFAULT")) {
        kind = TScriptObjectType::Default;
    } else if (IsKeyword(keyword, u"FUNCTION")) {
        kind = TScriptObjectType::Function;
    } else if (IsKeyword(keyword, u"TYPE")) {
        kind = TScriptObjectType::UDT;
    } else if (IsKeyword(keyword, u"SCHEMA")) {
        kind = TScriptObjectType::Schema;
        // «CREATE SCHEMA AUTHORIZATION owner» names no schema.
        authorizationFirst = SkipKeyword(u"AUTHORIZATION");
        if (authorizationFirst)
            LogParseWarning(QStringLiteral("CREATE SCHEMA AUTHORIZATION is not supported - it will be ignored."));
    } else if (IsKeyword(keyword, u"XML")) {
        const QString second = GetTokenView().toString();
        if (IsKeyword(second, u"SCHEMA")) {
            const QString third = GetTokenView().toString();
            if (!IsKeyword(third, u"COLLECTION")) {
                LogParseError(QStringLiteral("CREATE XML SCHEMA \"COLLECTION\" EXPECTED, \"%1\" FOUND INSTEAD").arg(third));
                SkipToGo();
                return;
            }
            kind = TScriptObjectType::XmlSchemaCollection;
        } else if (IsKeyword(second, u"INDEX")) {
            kind = TScriptObjectType::XmlIndex;
        } else {
            LogParseError(QStringLiteral("CREATE XML \"SCHEMA\" EXPECTED, \"%1\" FOUND INSTEAD").arg(second));
            SkipToGo();
            return;
        }
    } else if (IsKeyword(keyword, u"PRIMARY")) {
        const QString second = GetTokenView().toString();
        if (!IsKeyword(second, u"XML")) {
            LogParseError(QStringLiteral("CREATE [PRIMARY] \"XML\" EXPECTED, \"%1\" FOUND INSTEAD").arg(second));
            SkipToGo();
            return;
        }
        const QString third = GetTokenView().toString();
        if (!IsKeyword(third, u"INDEX")) {
            LogParseError(QStringLiteral("CREATE [PRIMARY] XML \"INDEX\" EXPECTED, \"%1\" FOUND INSTEAD").arg(third));
            SkipToGo();
            return;
        }
        kind = TScriptObjectType::XmlIndex;
        primaryXml = true;
    } else if (IsKeyword(keyword, u"ROLE")) {
        kind = TScriptObjectType::Role;
    } else if (IsKeyword(keyword, u"USER")) {
        kind = TScriptObjectType::User;
    } else if (IsKeyword(keyword, u"ASSEMBLY")) {
        kind = TScriptObjectType::Assembly;
    } else if (IsKeyword(keyword, u"FULLTEXT")) {
        if (NextTokenIs(u"CATALOG")) {
            // Scripts of later servers create catalogs without an existence test around them;
            // the catalog is read as the wrapped form reads it.
            GetTokenView();
            TQFSQLObjectName name;
            ReadObjectName(name);
            ParseCreateFullTextCatalog(name, nullptr);
            SkipToGo();
            return;
        }
        if (!NextTokenIs(u"INDEX"))
            LogParseError(QStringLiteral("CREATE FULLTEXT \"INDEX\" EXPECTED, \"%1\" FOUND INSTEAD").arg(PeekTokenView().toString()));
        else
            GetTokenView();
        kind = TScriptObjectType::FulltextIndex;
    } else if (IsKeyword(keyword, u"MESSAGE")) {
        if (!NextTokenIs(u"TYPE"))
            LogParseError(QStringLiteral("CREATE MESSAGE \"TYPE\" EXPECTED, \"%1\" FOUND INSTEAD").arg(PeekTokenView().toString()));
        else
            GetTokenView();
        kind = TScriptObjectType::MessageType;
    } else if (IsKeyword(keyword, u"QUEUE")) {
        kind = TScriptObjectType::Queue;
    } else if (IsKeyword(keyword, u"CONTRACT")) {
        kind = TScriptObjectType::Contract;
    } else if (IsKeyword(keyword, u"SERVICE")) {
        kind = TScriptObjectType::Service;
    } else if (ParseUnmodelledCreate(keyword)) {
        return;
    } else {
        LogParseError(QStringLiteral("CREATE \"%1\" WHERE TABLE/VIEW/PROCEDURE/PROC/INDEX/TRIGGER/RULE/DEFAULT/UNIQUE/"
                                     "CLUSTERED/NONCLUSTERED/FUNCTION/TYPE/SCHEMA/XML/PRIMARY/ROLE/USER/ASSEMBLY EXPECTED")
                          .arg(keyword));
        SkipToGo();
        return;
    }

    // The full-text index reader reads its own ON clause.
    TQFSQLObjectName name;
    if (kind != TScriptObjectType::FulltextIndex) {
        if (nameMissing(PeekTokenView())) {
            LogParseError(QStringLiteral("CREATE %1 \"<NAME>\" EXPECTED, \"%2\" FOUND INSTEAD")
                              .arg(kindWords(kind, keyword), PeekTokenView().toString()));
            SkipToGo();
            return;
        }
        ReadObjectName(name);
    }
    // A temporary table (#t, ##t) of a setup script lives in tempdb, not in the database.
    if (kind == TScriptObjectType::Table && name.Name.startsWith(u'#')) {
        SkipStatement(u"CREATE");
        return;
    }

    auto operation = std::make_unique<TScriptOperation>();
    operation->OperationKind = TScriptOperationKind::Create;
    operation->ObjectType = kind;
    operation->Name().Assign(name);

    if (kind == TScriptObjectType::Index)
        ParseCreateIndex(name, unique, clustered, columnStore);
    else
        parseCreateObject(kind, name, *operation, insideBegin, unique, clustered, primaryXml, authorizationFirst);
    // A statement ended by ";" may be followed by more statements in the same batch
    // («CREATE TYPE a FROM int; CREATE TYPE b FROM bit;»), and so may one whose end its reader
    // knows («CREATE TABLE a (...) CREATE TABLE b (...)», a table and its indexes). Routines,
    // views, triggers and rules run to GO.
    bool ended = false;
    while (SkipKeyword(u";"))
        ended = true;
    if (!ended) {
        if (!endsOnItsOwn(kind))
            SkipToGo();
        else if (!(insideBegin && NextTokenIs(u"END")) && !NextTokenStartsStatement())
            SkipStatement(u"CREATE");
    }

    if (!m_structure)
        return;
    if (isUnsupportedKind(kind)) {
        auto unsupported = std::make_unique<TDBUnsupportedObject>(name);
        unsupported->Description = unsupportedDescription(kind, name);
        unsupported->StatementText.Set(StatementText(), &TextStore());
        m_structure->AddUnsupported(std::move(unsupported));
        return;
    }
    if (isIndexKind(kind))
        return;
    if (kind == TScriptObjectType::Schema && authorizationFirst)
        return;
    if (operation->IsSystemObject && m_skipSystemObjects)
        return;
    TScriptOperation *added = m_structure->AddOperation(std::move(operation));
    if (createdOperation)
        *createdOperation = added;
}

// Hands the statement after the name to the reader of its kind. A kind whose reader is not
// wired in here keeps the statement's name and text on its operation, without an object.
void TDBSQLParser::parseCreateObject(TScriptObjectType kind, const TQFSQLObjectName &name,
                                     TScriptOperation &operation, bool insideBegin, bool unique, bool clustered,
                                     bool primaryXml, bool authorizationFirst)
{
    switch (kind) {
    case TScriptObjectType::Table:
        ParseCreateTable(name, operation, insideBegin);
        break;
    case TScriptObjectType::View:
        ParseCreateView(name, operation);
        break;
    case TScriptObjectType::Procedure:
        ParseCreateProcedure(name, operation);
        break;
    case TScriptObjectType::Function:
        ParseCreateFunction(name, operation);
        break;
    case TScriptObjectType::Trigger:
        ParseCreateTrigger(name, operation);
        break;
    case TScriptObjectType::Index:
        ParseCreateIndex(name, unique, clustered);
        break;
    case TScriptObjectType::XmlIndex:
        ParseCreateXmlIndex(name, primaryXml);
        break;
    case TScriptObjectType::FulltextIndex:
        ParseCreateFullTextIndex();
        break;
    case TScriptObjectType::Rule:
        ParseCreateRule(name, operation);
        break;
    case TScriptObjectType::Default:
        ParseCreateDefault(name, operation);
        break;
    case TScriptObjectType::UDT:
        ParseCreateType(name, operation);
        break;
    case TScriptObjectType::Schema:
        ParseCreateSchema(name, operation, authorizationFirst);
        break;
    case TScriptObjectType::Role:
        ParseCreateRole(name, operation);
        break;
    case TScriptObjectType::XmlSchemaCollection:
        ParseCreateXmlSchemaCollection(name, operation);
        break;
    case TScriptObjectType::User:
        ParseCreateUser(name);
        break;
    case TScriptObjectType::Assembly:
        ParseCreateAssembly();
        break;
    case TScriptObjectType::Queue:
        ParseCreateQueue();
        break;
    case TScriptObjectType::Service:
        ParseCreateService();
        break;
    case TScriptObjectType::Contract:
        ParseCreateContract();
        break;
    case TScriptObjectType::MessageType:
        ParseCreateMessageType();
        break;
    default:
        break;
    }
}

} // namespace kestrum
