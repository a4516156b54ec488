// DROP statements, plain and as the statement after an existence test.
#include "parser/sql_parser.h"
#include "parser/keyword_match.h"

#include "model/database_structure.h"
#include "parser/parameter_lists.h"
#include "parser/table_reader_support.h"

namespace kestrum {
namespace {


struct DropKeyword
{
    QStringView word;
    TScriptObjectType kind;
};

constexpr DropKeyword kDropKeywords[] = {
    {u"PROCEDURE", TScriptObjectType::Procedure}, {u"PROC", TScriptObjectType::Procedure},
    {u"TABLE", TScriptObjectType::Table},         {u"VIEW", TScriptObjectType::View},
    {u"TRIGGER", TScriptObjectType::Trigger},     {u"RULE", TScriptObjectType::Rule},
    {u"DEFAULT", TScriptObjectType::Default},     {u"FUNCTION", TScriptObjectType::Function},
    {u"ROLE", TScriptObjectType::Role},           {u"TYPE", TScriptObjectType::UDT},
    {u"SCHEMA", TScriptObjectType::Schema},       {u"USER", TScriptObjectType::User},
};

} // namespace

void TDBSQLParser::ParseDrop(bool plainStatement, TScriptOperation **operation)
{
    if (operation)
        *operation = nullptr;
    if (plainStatement) {
        parseDropObject(operation);
        return;
    }
    const QString next = PeekTokenView().toString();
    if (IsKeyword(next, u"DROP")) {
        GetTokenView();
        parseDropObject(operation);
    } else if (IsKeyword(next, u"ALTER")) {
        parseWrappedAlterDrop();
    } else if (IsKeyword(next, u"DISABLE")) {
        parseWrappedDisableTrigger();
    } else if (IsKeyword(next, u"IF")) {
        GetTokenView();
        ParseIf();
    } else if (IsKeyword(next, u"EXEC") || IsKeyword(next, u"EXECUTE")) {
        GetTokenView();
        parseWrappedExecDrop(operation);
    } else {
        LogParseError(QStringLiteral("EXPECTED IF EXISTS ... \"EXEC(UTE)\", BUT \"%1\" FOUND INSTEAD.").arg(next));
    }
}

TScriptOperation *TDBSQLParser::addDropOperation(TScriptObjectType kind, const TQFSQLObjectName &name)
{
    if (!m_structure)
        return nullptr;
    auto drop = std::make_unique<TScriptOperation>();
    drop->OperationKind = TScriptOperationKind::Drop;
    drop->ObjectType = kind;
    drop->Name().Assign(name);
    return m_structure->AddOperation(std::move(drop));
}

// Takes the index (or key) of that name from the table, when the script has both.
void TDBSQLParser::dropIndex(const TQFSQLObjectName &table, const QString &index)
{
    TQFSQLTableViewBase *owner = m_structure && !table.Name.isEmpty() ? m_structure->TableOrView(table) : nullptr;
    if (!owner && m_structure && !table.Name.isEmpty())
        owner = m_structure->TableByBareName(table);
    if (!owner)
        return;
    for (int i = 0; i < owner->ConstraintCount(); ++i) {
        if (owner->ConstraintAt(i)->IsIndex() && SameText(owner->ConstraintAt(i)->Name, index)) {
            owner->TakeConstraint(i);
            return;
        }
    }
}

// After DROP: the object keyword and the names («DROP TABLE a, b» drops both).
void TDBSQLParser::parseDropObject(TScriptOperation **operation)
{
    const QString keyword = GetTokenView().toString();
    TScriptObjectType kind = TScriptObjectType::Unknown;
    bool recordsOperation = true;
    for (const DropKeyword &entry : kDropKeywords)
        if (IsKeyword(keyword, entry.word))
            kind = entry.kind;

    if (IsKeyword(keyword, u"XML")) {
        const QString second = GetTokenView().toString();
        if (!IsKeyword(second, u"SCHEMA")) {
            LogParseError(QStringLiteral("DROP XML \"SCHEMA\" EXPECTED , \"DROP XML %1 FOUND INSTEAD").arg(second));
            return;
        }
        const QString third = GetTokenView().toString();
        if (!IsKeyword(third, u"COLLECTION")) {
            LogParseError(QStringLiteral("DROP XML SCHEMA \"COLLECTION\" EXPECTED , \"DROP XML SCHEMA %1 FOUND INSTEAD").arg(third));
            return;
        }
        kind = TScriptObjectType::XmlSchemaCollection;
    } else if (IsKeyword(keyword, u"INDEX")) {
        // An index goes with its table: dropping one records nothing, as creating one does not.
        kind = TScriptObjectType::Index;
        recordsOperation = false;
    } else if (kind == TScriptObjectType::Unknown) {
        if (ParseUnmodelledDrop(keyword))
            return;
        LogParseError(QStringLiteral("\"DROP TABLE/PROCEDURE/TRIGGER/VIEW/RULE/DEFAULT/FUNCTION/PROC/ROLE/TYPE/SCHEMA/XML\" "
                                     "EXPECTED , \"DROP %1 FOUND INSTEAD")
                          .arg(keyword));
        return;
    }

    // DROP ... IF EXISTS name (SQL Server 2016 and later).
    if (NextTokensAre({u"IF", u"EXISTS"})) {
        GetTokenView();
        GetTokenView();
    }

    for (;;) {
        const QStringView next = PeekTokenView();
        if (next.isEmpty() || IsKeyword(next, u"GO"))
            break;
        TQFSQLObjectName name;
        ReadObjectName(name);
        if (kind == TScriptObjectType::Index) {
            // «DROP INDEX ix ON t» or the older «DROP INDEX t.ix»: the index leaves its table.
            TQFSQLObjectName table;
            if (SkipKeyword(u"ON")) {
                ReadObjectName(table);
                if (SkipKeyword(u"WITH") && PeekTokenView() == u"(")
                    tablereader::SkipParenthesisedGroup(*this);
            } else {
                table.Name = name.Owner;
                table.Owner = name.Database();
            }
            dropIndex(table, name.Name);
        }
        const bool systemTable = kind == TScriptObjectType::Table &&
                                 SameText(name.Name, QLatin1StringView("dtproperties"));
        const bool refused =
            (kind == TScriptObjectType::UDT || kind == TScriptObjectType::Schema ||
             kind == TScriptObjectType::XmlSchemaCollection || kind == TScriptObjectType::Role) &&
            !name.Name.isEmpty() &&
            dropRefusedInUse(kind, name,
                             QStringLiteral("DROP %1 %2")
                                 .arg(kind == TScriptObjectType::XmlSchemaCollection ? QStringLiteral("XML SCHEMA COLLECTION")
                                                                                     : keyword.toUpper(),
                                      kind == TScriptObjectType::Schema || kind == TScriptObjectType::Role ? name.Name
                                                                                                           : name.DisplayText()));
        if (recordsOperation && !refused && !name.Name.isEmpty() && !(systemTable && m_skipSystemObjects)) {
            TScriptOperation *added = addDropOperation(kind, name);
            if (added)
                added->IsSystemObject = systemTable;
            if (kind == TScriptObjectType::Table)
                dropColumnBindings(name);
            if (operation && added)
                *operation = added;
        }
        if (!SkipKeyword(u","))
            break;
    }
}

// «IF EXISTS (...) ALTER TABLE t DROP [CONSTRAINT] c»: nothing changes in the model.
void TDBSQLParser::parseWrappedAlterDrop()
{
    const QString alter = GetTokenView().toString();
    if (!IsKeyword(alter, u"ALTER")) {
        LogParseError(QStringLiteral("IF EXISTS ... \"ALTER\" EXPECTED, \"%1\" FOUND INSTEAD (THIS IS AN INTERNAL ERROR)").arg(alter));
        return;
    }
    QString message;
    int index = -1;
    if (!ExpectTokens(QStringLiteral("IF EXISTS ... ALTER"), {QStringLiteral("TABLE")}, message, index)) {
        LogParseError(message);
        return;
    }
    TQFSQLObjectName table;
    ReadObjectName(table);
    if (!ExpectTokens(QStringLiteral("IF EXISTS ... ALTER TABLE ..."), {QStringLiteral("DROP")}, message, index)) {
        LogParseError(message);
        return;
    }
    SkipKeyword(u"CONSTRAINT");
    const QStringView next = PeekTokenView();
    if (!next.isEmpty() && !IsKeyword(next, u"GO")) {
        TQFSQLObjectName constraint;
        ReadObjectName(constraint);
    }
}

// «IF EXISTS (...) DISABLE TRIGGER t [ON DATABASE | ON ALL SERVER | ON table]».
void TDBSQLParser::parseWrappedDisableTrigger()
{
    GetTokenView(); // DISABLE
    QString message;
    int index = -1;
    if (!ExpectTokens(QStringLiteral("DISABLE"), {QStringLiteral("TRIGGER")}, message, index)) {
        LogParseError(message);
        return;
    }
    TQFSQLObjectName trigger;
    ReadObjectName(trigger);
    if (!SkipKeyword(u"ON"))
        return;
    if (SkipKeyword(u"DATABASE"))
        return;
    if (SkipKeyword(u"ALL")) {
        const QString server = PeekTokenView().toString();
        if (!IsKeyword(server, u"SERVER")) {
            LogParseError(QStringLiteral("DISABLE TRIGGER ... ON ALL \"SERVER\" EXPECTED, \"%1\" FOUND INSTEAD.").arg(server));
            return;
        }
        GetTokenView();
        return;
    }
    TQFSQLObjectName table;
    ReadObjectName(table);
}

// «IF EXISTS (...) EXEC sp_droptype 'name'», «EXEC sys.sp_dropextendedproperty ...»,
// «EXEC dbo.sp_fulltext_catalog ...».
void TDBSQLParser::parseWrappedExecDrop(TScriptOperation **operation)
{
    QString procedure = GetTokenView().toString();
    QString owner;
    if (IsKeyword(procedure, u"dbo") || IsKeyword(procedure, u"sys")) {
        owner = procedure;
        const QString dot = GetTokenView().toString();
        if (dot != u".") {
            if (IsKeyword(owner, u"dbo"))
                LogParseError(QStringLiteral("EXPECTED EXEC \"SP_DROPTYPE\"/\"dbo\", BUT \"%1\" FOUND INSTEAD.").arg(dot));
            else
                LogParseError(QStringLiteral("EXPECTED EXEC \"SP_DROPTYPE\"/\"dbo\"/\"sys\", BUT \"%1\" FOUND INSTEAD.").arg(dot));
            return;
        }
        procedure = GetTokenView().toString();
    }

    if (IsKeyword(procedure, u"SP_DROPTYPE")) {
        dropType(operation);
        return;
    }
    if (IsKeyword(owner, u"sys") && IsKeyword(procedure, u"sp_dropextendedproperty")) {
        dropExtendedProperty(true);
        return;
    }
    if (IsKeyword(owner, u"dbo") && IsKeyword(procedure, u"sp_fulltext_catalog")) {
        readProcedureArguments();
        return;
    }
    if (IsKeyword(owner, u"sys"))
        LogParseError(QStringLiteral("EXPECTED EXEC sys. \"sp_dropextendedproperty\", BUT \"%1\" FOUND INSTEAD.").arg(procedure));
    else if (IsKeyword(owner, u"dbo"))
        LogParseError(QStringLiteral("EXPECTED EXEC dbo. \"sp_fulltext_catalog\", BUT \"%1\" FOUND INSTEAD.").arg(procedure));
    else
        LogParseError(QStringLiteral("EXPECTED EXEC \"SP_DROPTYPE\"/\"dbo\"/\"sys\", BUT \"%1\" FOUND INSTEAD.").arg(procedure));
}

} // namespace kestrum
