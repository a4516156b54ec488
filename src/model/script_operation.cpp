#include "model/script_operation.h"

#include <algorithm>

namespace kestrum {

void TSQLText::AppendLine(QStringView text)
{
    // A table's text grows by a few statements, and every table of a large script keeps its
    // own: a quarter more room at a time keeps the appends linear without the half-empty
    // buffers that doubling leaves behind.
    const qsizetype needed = Text.size() + 2 + text.size();
    if (needed > Text.capacity())
        Text.reserve(std::max(needed, Text.size() + Text.size() / 4));
    Text.append(QStringView(u"\r\n"));
    Text.append(text);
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
    default:
        return QString();
    }
}

} // namespace kestrum
