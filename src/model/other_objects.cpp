/*
 * Copies schemas, roles, XML schema collections and two kinds of object that keep statement text,
 * and supplies the fixed database roles. Clone builds a new object through the copy constructor.
 * Assign fills an existing one in two steps: the base Assign runs first, then a cast decides
 * whether the class's own fields are copied as well. A source of another kind leaves those fields
 * as they were.
 */
#include "model/other_objects.h"

namespace kestrum {

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLSchema::Clone() const
{
    return std::make_unique<TQFSQLSchema>(*this);
}

void TQFSQLSchema::Assign(const TQFSQLObjectWithProperties &source)
{
    TQFSQLBaseObject::Assign(source);
    if (auto schema = dynamic_cast<const TQFSQLSchema *>(&source))
        Authorization = schema->Authorization;
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLRole::Clone() const
{
    return std::make_unique<TQFSQLRole>(*this);
}

void TQFSQLRole::Assign(const TQFSQLObjectWithProperties &source)
{
    TQFSQLBaseObject::Assign(source);
    if (auto role = dynamic_cast<const TQFSQLRole *>(&source)) {
        Authorization = role->Authorization;
        IsFixedRole = role->IsFixedRole;
        // Replaces the member list instead of adding to it, so members held before are dropped.
        Members = role->Members;
    }
}

const QStringList &TQFSQLRole::FixedRoleNames()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // after the call.
    static const QStringList names = {
        QStringLiteral("db_accessadmin"),    QStringLiteral("db_backupoperator"), QStringLiteral("db_datareader"),
        QStringLiteral("db_datawriter"),     QStringLiteral("db_ddladmin"),       QStringLiteral("db_denydatareader"),
        QStringLiteral("db_denydatawriter"), QStringLiteral("db_owner"),          QStringLiteral("db_securityadmin"),
    };
    return names;
}

std::unique_ptr<TQFSQLRole> TQFSQLRole::MakeFixedRole(const QString &name)
{
    // The name gets no owner, so in matching it counts as owned by dbo. It is not looked up in
    // FixedRoleNames.
    auto role = std::make_unique<TQFSQLRole>(TQFSQLObjectName(name));
    role->IsFixedRole = true;
    return role;
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLXmlSchemaCollection::Clone() const
{
    return std::make_unique<TQFSQLXmlSchemaCollection>(*this);
}

void TQFSQLXmlSchemaCollection::Assign(const TQFSQLObjectWithProperties &source)
{
    TQFSQLBaseObject::Assign(source);
    if (auto collection = dynamic_cast<const TQFSQLXmlSchemaCollection *>(&source))
        SchemaText = collection->SchemaText;
}

std::unique_ptr<TQFSQLObjectWithProperties> TDBUnknownObject::Clone() const
{
    return std::make_unique<TDBUnknownObject>(*this);
}

void TDBUnknownObject::Assign(const TQFSQLObjectWithProperties &source)
{
    TQFSQLBaseObject::Assign(source);
    if (auto unknown = dynamic_cast<const TDBUnknownObject *>(&source))
        StatementText = unknown->StatementText;
}

std::unique_ptr<TQFSQLObjectWithProperties> TDBUnsupportedObject::Clone() const
{
    return std::make_unique<TDBUnsupportedObject>(*this);
}

void TDBUnsupportedObject::Assign(const TQFSQLObjectWithProperties &source)
{
    TQFSQLBaseObject::Assign(source);
    // Both fields are copied under one test, so a description stays with the statement it came
    // with.
    if (auto unsupported = dynamic_cast<const TDBUnsupportedObject *>(&source)) {
        StatementText = unsupported->StatementText;
        Description = unsupported->Description;
    }
}

} // namespace kestrum
