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

// What the words after CREATE say about the statement: the object kind and the options of
// the kind that its reader needs.
struct CreateForm
{
    TScriptObjectType kind = TScriptObjectType::Unknown;
    bool unique = false;
    bool clustered = false;
    bool primaryXml = false;
    bool authorizationFirst = false;
    bool columnStore = false;
};

// The kinds named by one word.
struct KindWord
{
    QStringView word;
    TScriptObjectType kind;
};

constexpr KindWord kKindWords[] = {
    {u"TABLE", TScriptObjectType::Table},       {u"VIEW", TScriptObjectType::View},
    {u"PROCEDURE", TScriptObjectType::Procedure}, {u"PROC", TScriptObjectType::Procedure},
    {u"INDEX", TScriptObjectType::Index},       {u"TRIGGER", TScriptObjectType::Trigger},
    {u"RULE", TScriptObjectType::Rule},         {u"DEFAULT", TScriptObjectType::Default},
    {u"FUNCTION", TScriptObjectType::Function}, {u"TYPE", TScriptObjectType::UDT},
    {u"ROLE", TScriptObjectType::Role},         {u"USER", TScriptObjectType::User},
    {u"ASSEMBLY", TScriptObjectType::Assembly}, {u"QUEUE", TScriptObjectType::Queue},
    {u"CONTRACT", TScriptObjectType::Contract}, {u"SERVICE", TScriptObjectType::Service},
};

// A statement the reader cannot follow: the fault is said and the batch passed over.
bool giveUp(TDBSQLParser &parser, const QString &message)
{
    parser.LogParseError(message);
    parser.SkipToGo();
    return false;
}

bool isIndexOption(QStringView word)
{
    return IsKeyword(word, u"UNIQUE") || IsKeyword(word, u"CLUSTERED") || IsKeyword(word, u"NONCLUSTERED") ||
           IsKeyword(word, u"COLUMNSTORE");
}

// UNIQUE, CLUSTERED, NONCLUSTERED and COLUMNSTORE in any order, up to and including INDEX.
bool readIndexOptions(TDBSQLParser &parser, QString word, CreateForm &form)
{
    for (;;) {
        if (IsKeyword(word, u"UNIQUE"))
            form.unique = true;
        else if (IsKeyword(word, u"CLUSTERED"))
            form.clustered = true;
        else if (IsKeyword(word, u"NONCLUSTERED"))
            form.clustered = false;
        else if (IsKeyword(word, u"COLUMNSTORE"))
            form.columnStore = true;
        const QString next = parser.PeekTokenView().toString();
        if (IsKeyword(next, u"INDEX")) {
            parser.GetTokenView();
            form.kind = TScriptObjectType::Index;
            return true;
        }
        if (!isIndexOption(next))
            return giveUp(parser, QStringLiteral("CREATE [UNIQUE] [CLUSTERED|NONCLUSTERED] \"INDEX\" EXPECTED, \"%1\" FOUND INSTEAD")
                                      .arg(next));
        word = parser.GetTokenView().toString();
    }
}

// After CREATE XML: SCHEMA COLLECTION or INDEX.
bool readXmlKind(TDBSQLParser &parser, CreateForm &form)
{
    const QString second = parser.GetTokenView().toString();
    if (IsKeyword(second, u"INDEX")) {
        form.kind = TScriptObjectType::XmlIndex;
        return true;
    }
    if (!IsKeyword(second, u"SCHEMA"))
        return giveUp(parser, QStringLiteral("CREATE XML \"SCHEMA\" EXPECTED, \"%1\" FOUND INSTEAD").arg(second));
    const QString third = parser.GetTokenView().toString();
    if (!IsKeyword(third, u"COLLECTION"))
        return giveUp(parser, QStringLiteral("CREATE XML SCHEMA \"COLLECTION\" EXPECTED, \"%1\" FOUND INSTEAD").arg(third));
    form.kind = TScriptObjectType::XmlSchemaCollection;
    return true;
}

// After CREATE PRIMARY: XML INDEX.
bool readPrimaryXmlKind(TDBSQLParser &parser, CreateForm &form)
{
    const QString second = parser.GetTokenView().toString();
    if (!IsKeyword(second, u"XML"))
        return giveUp(parser, QStringLiteral("CREATE [PRIMARY] \"XML\" EXPECTED, \"%1\" FOUND INSTEAD").arg(second));
    const QString third = parser.GetTokenView().toString();
    if (!IsKeyword(third, u"INDEX"))
        return giveUp(parser, QStringLiteral("CREATE [PRIMARY] XML \"INDEX\" EXPECTED, \"%1\" FOUND INSTEAD").arg(third));
    form.kind = TScriptObjectType::XmlIndex;
    form.primaryXml = true;
    return true;
}

