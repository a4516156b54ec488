/*
 * Copies columns and gives access to the values that a column may lack, held in two optional
 * blocks: m_values for default and identity, m_rare for the working default and the computed
 * definition. Getters return a shared empty value when the block is absent, so reading never
 * allocates. Setters tell SetMember whether the new value is worth holding.
 */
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

const QVariant &TQFSQLField::DefaultValue() const
{
    static const QVariant none;
    return m_values ? m_values->DefaultValue : none;
}

void TQFSQLField::SetDefaultValue(const QVariant &value)
{
    // The test is validity alone, so a variant that is valid yet null still counts as something to
    // hold, although HasDefaultValue, which also checks isNull, then answers false.
    m_values.SetMember(&TQFSQLFieldValueParts::DefaultValue, value, value.isValid());
}

void TQFSQLField::SetDefaultName(const QString &name)
{
    m_values.SetMember(&TQFSQLFieldValueParts::DefaultName, name, !name.isEmpty());
}

void TQFSQLField::SetIdentitySeed(const QString &seed)
{
    m_values.SetMember(&TQFSQLFieldValueParts::IdentitySeed, TInternedText(seed), !seed.isEmpty());
}

void TQFSQLField::SetIdentityIncrement(const QString &increment)
{
    m_values.SetMember(&TQFSQLFieldValueParts::IdentityIncrement, TInternedText(increment), !increment.isEmpty());
}

const QVariant &TQFSQLField::WorkingDefault() const
{
    static const QVariant none;
    return m_rare ? m_rare->WorkingDefault : none;
}

void TQFSQLField::SetWorkingDefault(const QVariant &value)
{
    m_rare.SetMember(&TQFSQLFieldRareParts::WorkingDefault, value, value.isValid());
}

const TQFComputedColumnDefn &TQFSQLField::ComputedDefinition() const
{
    // Stands in for a column without the block and is const because it is shared; changes go
    // through EditComputedDefinition, which creates the block first.
    static const TQFComputedColumnDefn none;
    return m_rare ? m_rare->ComputedDefinition : none;
}

} // namespace kestrum
