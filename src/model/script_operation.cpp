/*
 * Moves an operation's object name between two states: a record of its own in m_name, or
 * m_sharesObjectName set and m_name empty, when the name is read through Object. ShareObjectName
 * enters the second state; KeepOwnName, ReleaseObject and ForgetObjectAndName leave it. Object
 * must stay alive and in place while the flag is set. The two text functions at the end serve
 * display.
 */
#include "model/script_operation.h"

#include <algorithm>
#include <string_view>
#include <typeinfo>

namespace kestrum {

TQFSQLObjectName &TScriptOperation::Name()
{
    // Must come first: while the flag is set, readers look at the object's name and would miss
    // changes made to m_name.
    KeepOwnName();
    return m_name.Ensure();
}

void TScriptOperation::ShareObjectName()
{
    if (m_sharesObjectName || !m_name || !Object || !Object->ObjectName)
        return;
    const TQFSQLObjectName &own = *m_name;
    const TQFSQLObjectName &objects = *Object->ObjectName;
    // Equal parts are not enough: names of different dynamic types stay separate.
    if (typeid(own) != typeid(objects) || !own.HasSameParts(objects))
        return;
    m_name.Reset();
    m_sharesObjectName = true;
}

void TScriptOperation::ReleaseObject()
{
    if (m_sharesObjectName) {
        m_sharesObjectName = false;
        // m_name is empty while shared, so nothing is overwritten; the object is left without a
        // name.
        m_name = Object->ObjectName.Take();
    }
    Object = nullptr;
}

void TScriptOperation::ForgetObjectAndName()
{
    m_sharesObjectName = false;
    m_name.Reset();
    Object = nullptr;
}

void TScriptOperation::KeepOwnName()
{
    if (!m_sharesObjectName)
        return;
    m_sharesObjectName = false;
    // If the object has no name by now, the operation ends up with none.
    if (Object && Object->ObjectName)
        m_name = CloneOwned(*Object->ObjectName);
}

QString OperationKindText(TScriptOperationKind kind)
{
    switch (kind) {
    case TScriptOperationKind::Drop:
        return QStringLiteral("Drop");
    case TScriptOperationKind::Create:
        return QStringLiteral("Create");
    case TScriptOperationKind::Unknown:
        return QStringLiteral("Unknown");
    }
    // Reached by a value outside the enum, such as 2, which it skips.
    return QStringLiteral("?");
}

QString ObjectTypeText(TScriptObjectType type)
{
    switch (type) {
    case TScriptObjectType::Procedure:
        return QStringLiteral("Procedure");
    case TScriptObjectType::View:
        return QStringLiteral("View");
    case TScriptObjectType::Table:
        return QStringLiteral("Table");
    case TScriptObjectType::Trigger:
        return QStringLiteral("Trigger");
    case TScriptObjectType::Rule:
        return QStringLiteral("Rule");
    case TScriptObjectType::Default:
        return QStringLiteral("Default");
    case TScriptObjectType::UDT:
        return QStringLiteral("UDT");
    case TScriptObjectType::Function:
        return QStringLiteral("Function");
    case TScriptObjectType::Schema:
        return QStringLiteral("Schema");
    case TScriptObjectType::XmlSchemaCollection:
        return QStringLiteral("XML Schema Collection");
    case TScriptObjectType::Role:
        return QStringLiteral("Role");
    case TScriptObjectType::XmlIndex:
        return QStringLiteral("XML Index");
    case TScriptObjectType::User:
        return QStringLiteral("User");
    case TScriptObjectType::FulltextIndex:
        return QStringLiteral("Fulltext Index");
    case TScriptObjectType::Unknown:
        return QStringLiteral("Unknown");
    // Index, Assembly, MessageType, Queue, Contract and Service end here.
    default:
        return QString();
    }
}

} // namespace kestrum
