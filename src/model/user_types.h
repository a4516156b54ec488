#pragma once

#include "model/sql_table.h"
#include "model/sql_type.h"

#include <QString>

namespace kestrum {

// How a user-defined type was created.
enum class TUDDTKind : quint8 {
    ukAddType = 0,      // sp_addtype
    ukFrom = 1,         // CREATE TYPE ... FROM
    ukTable = 2,        // CREATE TYPE ... AS TABLE
    ukExternalName = 3, // CREATE TYPE ... EXTERNAL NAME
};

// A user-defined data type (sp_addtype or CREATE TYPE).
class TQFSQLUDDT : public TQFSQLBaseObject
{
public:
    // The base type as written with its size: type, type(n) or type(p,s).
    QString BaseTypeText;
    // "NOT NULL", "NULL" or empty, as written.
    QString NullText;
    TUDDTKind Kind = TUDDTKind::ukAddType;
    // The columns and constraints of a table type (kind ukTable); absent otherwise.
    TQFOwned<TQFSQLTable> TypeTable;
    // EXTERNAL NAME assembly.class (kind ukExternalName).
    QString AssemblyName;
    QString ClassName;

    TQFSQLUDDT() = default;
    explicit TQFSQLUDDT(const TQFSQLObjectName &name) : TQFSQLBaseObject(name) {}

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;
};

// The table returned by a multi-statement table-valued function (RETURNS @t TABLE (...)).
// The table's name holds the variable name in VariableName.
class TQFSQLTableType : public TQFSQLType
{
public:
    TQFSQLTable Table;

    TQFSQLTableType() { TypeCode = TSQLFieldType::ftTable; }

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;
    // other is a table type and every column of its table is found in this table (by name,
    // case ignored) with an equal type.
    bool Equals(const TQFSQLType *other) const override;
    using TQFSQLType::Equals;
};

} // namespace kestrum
