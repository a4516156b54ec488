#include "model/rules.h"

#include "model/model_text.h"

namespace kestrum {

TQFSQLRuleBinding TQFSQLRuleBinding::ForType(const TQFSQLObjectName &typeName)
{
    TQFSQLRuleBinding binding;
    binding.m_kind = TRuleBindingKind::UserType;
    binding.m_typeName = typeName;
    return binding;
}

TQFSQLRuleBinding TQFSQLRuleBinding::ForColumn(const TQFSQLObjectName &tableName, const QString &columnName)
{
    TQFSQLRuleBinding binding;
    binding.m_kind = TRuleBindingKind::Column;
    binding.m_tableName = tableName;
    binding.m_columnName = columnName;
    return binding;
}

const TQFSQLObjectName &TQFSQLRuleBinding::TypeName() const
{
    if (m_kind != TRuleBindingKind::UserType)
        throw EQFInvalidForBindingType(
            QStringLiteral("Cannot obtain UDDT name for binding type of ord %1").arg(ordinal()));
    return m_typeName;
}

const TQFSQLObjectName &TQFSQLRuleBinding::TableName() const
{
    if (m_kind != TRuleBindingKind::Column)
        throw EQFInvalidForBindingType(
            QStringLiteral("Cannot obtain table name for binding type of ord %1").arg(ordinal()));
    return m_tableName;
}

QString TQFSQLRuleBinding::ColumnName() const
{
    if (m_kind != TRuleBindingKind::Column)
        throw EQFInvalidForBindingType(
            QStringLiteral("Cannot obtain column name for binding type of ord %1").arg(ordinal()));
    return m_columnName;
}

void TQFSQLRuleBinding::SetTypeName(const TQFSQLObjectName &name)
{
    if (m_kind != TRuleBindingKind::UserType)
        throw EQFInvalidForBindingType(
            QStringLiteral("Cannot obtain UDDT name for binding type of ord %1").arg(ordinal()));
    m_typeName = name;
}

void TQFSQLRuleBinding::SetTableName(const TQFSQLObjectName &name)
{
    if (m_kind != TRuleBindingKind::Column)
        throw EQFInvalidForBindingType(
            QStringLiteral("Cannot obtain table name for binding type of ord %1").arg(ordinal()));
    m_tableName = name;
}

void TQFSQLRuleBinding::SetColumnName(const QString &name)
{
    if (m_kind != TRuleBindingKind::Column)
        throw EQFInvalidForBindingType(
            QStringLiteral("Cannot set column name for binding type of ord %1").arg(ordinal()));
    m_columnName = name;
}

bool TQFSQLRuleBinding::Equals(const TQFSQLRuleBinding &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case TRuleBindingKind::UserType:
        return TypeName().Equals(other.TypeName());
    case TRuleBindingKind::Column:
        return TableName().Equals(other.TableName()) && SameText(m_columnName, other.m_columnName);
    default:
        throw EQFInternalError(
            QStringLiteral("Unexpected call to SQLRuleBinding.Equals for non-UDDT, non-Column binding with ord %1.")
                .arg(ordinal()));
    }
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLRule::Clone() const
{
    return std::make_unique<TQFSQLRule>(*this);
}

void TQFSQLRule::Assign(const TQFSQLObjectWithProperties &source)
{
    TQFSQLBaseObject::Assign(source);
    if (auto rule = dynamic_cast<const TQFSQLRule *>(&source); rule && rule != this) {
        RuleText = rule->RuleText;
        Bindings = rule->Bindings;
    }
}

TQFSQLRuleBinding *TQFSQLRule::FindBinding(const TQFSQLRuleBinding &binding) const
{
    for (const auto &candidate : Bindings)
        if (candidate->Equals(binding))
            return candidate.get();
    return nullptr;
}

} // namespace kestrum
