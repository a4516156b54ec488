#include "compare/compare_result.h"

namespace kestrum {

QString NodeTypeText(TCompareNodeType type)
{
    using T = TCompareNodeType;
    switch (type) {
    case T::FullScript: return QStringLiteral("Full Script");
    case T::StoredProcedures: return QStringLiteral("Stored Procedures");
    case T::Tables: return QStringLiteral("Tables");
    case T::Views: return QStringLiteral("Views");
    case T::Triggers: return QStringLiteral("Triggers");
    case T::Defaults: return QStringLiteral("Defaults");
    case T::Rules: return QStringLiteral("Rules");
    case T::UDTs: return QStringLiteral("UDTs");
    case T::Functions: return QStringLiteral("Functions");
    case T::Schemas: return QStringLiteral("Schemas");
    case T::XmlSchemaCollections: return QStringLiteral("XML Schema Collections");
    case T::Roles: return QStringLiteral("Roles");
    case T::StoredProcedure: return QStringLiteral("Stored Procedure");
    case T::Table: return QStringLiteral("Table");
    case T::View: return QStringLiteral("View");
    case T::Trigger: return QStringLiteral("Trigger");
    case T::Default: return QStringLiteral("Default");
    case T::Rule: return QStringLiteral("Rule");
    case T::UDT: return QStringLiteral("UDT");
    case T::Function: return QStringLiteral("Function");
    case T::Schema: return QStringLiteral("Schema");
    case T::XmlSchemaCollection: return QStringLiteral("XML Schema Collection");
    case T::Role: return QStringLiteral("Role");
    case T::Parameter: return QStringLiteral("Parameter");
    case T::Field: return QStringLiteral("Field");
    case T::Constraint: return QStringLiteral("Constraint");
    case T::UnnamedConstraint: return QStringLiteral("Unnamed Constraint");
    default: return QString();
    }
}

void AppendDescriptionLine(QString &description, const QString &text)
{
    if (!description.isEmpty())
        description += QLatin1String("\r\n");
    description += text;
}

} // namespace kestrum
