// Where a statement ends when the script does not say so with GO: the statements the model
// keeps nothing of (USE, PRINT, INSERT, GRANT, ...) are passed over up to a ";", GO, or the
// keyword that begins the next statement, so that a whole database written as one batch is
// read completely. IF statements that test no schema object (setup scripts: IF DB_ID(...),
// IF @@ERROR <> 0, IF SERVERPROPERTY(...)) have their condition passed over and their
// statements read.
#include "parser/sql_parser.h"
#include "parser/keyword_match.h"

#include "model/database_structure.h"
#include "model/other_objects.h"

namespace kestrum {
namespace {

// The words that matter for statement boundaries.
enum class Word : quint8 {
    None,
    // Begin a statement that may define schema.
    Create, Alter, Drop, Exec, If,
    // Begin a statement of no schema object.
    Set, Insert, Update, Delete, Merge, Grant, Rollback, Begin, Else, Other,
    // Begin a statement only where nothing else is going on (after a complete statement).
    Select,
    // Inside statements.
    End, Case, To, From, For, Then, With, Exists,
};

struct WordEntry
{
    QStringView text;
    Word word;
};

constexpr WordEntry kWords[] = {
    {u"CREATE", Word::Create},     {u"ALTER", Word::Alter},
    {u"DROP", Word::Drop},         {u"EXEC", Word::Exec},
    {u"EXECUTE", Word::Exec},      {u"IF", Word::If},
    {u"SET", Word::Set},           {u"INSERT", Word::Insert},
    {u"UPDATE", Word::Update},     {u"DELETE", Word::Delete},
    {u"MERGE", Word::Merge},       {u"GRANT", Word::Grant},
    {u"DENY", Word::Grant},        {u"REVOKE", Word::Grant},
    {u"ROLLBACK", Word::Rollback}, {u"BEGIN", Word::Begin},
    {u"ELSE", Word::Else},         {u"USE", Word::Other},
    {u"PRINT", Word::Other},       {u"DECLARE", Word::Other},
    {u"RAISERROR", Word::Other},   {u"CHECKPOINT", Word::Other},
    {u"DBCC", Word::Other},        {u"TRUNCATE", Word::Other},
    {u"WHILE", Word::Other},       {u"COMMIT", Word::Other},
    {u"RETURN", Word::Other},      {u"GOTO", Word::Other},
    {u"DEALLOCATE", Word::Other},  {u"RECONFIGURE", Word::Other},
    {u"BACKUP", Word::Other},      {u"RESTORE", Word::Other},
    {u"KILL", Word::Other},        {u"SHUTDOWN", Word::Other},
    {u"SAVE", Word::Other},        {u"THROW", Word::Other},
    {u"WAITFOR", Word::Other},     {u"SELECT", Word::Select},
    {u"END", Word::End},           {u"CASE", Word::Case},
    {u"TO", Word::To},             {u"FROM", Word::From},
    {u"FOR", Word::For},           {u"THEN", Word::Then},
    {u"WITH", Word::With},         {u"EXISTS", Word::Exists},
};

Word wordOf(QStringView token)
{
    // Every word of the table is 2 to 11 letters long: punctuation, names and numbers leave at
    // once.
    if (token.size() < 2 || token.size() > 11)
        return Word::None;
    const char16_t first = token.front().unicode() & ~0x20;
    if (first < u'A' || first > u'Z')
        return Word::None;
    for (const WordEntry &entry : kWords)
        if (entry.text.size() == token.size() && entry.text.front().unicode() == first &&
            IsKeyword(token, entry.text))
            return entry.word;
    return Word::None;
}

bool beginsStatement(Word word)
{
    return word >= Word::Create && word <= Word::Other;
}

// Statements of no schema object that a script may hold beside the schema; their first word.
constexpr QStringView kPassedOverWords[] = {
    u"END",      u"WITH",      u"OPEN",
    u"CLOSE",    u"FETCH",     u"BREAK",
    u"CONTINUE", u"ENABLE",    u"DISABLE",
    u"BULK",     u"UPDATETEXT", u"WRITETEXT",
    u"READTEXT", u"SETUSER",   u"REVERT",
    u"RECEIVE",  u"SEND",      u"MOVE",
    u"GET",      u"(",         u"TRAN",
};

// Procedures about the database or the server as a whole: setup scripts call them before the
// schema; nothing of them belongs to the model.
constexpr QStringView kSetupProcedures[] = {
    u"sp_dbcmptlevel", u"sp_dboption",
    u"sp_configure",   u"sp_changedbowner",
    u"sp_db_vardecimal_storage_format", u"sp_fulltext_service",
    u"sp_addumpdevice", u"sp_detach_db",
    u"sp_attach_db",   u"sp_addsrvrolemember",
};

// The catalog tables and views an existence test of a schema object reads (the wrapper
// reader's forms); a condition on anything else (sys.databases, sysdatabases, a user table)
// tests no object of the script.
constexpr QStringView kObjectCatalogs[] = {
    u"sysobjects", u"sysindexes", u"systypes",
    u"syslogins", u"sysusers", u"sysfulltextcatalogs",
    u"fn_listextendedproperty", u"schemas", u"types",
    u"objects", u"indexes", u"foreign_keys",
    u"xml_schema_collections", u"views", u"check_constraints",
    u"triggers", u"database_principals", u"fulltext_indexes",
    u"default_constraints", u"key_constraints",
    u"fulltext_catalogs", u"synonyms", u"sequences",
    u"procedures", u"tables", u"assemblies",
    u"service_queues", u"services", u"service_contracts",
    u"service_message_types", u"partition_functions",
    u"partition_schemes", u"stats", u"columns",
    u"table_types", u"master",
};

// Catalogs of the server or of the database as a whole: setup scripts test them.
constexpr QStringView kSetupCatalogs[] = {
    u"databases", u"sysdatabases", u"configurations", u"sysconfigures", u"server_principals", u"sql_logins",
    u"master_files", u"database_files", u"filegroups", u"sysfilegroups", u"servers",
    u"sysservers", u"syslanguages", u"messages", u"sysmessages", u"database_mirroring",
};

template <std::size_t N>
bool isOneOf(QStringView token, const QStringView (&words)[N])
{
    for (QStringView word : words)
        if (IsKeyword(token, word))
            return true;
    return false;
}

} // namespace

bool TDBSQLParser::NextTokenStartsStatement()
{
    const QStringView next = PeekTokenView();
    const Word word = wordOf(next);
    if (beginsStatement(word) || word == Word::Select)
        return true;
    // The END of a block whose statements are being read.
    return word == Word::End && m_blockDepth > 0;
}

bool TDBSQLParser::IsPassedOverStatement(QStringView first)
{
    const Word word = wordOf(first);
    if (word == Word::Select || (beginsStatement(word) && word != Word::Create && word != Word::Alter &&
                                 word != Word::Drop && word != Word::Exec && word != Word::If))
        return true;
    return isOneOf(first, kPassedOverWords);
}

bool TDBSQLParser::IsSetupProcedure(QStringView name)
{
    return isOneOf(name, kSetupProcedures);
}

void TDBSQLParser::skipLiteralOrName()
{
    const QStringView token = PeekTokenView();
    if (IsChar(token, u'\'')) {
        QString ignored;
        ReadLiteralInBatch(ignored);
        return;
    }
    if (IsChar(token, u'[') || IsChar(token, u'"')) {
        QString ignored;
        ReadDelimitedName(ignored);
        return;
    }
    GetTokenView();
}

void TDBSQLParser::passToken(QStringView token, int &depth)
{
    if (IsChar(token, u'(')) {
        ++depth;
    } else if (IsChar(token, u')')) {
        if (depth > 0)
            --depth;
    } else if (IsChar(token, u'\'') || IsChar(token, u'[') || IsChar(token, u'"')) {
        skipLiteralOrName();
        return;
    }
    GetTokenView();
}

void TDBSQLParser::SkipStatement(QStringView firstWord, QString *collation)
{
    const Word first = wordOf(firstWord);
    // GRANT, DENY and REVOKE name permissions (INSERT, EXECUTE, ALTER, CREATE TABLE, ...) up
    // to TO or FROM.
    bool permissions = first == Word::Grant;
    int depth = 0;
    int cases = 0;
    Word previous = Word::None;
    for (;;) {
        const QStringView token = PeekTokenView();
        if (token.isEmpty() || (token.size() == 2 && IsKeyword(token, u"GO")))
            return;
        if (depth == 0) {
            if (IsChar(token, u';')) {
                GetTokenView();
                return;
            }
            if (collation && IsKeyword(token, u"COLLATE")) {
                GetTokenView();
                const QStringView next = PeekTokenView();
                *collation = IsChar(next, u'[') || IsChar(next, u'"') ? ReadIdentifier() : GetTokenView().toString();
                continue;
            }
            const Word word = wordOf(token);
            if (permissions) {
                permissions = word != Word::To && word != Word::From;
            } else if (word == Word::Case) {
                ++cases;
            } else if (word == Word::End) {
                if (cases > 0)
                    --cases;
                else if (m_blockDepth > 0)
                    return; // the END of the block around the statement
            } else if (word == Word::Else) {
                if (cases == 0)
                    return;
            } else if (beginsStatement(word)) {
                bool continues = false;
                switch (word) {
                case Word::Set:
                    // UPDATE t SET ..., ALTER DATABASE d SET ...
                    continues = first == Word::Update || first == Word::Merge || first == Word::Alter;
                    break;
                case Word::Insert:
                case Word::Update:
                case Word::Delete:
                    // MERGE ... THEN UPDATE, a cursor's FOR UPDATE
                    continues = first == Word::Merge || previous == Word::For || previous == Word::Then;
                    break;
                case Word::Exec:
                    // INSERT t EXEC proc, WITH EXECUTE AS
                    continues = first == Word::Insert || previous == Word::With;
                    break;
                case Word::Rollback:
                    // ALTER DATABASE d SET ... WITH ROLLBACK IMMEDIATE
                    continues = first == Word::Alter;
                    break;
                case Word::If:
                    // DROP DATABASE IF EXISTS d
                    continues = first == Word::Drop;
                    break;
                default:
                    break;
                }
                if (!continues)
                    return;
            }
            previous = word;
        }
        passToken(token, depth);
    }
}

void TDBSQLParser::SkipStatementAsUnknown(QStringView firstWord)
{
    SkipStatement(firstWord);
    if (!m_structure)
        return;
    auto unknown = std::make_unique<TDBUnknownObject>();
    unknown->StatementText.Set(StatementText(), &m_texts);
    m_structure->AddUnknown(std::move(unknown));
}

// ---- IF statements of setup scripts ------------------------------------------------------------

bool TDBSQLParser::IfTestsSchemaObject()
{
    // [NOT] EXISTS (SELECT * FROM <catalog> ...), OBJECT_ID(...), (@@microsoftversion ...) and
    // the full-text tests: the wrapper forms. Everything else (IF DB_ID(...), IF @@ERROR <> 0,
    // IF EXISTS (SELECT name FROM sys.databases ...), IF COL_LENGTH(...)) tests no schema
    // object of the script.
    const QStringView first = PeekTokenView();
    if (IsKeyword(first, u"OBJECT_ID") || IsKeyword(first, u"fulltextserviceproperty"))
        return true;
    if (IsChar(first, u'('))
        return NextTokensAre({u"(", u"@@microsoftversion"}) || NextTokensAre({u"(", u"1", u"=", u"FULLTEXTSERVICEPROPERTY"});
    if (!IsKeyword(first, u"NOT") && !IsKeyword(first, u"EXISTS"))
        return false;
    MarkIndex();
    bool objectTest = true;
    const bool negative = SkipKeyword(u"NOT");
    if (negative && !NextTokenIs(u"EXISTS")) {
        objectTest = false; // IF NOT @@ERROR = 0, IF NOT DB_ID(...) IS NULL
    } else {
        GetTokenView(); // EXISTS
        if (SkipKeyword(u"(") && SkipKeyword(u"SELECT")) {
            const bool delimited = IsChar(PeekTokenView(), u'[') || IsChar(PeekTokenView(), u'"');
            const QString columns = delimited ? ReadIdentifier() : GetTokenView().toString();
            const bool allColumns = !delimited && (columns == u"*" || columns == u"1");
            if (!allColumns && negative) {
                // IF NOT EXISTS (SELECT name FROM sys.databases ...)
                objectTest = false;
            } else if (SkipKeyword(u"FROM")) {
                // The parts of the first table's name: the catalogs are dbo's, sys's or
                // master's (master..syslogins), or a function (::fn_listextendedproperty).
                QString owner;
                QString table;
                bool afterDot = true; // the first part needs no dot before it
                for (int parts = 0; parts < 8; ++parts) {
                    const QStringView token = PeekTokenView();
                    if (IsChar(token, u'.') || IsChar(token, u':')) {
                        GetTokenView();
                        afterDot = true;
                        continue;
                    }
                    if (!afterDot || token.isEmpty() || IsKeyword(token, u"WHERE") || IsChar(token, u')') ||
                        IsChar(token, u',') || IsChar(token, u'('))
                        break; // the end of the name (an alias, WHERE, ...)
                    owner = table;
                    table = IsChar(token, u'[') || IsChar(token, u'"') ? ReadIdentifier() : GetTokenView().toString();
                    afterDot = false;
                }
                // A catalog of the server or the database as a whole, or INFORMATION_SCHEMA's
                // views: a setup test. An unknown table of sys or dbo is left to the wrapper
                // reader, which reports it.
                const bool systemOwner = owner.isEmpty() || IsKeyword(owner, u"dbo") || IsKeyword(owner, u"sys") ||
                                         IsKeyword(owner, u"master");
                objectTest = !isOneOf(table, kSetupCatalogs) && !IsKeyword(owner, u"INFORMATION_SCHEMA") &&
                             (systemOwner || isOneOf(table, kObjectCatalogs));
            }
        }
    }
    RecallIndex();
    return objectTest;
}

void TDBSQLParser::ParseConditionalStatement()
{
    // The condition: an expression up to the first word that begins a statement (BEGIN
    // included) at parenthesis depth 0.
    const QString first = PeekTokenView().toString();
    int depth = 0;
    for (;;) {
        const QStringView token = PeekTokenView();
        if (token.isEmpty() || (token.size() == 2 && IsKeyword(token, u"GO"))) {
            // No statement follows: not an IF this reader can follow.
            LogParseError(QStringLiteral("IF \"EXISTS\"/\"NOT\"/\"(\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(first));
            SkipAsUnknownObject();
            return;
        }
        if (depth == 0) {
            const Word word = wordOf(token);
            if (beginsStatement(word) || word == Word::Select)
                break;
            if (IsChar(token, u';')) {
                GetTokenView();
                return;
            }
        }
        passToken(token, depth);
    }
    ParseStatementOrBlock();
    while (PeekTokenView() == u";")
        GetTokenView();
    if (NextTokenIs(u"ELSE")) {
        GetTokenView();
        ParseStatementOrBlock();
    }
}

void TDBSQLParser::ParseStatementOrBlock()
{
    if (!NextTokenIs(u"BEGIN")) {
        ParseStatement();
        return;
    }
    // BEGIN TRAN and BEGIN DISTRIBUTED TRANSACTION are statements; BEGIN alone opens a block,
    // and so do BEGIN TRY and BEGIN CATCH, which END TRY and END CATCH close.
    MarkIndex();
    GetTokenView();
    const QStringView second = PeekTokenView();
    if (IsKeyword(second, u"TRY") || IsKeyword(second, u"CATCH")) {
        ForgetIndex();
        readBlockStatements(GetTokenView().toString());
        return;
    }
    const bool block = !IsKeyword(second, u"TRAN") && !IsKeyword(second, u"TRANSACTION") &&
                       !IsKeyword(second, u"DISTRIBUTED") && !IsKeyword(second, u"DIALOG") &&
                       !IsKeyword(second, u"CONVERSATION");
    if (!block) {
        RecallIndex();
        ParseStatement();
        return;
    }
    ForgetIndex();
    readBlockStatements({});
}

void TDBSQLParser::readBlockStatements(QStringView closingWord)
{
    ++m_blockDepth;
    struct Leave
    {
        int &depth;
        ~Leave() { --depth; }
    } leave{m_blockDepth};
    for (;;) {
        const QStringView token = PeekTokenView();
        if (token.isEmpty() || (token.size() == 2 && IsKeyword(token, u"GO")))
            return; // a block never runs past its batch
        if (IsChar(token, u';')) {
            GetTokenView();
            continue;
        }
        if (IsKeyword(token, u"END")) {
            GetTokenView();
            if (!closingWord.isEmpty())
                SkipKeyword(closingWord);
            return;
        }
        ParseStatementOrBlock();
    }
}

} // namespace kestrum
