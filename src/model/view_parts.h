#pragma once

#include "model/object_name.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kestrum {

// A table or view that a query reads, with the alias it is read under.
class TQFSQLAliasedTableRef
{
public:
    TQFSQLAliasedTableRef() = default;
    TQFSQLAliasedTableRef(const TQFSQLObjectName &tableName, const QString &alias)
        : TableName(tableName), Alias(alias)
    {
    }

    TQFSQLObjectName TableName;
    // Kept wide: an alias may hold any character a name may.
    QString Alias;

    void Assign(const TQFSQLAliasedTableRef &source) { *this = source; }
    // The name as written locally ("Orders", "sales.Orders", "D.dbo.T") equals text, case ignored.
    bool IsNamed(QStringView text) const;
};

// The common table expression (WITH name (columns) AS …) of a view. The parser fills it;
// the view that owns it copies it with itself.
class TQFSQLCTE
{
public:
    QString Name;
    // The column names given after the name, in order.
    QStringList Columns;

    void Assign(const TQFSQLCTE &source) { *this = source; }
    bool IsEmpty() const { return Name.isEmpty() && Columns.isEmpty(); }
};

} // namespace kestrum
