#include "model/base_objects.h"

#include "model/model_exceptions.h"
#include "model/model_text.h"

namespace kestrum {

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLObjectWithProperties::Clone() const
{
    return std::make_unique<TQFSQLObjectWithProperties>(*this);
}

void TQFSQLObjectWithProperties::Assign(const TQFSQLObjectWithProperties &source)
{
    if (&source != this)
        Properties = source.Properties;
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLSimpleNamedObject::Clone() const
{
    return std::make_unique<TQFSQLSimpleNamedObject>(*this);
}

void TQFSQLSimpleNamedObject::Assign(const TQFSQLObjectWithProperties &source)
{
    TQFSQLObjectWithProperties::Assign(source);
    if (auto named = dynamic_cast<const TQFSQLSimpleNamedObject *>(&source)) {
        Name = named->Name;
        IsUnnamed = named->IsUnnamed;
    }
}

QString TQFSQLSimpleNamedObject::DisplayName() const
{
    return QStringLiteral("<< unnamed >>");
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLBaseObject::Clone() const
{
    return std::make_unique<TQFSQLBaseObject>(*this);
}

void TQFSQLBaseObject::Assign(const TQFSQLObjectWithProperties &source)
{
    TQFSQLObjectWithProperties::Assign(source);
    if (auto base = dynamic_cast<const TQFSQLBaseObject *>(&source); base && base != this)
        ObjectName = base->ObjectName;
}

std::unique_ptr<TQFSQLBaseObject> TQFSQLBaseObject::CopyOf(const TQFSQLBaseObject *source)
{
    if (!source)
        throw EQFCopyConstructFailure(QStringLiteral("Unable to execute copy constructor with nil object reference"));
    return CloneOwned<TQFSQLBaseObject>(*source);
}

bool NameDiffersByCaseOnly(const TQFSQLBaseObject &a, const TQFSQLBaseObject &b)
{
    const QString nameA = a.BareName();
    const QString nameB = b.BareName();
    return nameA != nameB && SameText(nameA, nameB);
}

} // namespace kestrum
