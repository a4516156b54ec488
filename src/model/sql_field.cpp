#include "model/sql_field.h"

namespace kestrum {

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLField::Clone() const
{
    return std::make_unique<TQFSQLField>(*this);
}

void TQFSQLField::Assign(const TQFSQLObjectWithProperties &source)
{
    if (auto field = dynamic_cast<const TQFSQLField *>(&source))
        static_cast<TQFSQLField &>(*this) = *field;
    else
        TQFSQLType::Assign(source);
}

const QString &TQFSQLField::emptyString()
{
    static const QString empty;
    return empty;
}

const QVariant &TQFSQLField::DefaultValue() const
{
    static const QVariant none;
    return m_default ? m_default->Value : none;
}

void TQFSQLField::SetDefaultValue(const QVariant &value)
{
    if (m_default || value.isValid())
        m_default.Ensure().Value = value;
}

void TQFSQLField::SetDefaultName(const QString &name)
{
    if (m_default || !name.isEmpty())
        m_default.Ensure().Name = name;
}

void TQFSQLField::SetIdentitySeed(const QString &seed)
{
    if (m_rare || !seed.isEmpty())
        m_rare.Ensure().IdentitySeed = seed;
}

void TQFSQLField::SetIdentityIncrement(const QString &increment)
{
    if (m_rare || !increment.isEmpty())
        m_rare.Ensure().IdentityIncrement = increment;
}

const QVariant &TQFSQLField::WorkingDefault() const
{
    static const QVariant none;
    return m_rare ? m_rare->WorkingDefault : none;
}

void TQFSQLField::SetWorkingDefault(const QVariant &value)
{
    if (m_rare || value.isValid())
        m_rare.Ensure().WorkingDefault = value;
}

const TQFComputedColumnDefn &TQFSQLField::ComputedDefinition() const
{
    static const TQFComputedColumnDefn none;
    return m_rare ? m_rare->ComputedDefinition : none;
}

} // namespace kestrum
