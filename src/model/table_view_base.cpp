#include "model/table_view_base.h"

#include "model/model_text.h"

namespace kestrum {

void TQFSQLTableViewBase::Assign(const TQFSQLObjectWithProperties &source)
{
    if (auto other = dynamic_cast<const TQFSQLTableViewBase *>(&source))
        static_cast<TQFSQLTableViewBase &>(*this) = *other;
    else
        TQFSQLBaseObject::Assign(source);
}

void TQFSQLTableViewBase::AssignFrom(const TQFSQLTableViewBase &other)
{
    if (&other != this)
        m_constraints.AppendCopiesOf(other.m_constraints);
}

TDBConstraint *TQFSQLTableViewBase::ConstraintByName(const QString &name) const
{
    for (const auto &constraint : m_constraints)
        if (constraint->Name == name)
            return constraint.get();
    return nullptr;
}

TDBConstraint *TQFSQLTableViewBase::AddConstraint(std::unique_ptr<TDBConstraint> constraint)
{
    for (const auto &present : m_constraints)
        if (SameText(present->Name, constraint->Name))
            return nullptr;
    return m_constraints.Add(std::move(constraint));
}

} // namespace kestrum
