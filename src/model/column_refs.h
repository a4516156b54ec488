#pragma once

#include <QString>

namespace kestrum {

class TSQLScripter;

// A binding of a default or rule to a user-defined type.
class TQFSQLUDDTRef
{
public:
    QString TypeName;
    // Bound for future columns only (futureonly).
    bool FutureOnly = false;
};

// A binding of a default or rule to a table column.
class TQFSQLTableColumnRef
{
public:
    QString Owner;
    QString TableName;
    QString ColumnName;

    TQFSQLTableColumnRef() = default;
    TQFSQLTableColumnRef(const QString &owner, const QString &tableName, const QString &columnName)
        : Owner(owner), TableName(tableName), ColumnName(columnName)
    {
    }

    // "owner.table.column" with each part quoted; the owner only when it is set.
    QString QuotedText(const TSQLScripter &scripter) const;
};

} // namespace kestrum
