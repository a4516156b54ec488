#include "model/column_refs.h"

#include "model/sql_quoting.h"

namespace kestrum {

QString TQFSQLTableColumnRef::QuotedText(const TSQLScripter &scripter) const
{
    QString result = QuotedObjectName(scripter, TableName) + QLatin1Char('.') + QuotedObjectName(scripter, ColumnName);
    if (!Owner.isEmpty())
        result = QuotedObjectName(scripter, Owner) + QLatin1Char('.') + result;
    return result;
}

} // namespace kestrum