// The second word of a two-word kind (FULLTEXT INDEX, MESSAGE TYPE): its absence is said, and
// the statement is read as that kind all the same.
void expectSecondWord(TDBSQLParser &parser, QStringView first, QStringView second)
{
    if (parser.NextTokenIs(second))
        parser.GetTokenView();
    else
        parser.LogParseError(QStringLiteral("CREATE %1 \"%2\" EXPECTED, \"%3\" FOUND INSTEAD")
                                 .arg(first.toString(), second.toString(), parser.PeekTokenView().toString()));
}

// The kind of object after CREATE (keyword read). False when the statement was read here
// already (a full-text catalog, a statement of no modelled object) or cannot be followed.
bool readCreateKind(TDBSQLParser &parser, const QString &keyword, CreateForm &form)
{
    for (const KindWord &entry : kKindWords) {
        if (IsKeyword(keyword, entry.word)) {
            form.kind = entry.kind;
            return true;
        }
    }
    if (isIndexOption(keyword) && !IsKeyword(keyword, u"COLUMNSTORE"))
        return readIndexOptions(parser, keyword, form);
    if (IsKeyword(keyword, u"SCHEMA")) {
        form.kind = TScriptObjectType::Schema;
        // «CREATE SCHEMA AUTHORIZATION owner» names no schema.
        form.authorizationFirst = parser.SkipKeyword(u"AUTHORIZATION");
        if (form.authorizationFirst)
            parser.LogParseWarning(QStringLiteral("CREATE SCHEMA AUTHORIZATION is not supported - it will be ignored."));
        return true;
    }
    if (IsKeyword(keyword, u"XML"))
        return readXmlKind(parser, form);
    if (IsKeyword(keyword, u"PRIMARY"))
        return readPrimaryXmlKind(parser, form);
    if (IsKeyword(keyword, u"FULLTEXT")) {
        if (parser.NextTokenIs(u"CATALOG")) {
            // Scripts of later servers create catalogs without an existence test around them;
            // the catalog is read as the wrapped form reads it.
            parser.GetTokenView();
            TQFSQLObjectName name;
            parser.ReadObjectName(name);
            parser.ParseCreateFullTextCatalog(name, nullptr);
            parser.SkipToGo();
            return false;
        }
        expectSecondWord(parser, u"FULLTEXT", u"INDEX");
        form.kind = TScriptObjectType::FulltextIndex;
        return true;
    }
    if (IsKeyword(keyword, u"MESSAGE")) {
        expectSecondWord(parser, u"MESSAGE", u"TYPE");
        form.kind = TScriptObjectType::MessageType;
        return true;
    }
    if (parser.ParseUnmodelledCreate(keyword))
        return false;
    return giveUp(parser, QStringLiteral("CREATE \"%1\" WHERE TABLE/VIEW/PROCEDURE/PROC/INDEX/TRIGGER/RULE/DEFAULT/UNIQUE/"
                                         "CLUSTERED/NONCLUSTERED/FUNCTION/TYPE/SCHEMA/XML/PRIMARY/ROLE/USER/ASSEMBLY EXPECTED")
                              .arg(keyword));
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
    CreateForm form;
    if (!readCreateKind(*this, keyword, form))
        return;
    const TScriptObjectType kind = form.kind;

    // The full-text index reader reads its own ON clause.
    TQFSQLObjectName name;
    if (kind != TScriptObjectType::FulltextIndex) {
        if (nameMissing(PeekTokenView())) {
            giveUp(*this, QStringLiteral("CREATE %1 \"<NAME>\" EXPECTED, \"%2\" FOUND INSTEAD")
                              .arg(kindWords(kind, keyword), PeekTokenView().toString()));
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
        ParseCreateIndex(name, form.unique, form.clustered, form.columnStore);
    else
        parseCreateObject(kind, name, *operation, insideBegin, form.unique, form.clustered, form.primaryXml,
                          form.authorizationFirst);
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
    if (kind == TScriptObjectType::Schema && form.authorizationFirst)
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
