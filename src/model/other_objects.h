#pragma once

#include "model/sql_text.h"
#include "model/base_objects.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kestrum {

// A schema (CREATE SCHEMA).
class TQFSQLSchema : public TQFSQLBaseObject
{
public:
    using TQFSQLBaseObject::TQFSQLBaseObject;

    // The AUTHORIZATION owner. Kept wide: owner names may hold any Unicode character.
    QString Authorization;

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;
};

// A database role (CREATE ROLE, or one of the fixed roles every database has).
class TQFSQLRole : public TQFSQLBaseObject
{
public:
    using TQFSQLBaseObject::TQFSQLBaseObject;

    QString Authorization;
    bool IsFixedRole = false;
    // The members added by sp_addrolemember, in script order.
    QStringList Members;

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;

    // The fixed database roles in the order a new database lists them.
    static const QStringList &FixedRoleNames();
    // A fixed role of the given name (no owner, IsFixedRole set).
    static std::unique_ptr<TQFSQLRole> MakeFixedRole(const QString &name);
};

// An XML schema collection (CREATE XML SCHEMA COLLECTION).
class TQFSQLXmlSchemaCollection : public TQFSQLBaseObject
{
public:
    using TQFSQLBaseObject::TQFSQLBaseObject;

    // The collection's text as written.
    QString SchemaText;

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;
};

// A statement the parser did not recognise; kept so that it can be shown and compared as text.
class TDBUnknownObject : public TQFSQLBaseObject
{
public:
    using TQFSQLBaseObject::TQFSQLBaseObject;

    TSQLText StatementText;

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;
};

// A statement the parser recognised but does not model (assemblies, message types, queues,
// contracts, services, users).
class TDBUnsupportedObject : public TQFSQLBaseObject
{
public:
    using TQFSQLBaseObject::TQFSQLBaseObject;

    TSQLText StatementText;
    // "Create Assembly: dbo.A", "User Account: joe", ...
    QString Description;

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;
};

} // namespace kestrum
