#pragma once

#include "model/base_objects.h"
#include "model/db_constraint.h"
#include "model/owned_list.h"

#include <QString>
#include <memory>

namespace kestrum {

// What tables and views share: the constraints and indexes attached to them, in script order.
class TQFSQLTableViewBase : public TQFSQLBaseObject
{
public:
    TQFSQLTableViewBase() = default;
    explicit TQFSQLTableViewBase(const TQFSQLObjectName &name) : TQFSQLBaseObject(name) {}

    void Assign(const TQFSQLObjectWithProperties &source) override;
    // "TABLE" or "VIEW": the keyword of ALTER statements on this object.
    virtual QString ObjectTypeKeyword() const = 0;
    // Adds deep copies of what other holds (here its constraints).
    virtual void AssignFrom(const TQFSQLTableViewBase &other);

    const TQFOwnedList<TDBConstraint> &Constraints() const { return m_constraints; }
    int ConstraintCount() const { return m_constraints.Count(); }
    TDBConstraint *ConstraintAt(int index) const { return m_constraints.At(index); }
    // The first constraint with exactly this name (case counts), or none.
    TDBConstraint *ConstraintByName(const QString &name) const;
    // Appends the constraint unless one with the same name (case ignored) is present; then
    // the constraint is discarded and the result is null.
    TDBConstraint *AddConstraint(std::unique_ptr<TDBConstraint> constraint);
    std::unique_ptr<TDBConstraint> TakeConstraint(int index) { return m_constraints.Take(index); }
    // Gives back the room kept for constraints not yet added, once the definition is read.
    void SqueezeConstraints() { m_constraints.Squeeze(); }

private:
    TQFOwnedList<TDBConstraint> m_constraints;
};

} // namespace kestrum
