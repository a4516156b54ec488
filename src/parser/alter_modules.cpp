// ALTER VIEW, ALTER PROCEDURE, ALTER FUNCTION and ALTER TRIGGER.
//
// Scripts of later servers, and maintenance scripts that must run on databases with or without
// the object, create a stub («EXEC sp_executesql N'CREATE PROCEDURE p AS'») and give the real
// definition in an ALTER. The ALTER is read like a CREATE; its definition replaces the one the
// object had, and the batch is added to the statement that created the object.

#include "parser/sql_parser.h"
#include "parser/structure_edit.h"
#include "parser/table_reader_support.h"

#include "model/database_structure.h"
#include "model/routines.h"
#include "model/triggers.h"
#include "model/views.h"

#include <QRegularExpression>

namespace kestrum {

using namespace tablereader;

namespace {

// The object of that kind and name defined before, other than the one just read.
TQFSQLBaseObject *earlierObject(const TDBStructure &structure, TScriptObjectType kind, const TQFSQLObjectName &name,
                                const TQFSQLBaseObject *latest)
{
    const auto pick = [&](const auto &list) -> TQFSQLBaseObject * {
        for (const auto &object : list)
            if (object.get() != latest && object->ObjectName && object->ObjectName->Equals(name))
                return object.get();
        return nullptr;
    };
    switch (kind) {
    case TScriptObjectType::View: return pick(structure.Views);
    case TScriptObjectType::Procedure: return pick(structure.StoredProcs);
    case TScriptObjectType::Function: return pick(structure.Functions);
    case TScriptObjectType::Trigger: return pick(structure.Triggers);
    default: return nullptr;
    }
}

// The batch as the CREATE statement it amounts to: the ALTER keyword that opens it (after any
// comments) becomes CREATE, so that the text re-creates the object where it does not exist.
QString asCreateStatement(const QString &batch)
{
    // One per thread: the two sides of a comparison are read at the same time.
    static thread_local const QRegularExpression leadingAlter(
        QStringLiteral("^((?:\\s|--[^\\n]*(?:\\n|$)|/\\*.*?\\*/)*)ALTER\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString text = batch;
    const QRegularExpressionMatch match = leadingAlter.match(text);
    if (match.hasMatch())
        text.replace(match.capturedLength(1), 5, QStringLiteral("CREATE"));
    return text;
}

void setStatementText(TQFSQLBaseObject &object, const QString &text, TSQLTextStore &store)
{
    if (auto *routine = dynamic_cast<TQFSQLProcBase *>(&object))
        routine->StatementText.Set(text, &store);
    else if (auto *view = dynamic_cast<TQFSQLView *>(&object))
        view->StatementText.Set(text, &store);
    else if (auto *trigger = dynamic_cast<TQFSQLTrigger *>(&object))
        trigger->StatementText.Set(text, &store);
}

} // namespace

bool TDBSQLParser::IsAlterModuleKeyword(QStringView keyword)
{
    return IsKeyword(keyword, u"VIEW") || IsKeyword(keyword, u"PROCEDURE") ||
           IsKeyword(keyword, u"PROC") || IsKeyword(keyword, u"FUNCTION") ||
           IsKeyword(keyword, u"TRIGGER");
}

void TDBSQLParser::ParseAlterModule()
{
    const QString keyword = GetTokenView().toString();
    TScriptObjectType kind = TScriptObjectType::Procedure;
    if (IsKeyword(keyword, u"VIEW"))
        kind = TScriptObjectType::View;
    else if (IsKeyword(keyword, u"FUNCTION"))
        kind = TScriptObjectType::Function;
    else if (IsKeyword(keyword, u"TRIGGER"))
        kind = TScriptObjectType::Trigger;

    TQFSQLObjectName name;
    ReadObjectName(name);
    auto operation = std::make_unique<TScriptOperation>();
    operation->OperationKind = TScriptOperationKind::Create;
    operation->ObjectType = kind;
    operation->Name().Assign(name);

    switch (kind) {
    case TScriptObjectType::View: ParseCreateView(name, *operation); break;
    case TScriptObjectType::Function: ParseCreateFunction(name, *operation); break;
    case TScriptObjectType::Trigger: ParseCreateTrigger(name, *operation); break;
    default: ParseCreateProcedure(name, *operation); break;
    }
    SkipToGo();

    TQFSQLBaseObject *latest = operation->Object;
    if (!m_structure || !latest)
        return;
    TQFSQLBaseObject *earlier = earlierObject(*m_structure, kind, *operation->ObjectName(), latest);
    if (!earlier) {
        // Altered without being created in the script: the ALTER is the object's definition.
        if (!(operation->IsSystemObject && m_skipSystemObjects))
            m_structure->AddOperation(std::move(operation));
        else
            RemoveObjectFromStructure(*m_structure, latest);
        return;
    }

    // The earlier object takes the new definition and keeps its name and its statement.
    const TQFSQLObjectName earlierName = *earlier->ObjectName;
    earlier->Assign(*latest);
    earlier->ObjectName = earlierName.Clone();
    setStatementText(*earlier, asCreateStatement(StatementText()), m_texts);
    RemoveObjectFromStructure(*m_structure, latest);
    AppendToCreatingOperation(*this, *earlier);
}

} // namespace kestrum
