#pragma once

#include "model/extended_property.h"
#include "model/object_name.h"
#include "model/owned_list.h"

#include <QString>
#include <memory>

namespace kestrum {

// Root of the model objects: an object that may carry extended properties. Copies are deep:
// a copied object owns copies of the properties.
class TQFSQLObjectWithProperties
{
public:
    TQFSQLObjectWithProperties() = default;
    TQFSQLObjectWithProperties(const TQFSQLObjectWithProperties &) = default;
    TQFSQLObjectWithProperties &operator=(const TQFSQLObjectWithProperties &) = default;
    virtual ~TQFSQLObjectWithProperties() = default;

    // Deep copy with the dynamic type of this object.
    virtual std::unique_ptr<TQFSQLObjectWithProperties> Clone() const;
    // Takes copies of what source holds, as far as source is of this object's kind; the
    // properties are replaced by copies of the source's.
    virtual void Assign(const TQFSQLObjectWithProperties &source);

    TQFOwnedList<TQFSQLExtendedPropertyBase> Properties;
};

// An object known by a simple name: a column, constraint, index, type or parameter.
class TQFSQLSimpleNamedObject : public TQFSQLObjectWithProperties
{
public:
    QString Name;
    // The script gave no name (an unnamed constraint).
    bool IsUnnamed = false;

    TQFSQLSimpleNamedObject() = default;
    explicit TQFSQLSimpleNamedObject(const QString &name) : Name(name) {}

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;
    // The name shown for an object without a name of its own.
    virtual QString DisplayName() const;
};

// Base of every top-level schema object (table, view, routine, trigger, default, rule, type,
// schema, role, XML schema collection, full-text catalog, unrecognised statement).
class TQFSQLBaseObject : public TQFSQLObjectWithProperties
{
public:
    // May be absent.
    TQFOwned<TQFSQLObjectName> ObjectName;

    TQFSQLBaseObject() = default;
    explicit TQFSQLBaseObject(const TQFSQLObjectName &name) : ObjectName(name.Clone()) {}

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;

    // A deep copy of source; raises EQFCopyConstructFailure when there is none.
    static std::unique_ptr<TQFSQLBaseObject> CopyOf(const TQFSQLBaseObject *source);

    // The object's Name part, or empty when it has no name.
    QString BareName() const { return ObjectName ? ObjectName->Name : QString(); }
};

// The Name parts of the two objects are equal without regard to case but not exactly equal.
bool NameDiffersByCaseOnly(const TQFSQLBaseObject &a, const TQFSQLBaseObject &b);

} // namespace kestrum
