#pragma once

#include <QString>
#include <QtGlobal>

namespace kestrum {

// The sort order written after a key column.
enum class TSortOrder : quint8 { NotGiven = 0, Asc = 1, Desc = 2 };

// "" / "ASC" / "DESC"; any other value raises EQFNotImplemented.
QString SortOrderToWideString(TSortOrder order);
// "ASC" or "DESC" (case ignored). Anything else gives NotGiven when allowMissing is set and
// raises EQFInvalidParameterValue otherwise.
TSortOrder SortOrderFromText(const QString &text, bool allowMissing);

// One column of a constraint or index.
class TQFSQLConstraintField
{
public:
    TSortOrder SortOrder = TSortOrder::NotGiven;
    QString ColumnName;

    TQFSQLConstraintField() = default;
    explicit TQFSQLConstraintField(const QString &columnName, TSortOrder order = TSortOrder::NotGiven)
        : SortOrder(order), ColumnName(columnName)
    {
    }
    void Assign(const TQFSQLConstraintField &source) { *this = source; }
};

} // namespace kestrum
