// The IF wrappers that scripting tools put around statements: positive existence tests before
// a DROP, negative ones around a CREATE, EXEC or ALTER, the version, OBJECT_ID and full-text
// tests. The condition is read (so that a malformed one is reported) but never evaluated: the
// statement inside is what the script defines.
#include "parser/sql_parser.h"
#include "parser/keyword_match.h"

#include "model/database_structure.h"
#include "model/other_objects.h"
#include "model/string_literals.h"
#include "parser/wrapper_reader.h"

#include <algorithm>
#include <iterator>

namespace kestrum {

using namespace wrappers;

namespace {

// The catalog views a negative test may read with the generic conditions (name, object_id,
// parent_class_desc, type, ...). Those that carry a parent object are marked.
struct CatalogView
{
    QStringView name;
    // True for views whose rows belong to another object. readNegativeTest then passes no view
    // name on, so a parent_object_id condition is accepted silently; for the others it brings a
    // warning, but the test is still read.
    bool hasParent;
};

// Views with a branch of their own in readNegativeTest (schemas, types, objects, indexes,
// foreign_keys, xml_schema_collections) are not repeated here. A sys view found in neither place
// is reported and its statement skipped as an unknown object. Keep the names distinct: the lookup
// runs to the end of the table, so the last of two equal names would decide hasParent.
constexpr CatalogView kGenericViews[] = {
    {u"views", false},          {u"check_constraints", true},  {u"triggers", false},
    {u"database_principals", false}, {u"fulltext_indexes", false}, {u"default_constraints", true},
    {u"key_constraints", true}, {u"fulltext_catalogs", false}, {u"synonyms", false},
    {u"sequences", false},      {u"procedures", false},        {u"tables", false},
    {u"assemblies", false},     {u"service_queues", false},    {u"services", false},
    {u"service_contracts", false}, {u"service_message_types", false}, {u"partition_functions", false},
    {u"partition_schemes", false}, {u"stats", false},          {u"columns", false},
    {u"table_types", false},
};



// The statement inside a negative test: CREATE, EXEC or ALTER, with BEGIN ... END around it
// when BEGIN came first. quiet is for conditions this reader does not know: their statement is
// read only when it defines schema, and skipped without a message otherwise.
void readNegativeBody(WrapperReader &r, bool quiet)
{
    TDBSQLParser &p = r.p;
    const bool begin = r.p.SkipKeyword(u"BEGIN");
    const QString keyword = r.p.PeekTokenView().toString();
    if (quiet) {
        // Only a statement the schema readers know; CREATE DATABASE, PRINT, ... are not schema.
        p.MarkIndex();
        r.p.GetTokenView();
        QString second = r.p.PeekTokenView().toString();
        if (oneOf(keyword, {u"EXEC", u"EXECUTE"}) && oneOf(second, {u"dbo", u"sys"})) {
            r.p.GetTokenView();
            if (r.p.SkipKeyword(u"."))
                second = r.p.PeekTokenView().toString();
        }
        p.RecallIndex();
        const bool create = IsKeyword(keyword, u"CREATE") &&
                            oneOf(second, {u"TABLE", u"VIEW", u"PROCEDURE", u"PROC", u"FUNCTION", u"TRIGGER", u"INDEX",
                                           u"UNIQUE", u"CLUSTERED", u"NONCLUSTERED", u"RULE", u"DEFAULT", u"TYPE",
                                           u"SCHEMA", u"XML", u"PRIMARY", u"ROLE", u"FULLTEXT"});
        const bool exec = oneOf(keyword, {u"EXEC", u"EXECUTE"}) &&
                          oneOf(second, {u"sp_executesql", u"(", u"sp_addtype", u"sp_bindefault", u"sp_bindrule",
                                         u"sp_addextendedproperty", u"sp_addrolemember", u"sp_droprole",
                                         u"sp_fulltext_database"});
        const bool alter = IsKeyword(keyword, u"ALTER") && IsKeyword(second, u"TABLE");
        if (!create && !exec && !alter) {
            p.SkipToGo();
            return;
        }
    }
    if (IsKeyword(keyword, u"CREATE")) {
        r.p.GetTokenView();
        p.ParseCreate(begin);
        // «BEGIN CREATE TABLE a (...); END»: the block ends with the statement, and what follows
        // in the batch is the statement loop's to read.
        if (begin) {
            while (r.p.SkipKeyword(u";")) {
            }
            r.p.SkipKeyword(u"END");
        }
    } else if (oneOf(keyword, {u"EXEC", u"EXECUTE"})) {
        r.p.GetTokenView();
        p.ParseExec(begin);
    } else if (IsKeyword(keyword, u"ALTER")) {
        r.p.GetTokenView();
        p.ParseAlter();
        if (begin)
            r.p.SkipKeyword(u"END");
    } else {
        r.fail(QStringLiteral("IF NOT EXISTS (...) BEGIN \"CREATE\"/\"EXEC\"/\"EXECUTE\"/\"ALTER\" EXPECTED, \"%1\" FOUND INSTEAD.")
                            .arg(keyword));
    }
}

// The part of a negative test after its FROM table: table list, WHERE conditions and the
// closing parenthesis, then the statement inside. context names the test in messages.
void readNegativeRest(WrapperReader &r, const QString &context, const QString &closeMessage,
                      const QString &parentlessView = QString())
{
    TDBSQLParser &p = r.p;
    if (!r.readTableListRest()) {
        r.fail(QStringLiteral("%1 \"WHERE\" EXPECTED, \"%2\" FOUND INSTEAD").arg(context, r.p.PeekTokenView()));
        return;
    }
    if (!r.expect(context, {QStringLiteral("WHERE")})) {
        r.fail();
        return;
    }
    if (!r.readConditions(false)) {
        r.fail(QStringLiteral("%1 WHERE ... \"AND\" EXPECTED, \"%2\" FOUND INSTEAD").arg(context, r.p.PeekTokenView()));
        return;
    }
    if (!parentlessView.isEmpty() && !r.parentObject.isEmpty())
        p.LogParseWarning(QStringLiteral("parent_object_id ENCOUNTERED FOR %1 (%2)").arg(parentlessView, r.parentObject));
    const QString close = r.p.PeekTokenView().toString();
    if (close != u")") {
        r.fail(closeMessage.arg(close));
        return;
    }
    r.p.GetTokenView();
    readNegativeBody(r, false);
}

// IF NOT EXISTS (SELECT * FROM master..syslogins WHERE name = N'login'): a login, kept as an
// unsupported statement.
void readLoginTest(WrapperReader &r)
{
    TDBSQLParser &p = r.p;
    QString login;
    if (!r.p.AtStringLiteral()) {
        r.fail(QStringLiteral("IF NOT EXISTS (SELECT * FROM MASTER..SYSLOGINS WHERE NAME = N \"'\" EXPECTED, BUT %1 FOUND INSTEAD")
                            .arg(r.p.PeekTokenView()));
        return;
    }
    r.readConstant(login);
    const QString close = r.p.PeekTokenView().toString();
    if (close != u")") {
        r.fail(QStringLiteral("IF NOT EXISTS (SELECT * FROM MASTER..SYSLOGINS WHERE NAME = N'<user account>' \")\" EXPECTED, BUT %1 FOUND INSTEAD")
                            .arg(close));
        return;
    }
    p.SkipToGo();
    auto account = std::make_unique<TDBUnsupportedObject>(TQFSQLObjectName(UnquoteLiteral(login)));
    account->Description = QStringLiteral("User Account: ") + UnquoteLiteral(login);
    account->StatementText.Set(p.StatementText(), &p.TextStore());
    p.Structure()->AddUnsupported(std::move(account));
}

// IF NOT EXISTS (SELECT * FROM sysusers WHERE name = N'u' AND uid < 16382 | AND uid > 16383 |
// AND hasdbaccess = 1): a database user, group or access grant, kept as unsupported.
void readUserTest(WrapperReader &r)
{
    TDBSQLParser &p = r.p;
    const QString context = QStringLiteral("if not exists (select * from sysusers");
    QString user;
    if (!r.expect(context, {QStringLiteral("WHERE"), QStringLiteral("NAME"), QStringLiteral("=")}) || !r.readConstant(user)) {
        r.fail();
        return;
    }
    QString pattern;
    const auto mismatch = [&](const QString &expected) {
        r.fail(QStringLiteral("\"%1\" EXPECTED, BUT \"%2\" FOUND INSTEAD.").arg(expected, r.p.PeekTokenView()));
    };
    if (!r.p.SkipKeyword(u"AND")) {
        mismatch(QStringLiteral("AND"));
        return;
    }
    if (r.p.SkipKeyword(u"UID")) {
        const QString op = r.p.GetTokenView().toString();
        const QString number = r.p.PeekTokenView().toString();
        if (op == u"<" && number == u"16382")
            pattern = QStringLiteral("Add User");
        else if (op == u">" && number == u"16383")
            pattern = QStringLiteral("Add Group");
        else {
            mismatch(op == u"<" ? QStringLiteral("16382") : QStringLiteral("16383"));
            return;
        }
        r.p.GetTokenView();
    } else {
        if (!r.p.SkipKeyword(u"HASDBACCESS")) {
            mismatch(QStringLiteral("HASDBACCESS"));
            return;
        }
        if (!r.p.SkipKeyword(u"=") || !r.p.SkipKeyword(u"1")) {
            mismatch(QStringLiteral("1"));
            return;
        }
        pattern = QStringLiteral("Grant Access");
    }
    p.SkipToGo();
    auto object = std::make_unique<TDBUnsupportedObject>(TQFSQLObjectName(UnquoteLiteral(user)));
    object->Description = pattern + QStringLiteral(": ") + UnquoteLiteral(user);
    object->StatementText.Set(p.StatementText(), &p.TextStore());
    p.Structure()->AddUnsupported(std::move(object));
}

// IF NOT EXISTS (SELECT * FROM ::fn_listextendedproperty(seven arguments)): an extended
// property added only when it is missing.
void readPropertyTest(WrapperReader &r, const QString &function)
{
    TDBSQLParser &p = r.p;
    if (!IsKeyword(function, u"fn_listextendedproperty")) {
        r.fail(QStringLiteral("IF NOT EXISTS (SELECT * FROM :: \"fn_listextendedproperty\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(function));
        return;
    }
    if (r.p.PeekTokenView() != u"(") {
        r.fail(QStringLiteral("IF NOT EXISTS (SELECT * FROM ::fn_listextendedproperty \"(\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(r.p.PeekTokenView()));
        return;
    }
    QStringList values;
    const QString message = p.ReadParenthesisedValues(true, values, true);
    if (!message.isEmpty()) {
        r.fail(message);
        return;
    }
    if (values.size() != 7) {
        r.fail(QStringLiteral("IF NOT EXISTS (SELECT * FROM ::fn_listextendedproperty ( <7 params> ) EXPECTED, \"%1\" FOUND INSTEAD.")
                            .arg(values.size()));
        return;
    }
    if (!endsTableEntry(p.PeekTokenView()))
        p.ReadIdentifier(); // alias
    if (r.p.PeekTokenView() != u")") {
        r.fail(QStringLiteral("IF NOT EXISTS (SELECT * FROM ::fn_listextendedproperty ( <7 params> \")\" EXPECTED, \"%1\" FOUND INSTEAD.")
                            .arg(r.p.PeekTokenView()));
        return;
    }
    r.p.GetTokenView();
    readNegativeBody(r, false);
}

// The catalogs whose negative test names its object in the WHERE conditions: the words the
// messages begin with, and the message for a missing ")" (%1: what stood there instead).
struct ConditionCatalog
{
    QStringView name;
    QStringView context;
    QStringView closeMessage;
};

constexpr ConditionCatalog kSysCatalogs[] = {
    {u"schemas", u"IF NOT EXISTS (SELECT * FROM sys.schemas",
     u"IF NOT EXISTS (SELECT * FROM sys.schemas WHERE name = N'...' \")\" EXPECTED, \"%1\" FOUND INSTEAD."},
    {u"types", u"IF NOT EXISTS (SELECT * FROM sys.types", u"IF NOT EXISTS (... name = ... \")\" EXPECTED, \"%1\" FOUND INSTEAD."},
    {u"objects", u"IF NOT EXISTS (SELECT * FROM sys.objects",
     u"WHERE object_id = OBJECT_ID(N'...') AND type in (... \")\" EXPECTED, \"%1\" FOUND INSTEAD."},
    {u"indexes", u"IF NOT EXISTS (SELECT * FROM sys.indexes",
     u"WHERE object_id = OBJECT_ID(N'...') AND name = ... \")\" EXPECTED, \"%1\" FOUND INSTEAD."},
    {u"foreign_keys", u"IF NOT EXISTS (SELECT * FROM sys.foreign_keys",
     u"IF NOT EXISTS (SELECT * FROM sys.foreign_keys WHERE object_id = OBJECT_ID(N'...') AND parent_object_id = "
     u"OBJECT_ID(N'...') \")\" EXPECTED, \"%1\" FOUND INSTEAD."},
    {u"xml_schema_collections", u"IF NOT EXISTS (SELECT * FROM sys.xml_schema_collections",
     u"IF NOT EXISTS (SELECT * FROM sys.xml_schema_collections ... N'...' \")\" EXPECTED, \"%1\" FOUND INSTEAD."},
};

// The catalogs of the older servers, after «dbo.» or alone (sysusers has a reader of its own).
constexpr ConditionCatalog kDboCatalogs[] = {
    {u"sysobjects", u"IF NOT EXISTS (SELECT * FROM dbo.sysobjects",
     u"IF NOT EXISTS (SELECT * FROM dbo.sysobjects WHERE id = OBJECT_ID(...) AND type = ... \")\" EXPECTED, BUT \"%1\" "
     u"FOUND INSTEAD!"},
    {u"sysindexes", u"IF NOT EXISTS (SELECT * FROM dbo.sysindexes", u"IF NOT EXISTS (... name = ... \")\" EXPECTED, \"%1\" FOUND INSTEAD."},
    {u"systypes", u"IF NOT EXISTS (SELECT * FROM systypes",
     u"IF NOT EXISTS (SELECT * FROM systypes WHERE name = N'<table>' \")\" EXPECTED, \"%1\" FOUND INSTEAD."},
    {u"sysfulltextcatalogs", u"IF NOT EXISTS (SELECT * FROM sysfulltextcatalogs",
     u"IF NOT EXISTS (SELECT * FROM sysfulltextcatalogs  WHERE name = N'<table>' \")\" EXPECTED, \"%1\" FOUND INSTEAD."},
};

template <size_t N>
const ConditionCatalog *findCatalog(const ConditionCatalog (&catalogs)[N], QStringView name)
{
    for (const ConditionCatalog &catalog : catalogs)
        if (IsKeyword(name, catalog.name))
            return &catalog;
    return nullptr;
}

void readCatalogConditions(WrapperReader &r, const ConditionCatalog &catalog)
{
    readNegativeRest(r, catalog.context.toString(), catalog.closeMessage.toString());
}

// A test the scripting tools do not write: the condition is passed over and what it guards is
// read when it defines schema.
void passOverNegativeTest(WrapperReader &r, bool open)
{
    if (open) {
        r.skipGroup();
    } else if (r.p.PeekTokenView() == u"(") {
        r.p.GetTokenView();
        r.skipGroup();
    }
    readNegativeBody(r, true);
}

// After «FROM master»: master..syslogins WHERE name = ..., and master.dbo.syslogins WHERE
// loginname = ...; any other test of master is passed over.
void readMasterTest(WrapperReader &r)
{
    TDBSQLParser &p = r.p;
    const bool shortForm = p.NextTokensAre({u".", u".", u"SYSLOGINS", u"WHERE"});
    if (shortForm || p.NextTokensAre({u".", u"dbo", u".", u"SYSLOGINS", u"WHERE"})) {
        for (int i = shortForm ? 4 : 5; i > 0; --i)
            r.p.GetTokenView();
        if ((r.p.SkipKeyword(u"NAME") || r.p.SkipKeyword(u"LOGINNAME")) && r.p.SkipKeyword(u"=")) {
            readLoginTest(r);
            return;
        }
    }
    r.skipGroup();
    readNegativeBody(r, true);
}

// After «FROM sys.»: the catalog views of the later servers.
void readSysCatalogTest(WrapperReader &r)
{
    const QString view = r.getInBatch();
    if (IsKeyword(view, u"fn_listextendedproperty")) {
        readPropertyTest(r, view);
        return;
    }
    if (const ConditionCatalog *catalog = findCatalog(kSysCatalogs, view)) {
        readCatalogConditions(r, *catalog);
        return;
    }
    const auto generic = std::find_if(std::begin(kGenericViews), std::end(kGenericViews),
                                      [&](const CatalogView &known) { return IsKeyword(view, known.name); });
    if (generic == std::end(kGenericViews)) {
        r.fail(QStringLiteral("IF NOT EXISTS (SELECT * FROM sys. \"schemas\"/\"types\"/\"objects\"/\"indexes\"/"
                              "\"check_constraints\"/\"xml_schema_collections\"/\"foreign_keys\"/"
                              "\"database_principals\"/\"fulltext_indexes\" EXPECTED, \"%1\" FOUND INSTEAD.")
                   .arg(view));
        return;
    }
    readNegativeRest(r, QStringLiteral("IF NOT EXISTS (SELECT * FROM sys.") + view,
                     QStringLiteral("IF NOT EXISTS (SELECT * FROM sys.%1 WHERE name = '...' AND type = '...' \")\" EXPECTED, \"%2\" FOUND INSTEAD.")
                         .arg(view, QStringLiteral("%1")),
                     generic->hasParent ? QString() : view);
}

// After «FROM»: the catalogs of the older servers, with or without «dbo.».
void readDboCatalogTest(WrapperReader &r, const QString &table)
{
    QString catalog = table;
    if (IsKeyword(table, u"dbo")) {
        if (!r.p.SkipKeyword(u".")) {
            r.fail(QStringLiteral("IF NOT EXISTS (SELECT * FROM dbo \".\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(r.p.PeekTokenView()));
            return;
        }
        catalog = r.getInBatch();
        if (!findCatalog(kDboCatalogs, catalog) && !IsKeyword(catalog, u"sysusers")) {
            r.fail(QStringLiteral("IF NOT EXISTS (SELECT * FROM dbo. \"sysindexes\"/\"sysobjects\"/\"systypes\" EXPECTED, \"%1\" FOUND INSTEAD.")
                       .arg(catalog));
            return;
        }
    }
    if (const ConditionCatalog *known = findCatalog(kDboCatalogs, catalog))
        readCatalogConditions(r, *known);
    else if (IsKeyword(catalog, u"sysusers"))
        readUserTest(r);
    else
        r.fail(QStringLiteral("IF NOT EXISTS (SELECT * FROM \"::<func>\"/\"sysindexes\"/\"sysobjects\"/\"systypes\" EXPECTED, \"%1\" FOUND INSTEAD.")
                   .arg(catalog));
}

// After IF NOT: the negative existence tests, by the catalog they read.
void readNegativeTest(WrapperReader &r)
{
    // EXISTS ( SELECT * | 1 FROM: anything else is a test of another kind.
    const bool open = r.p.SkipKeyword(u"EXISTS") && r.p.SkipKeyword(u"(");
    const bool standard = open && r.p.SkipKeyword(u"SELECT") && (r.p.SkipKeyword(u"*") || r.p.SkipKeyword(u"1")) && r.p.SkipKeyword(u"FROM");
    if (!standard) {
        passOverNegativeTest(r, open);
        return;
    }
    const QString table = r.getInBatch();
    if (IsKeyword(table, u"MASTER")) {
        readMasterTest(r);
    } else if (table == u":") {
        if (r.p.SkipKeyword(u":"))
            readPropertyTest(r, r.getInBatch());
        else
            r.fail(QStringLiteral("IF NOT EXISTS (SELECT * FROM : \":\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(r.p.PeekTokenView()));
    } else if (IsKeyword(table, u"sys")) {
        if (r.p.SkipKeyword(u"."))
            readSysCatalogTest(r);
        else
            r.fail(QStringLiteral("IF NOT EXISTS (SELECT * FROM sys \".\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(r.p.PeekTokenView()));
    } else {
        readDboCatalogTest(r, table);
    }
}

// IF (@@microsoftversion > n) EXEC ('...'), and IF (1 = FULLTEXTSERVICEPROPERTY(...)).
void readParenthesisedTest(WrapperReader &r);
// Declared ahead because ParseIf calls both functions, while their bodies stand in the unnamed
// namespace reopened at the end, which is the same namespace within one translation unit.
void readFullTextServiceTest(WrapperReader &r, bool afterCondition);

} // namespace

// ---- IF ------------------------------------------------------------------------------------------

void TDBSQLParser::ParseIf()
{
    const TNestingGuard nesting(*this);
    WrapperReader r(*this);
    const QString first = r.p.GetTokenView().toString();
    if (IsKeyword(first, u"EXISTS")) {
        ParseSelect();
        ParseIfBody();
    } else if (IsKeyword(first, u"NOT")) {
        readNegativeTest(r);
    } else if (first == u"(") {
        readParenthesisedTest(r);
    } else if (IsKeyword(first, u"OBJECT_ID")) {
        if (!r.p.SkipKeyword(u"("))
            return;
        QString constant;
        r.readConstant(constant);
        if (r.p.PeekTokenView() != u",") {
            LogParseWarning(QStringLiteral("IF OBJECT_ID(<object name> \",\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(r.p.PeekTokenView()));
        } else {
            r.p.GetTokenView();
            r.readConstant(constant);
        }
        if (r.p.PeekTokenView() != u")")
            LogParseError(QStringLiteral("IF OBJECT_ID(<object name>... \")\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(r.p.PeekTokenView()));
        else
            r.p.GetTokenView();
        // «IF OBJECT_ID(...) IS NULL» guards a CREATE as a negative test does.
        if (NextTokensAre({u"IS", u"NULL"})) {
            r.p.GetTokenView();
            r.p.GetTokenView();
            readNegativeBody(r, true);
            return;
        }
        if (!r.expect(QStringLiteral("IF OBJECT_ID(<object name>, <object type>)"),
                      {QStringLiteral("IS"), QStringLiteral("NOT"), QStringLiteral("NULL")})) {
            r.fail();
            return;
        }
        ParseIfBody();
    } else if (IsKeyword(first, u"fulltextserviceproperty")) {
        readFullTextServiceTest(r, false);
    } else {
        r.fail(QStringLiteral("IF \"EXISTS\"/\"NOT\"/\"(\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(first));
    }
}

// ---- The positive test -------------------------------------------------------------------------

bool TDBSQLParser::ParseSelect()
{
    WrapperReader r(*this);
    const bool parenthesised = r.p.SkipKeyword(u"(");
    // On a malformed test the rest of the condition is passed over, so that the statement it
    // guards is still read.
    const auto fail = [&] {
        if (parenthesised)
            r.skipGroup();
        return false;
    };
    if (!r.expect(QStringLiteral("IF EXISTS ("), {QStringLiteral("SELECT")}))
        return fail();
    const QString columns = r.p.PeekTokenView().toString();
    if (columns == u"*" || columns == u"1") {
        r.p.GetTokenView();
    } else {
        LogParseError(QStringLiteral("Expected SELECT \"*\" or \"1\" at this point.  Encountered \"%1\"").arg(columns));
        return fail();
    }
    if (!r.expect(QStringLiteral("IF EXISTS (SELECT ") + columns, {QStringLiteral("FROM")}))
        return fail();

    // The first table: its owner, when given, is dbo or sys.
    if (r.p.PeekTokenView() != u":") {
        TQFSQLObjectName table;
        ReadObjectName(table);
        if (!table.Owner.isEmpty() && !IsKeyword(table.Owner, u"dbo") && !IsKeyword(table.Owner, u"sys")) {
            LogParseError(QStringLiteral("IF EXISTS (SELECT <cols> FROM \"dbo\" or \"sys\" expected.  \"%1\" found instead.").arg(table.Owner));
            return fail();
        }
        if (r.p.SkipKeyword(u"("))
            r.skipGroup();
    } else if (!r.readTableEntry()) {
        return fail();
    }
    if (!r.readTableListRest())
        return fail();

    if (r.p.SkipKeyword(u"WHERE") && !r.readConditions(true)) {
        if (!r.reported)
            LogParseError(QStringLiteral("IF EXISTS (SELECT * FROM ... WHERE \"object_id\"/\"parent_class_desc\" EXPECTED, \"%1\" FOUND INSTEAD")
                              .arg(r.p.PeekTokenView()));
        return fail();
    }
    for (const QStringView clause : {QStringView(u"ORDER"), QStringView(u"GROUP")}) {
        if (!r.p.SkipKeyword(clause))
            continue;
        if (!r.p.SkipKeyword(u"BY")) {
            LogParseError(QStringLiteral("%1 clause requires \"BY\"").arg(clause.toString()));
            return fail();
        }
        do {
            QString column;
            r.readOperand(column, false);
            r.p.SkipKeyword(u"ASC") || r.p.SkipKeyword(u"DESC");
        } while (r.p.SkipKeyword(u","));
    }
    if (parenthesised) {
        const QString close = r.p.PeekTokenView().toString();
        if (close != u")") {
            LogParseError(QStringLiteral("CLOSING PARENTHESIS MISSING, \"%1\" ENCOUNTERED INSTEAD.").arg(close));
            return fail();
        }
        r.p.GetTokenView();
    }
    return true;
}

void TDBSQLParser::ParseIfBody()
{
    const TNestingGuard nesting(*this);
    WrapperReader r(*this);
    const QString next = r.p.PeekTokenView().toString();
    if (IsKeyword(next, u"BEGIN")) {
        r.p.GetTokenView();
        // Every statement inside, up to END. GO, the end of the script or of the string that
        // holds the test also end the block (unconsumed): a block never runs past its batch.
        for (;;) {
            const QStringView inside = PeekTokenView();
            if (inside.isEmpty() || IsKeyword(inside, u"GO"))
                return;
            if (IsKeyword(inside, u"END")) {
                GetTokenView();
                return;
            }
            if (inside == u";") {
                GetTokenView();
                continue;
            }
            ParseIfBody();
        }
    }
    // DROP of a kind the structure holds; DROP DATABASE, DROP STATISTICS and the like are
    // passed over as what they are, statements about no schema object.
    bool schemaDrop = false;
    if (IsKeyword(next, u"DROP")) {
        MarkIndex();
        GetTokenView();
        schemaDrop = oneOf(PeekTokenView(), {u"TABLE", u"VIEW", u"PROCEDURE", u"PROC", u"FUNCTION", u"TRIGGER", u"RULE",
                                             u"DEFAULT", u"TYPE", u"SCHEMA", u"ROLE", u"XML", u"INDEX", u"USER"});
        RecallIndex();
    }
    // ALTER TABLE t DROP ...; ALTER TABLE t CHECK CONSTRAINT c and the like change nothing.
    bool alterDrop = false;
    if (IsKeyword(next, u"ALTER") && NextTokensAre({u"ALTER", u"TABLE"})) {
        MarkIndex();
        GetTokenView();
        GetTokenView();
        TQFSQLObjectName table;
        ReadObjectName(table);
        alterDrop = NextTokenIs(u"DROP");
        RecallIndex();
    }
    if (schemaDrop || alterDrop || oneOf(next, {u"DISABLE", u"IF"})) {
        ParseDrop(false);
        return;
    }
    if (oneOf(next, {u"EXEC", u"EXECUTE"})) {
        // Only the drop procedures are read; other calls after a positive test change nothing.
        MarkIndex();
        GetTokenView();
        QString procedure = r.p.GetTokenView().toString();
        if (oneOf(procedure, {u"dbo", u"sys"}) && r.p.SkipKeyword(u"."))
            procedure = r.p.GetTokenView().toString();
        RecallIndex();
        if (oneOf(procedure, {u"sp_droptype", u"sp_dropextendedproperty", u"sp_fulltext_catalog"})) {
            ParseDrop(false);
            return;
        }
    }
    // Anything else is passed over: string literals whole, BEGIN ... END blocks nested, up to
    // GO, the END of the block around it, a ";" or the next DROP.
    int depth = 0;
    bool passed = false; // a token was passed over (the statement's own DROP is not the next one)
    for (;;) {
        const QString token = PeekTokenView().toString();
        if (token.isEmpty() || IsKeyword(token, u"GO"))
            return;
        if (depth == 0 && token == u";") {
            GetTokenView();
            return;
        }
        if (depth == 0 && passed && IsKeyword(token, u"DROP"))
            return;
        passed = true;
        if (r.p.AtStringLiteral()) {
            QString ignored;
            ReadLiteral(false, true, ignored);
            continue;
        }
        if (IsKeyword(token, u"BEGIN")) {
            ++depth;
        } else if (IsKeyword(token, u"END")) {
            if (depth == 0)
                return;
            --depth;
        }
        ReadIdentifier();
    }
}

namespace {

void readParenthesisedTest(WrapperReader &r)
{
    TDBSQLParser &p = r.p;
    // IF (1 = FULLTEXTSERVICEPROPERTY('IsFullTextInstalled')) EXEC ... sp_fulltext_database
    if (p.NextTokensAre({u"1", u"=", u"FULLTEXTSERVICEPROPERTY"})) {
        r.skipGroup();
        readFullTextServiceTest(r, true);
        return;
    }
    QString version = r.p.PeekTokenView().toString();
    if (!IsKeyword(version, u"@@microsoftversion")) {
        p.LogParseError(QStringLiteral("IF ( \"@@MicrosoftVersion\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(version));
        return;
    }
    r.p.GetTokenView();
    if (r.p.PeekTokenView() != u">") {
        p.LogParseError(QStringLiteral("IF (@@MicrosoftVersion \">\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(r.p.PeekTokenView()));
        return;
    }
    r.p.GetTokenView();
    QString number;
    r.readConstant(number);
    if (!r.expect(QStringLiteral("if (@@microsoftversion > ..."), {QStringLiteral(")"), QStringLiteral("EXEC"), QStringLiteral("(")}))
        return;
    QString executed;
    bool isUnicode = false;
    p.ReadStringConstant(isUnicode, false, executed);
    if (r.p.PeekTokenView() != u")") {
        p.LogParseError(QStringLiteral("IF (...) EXEC ('...' \")\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(r.p.PeekTokenView()));
        return;
    }
    r.p.GetTokenView();
}

// IF fulltextserviceproperty(N'IsFulltextInstalled') = 1 EXEC sp_fulltext_database ...
void readFullTextServiceTest(WrapperReader &r, bool afterCondition)
{
    TDBSQLParser &p = r.p;
    const QString context = QStringLiteral("IF fulltextserviceproperty");
    if (!afterCondition) {
        if (!r.expect(context, {QStringLiteral("(")})) {
            r.fail();
            return;
        }
        r.p.SkipKeyword(u"N");
        if (!r.expect(context, {QStringLiteral("'"), QStringLiteral("IsFulltextInstalled"), QStringLiteral("'"), QStringLiteral(")"),
                                QStringLiteral("="), QStringLiteral("1")})) {
            r.fail();
            return;
        }
    }
    const bool begin = r.p.SkipKeyword(u"BEGIN");
    const QString exec = r.p.PeekTokenView().toString();
    if (!oneOf(exec, {u"EXEC", u"EXECUTE"})) {
        r.fail(QStringLiteral("IF fulltextserviceproperty(N'IsFulltextInstalled') = 1 \"EXEC(UTE)\" expected, \"%1\" found instead.").arg(exec));
        return;
    }
    r.p.GetTokenView();
    // sp_fulltext_database, dbo.sp_fulltext_database or [database].[dbo].[sp_fulltext_database].
    TQFSQLObjectName procedure;
    p.ReadObjectName(procedure);
    if (!IsKeyword(procedure.Name, u"SP_FULLTEXT_DATABASE")) {
        r.fail(QStringLiteral("IF fulltextserviceproperty(N'IsFulltextInstalled') = 1 EXEC(UTE) \"SP_FULLTEXT_DATABASE\" expected, \"%1\" found instead.")
                            .arg(procedure.Name));
        return;
    }
    p.ParseFullTextDatabase();
    if (begin)
        r.p.SkipKeyword(u"END");
}

} // namespace

} // namespace kestrum
