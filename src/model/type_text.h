#pragma once

#include "model/sql_field.h"
#include "model/sql_type.h"

#include <QString>

// How data types read in difference descriptions and change scripts.
namespace kestrum {

class TSQLScripter;

// "VarChar", "Integer", ...; "?" for a code outside the list.
QString TypeDisplayName(TSQLFieldType code);
// The declared type name when set, else the display name.
QString TypeText(const TQFSQLType &type);
// "MAX" or the length for the length types, "p" or "p,s" for NUMERIC/DECIMAL,
// "<unknown type>" for codes above 28, "system specified" otherwise.
QString SizeText(const TQFSQLType &type);

// A type split for scripts: owner (user-defined types only), name and size suffix.
struct TTypeTextParts
{
    QString Owner;
    QString Name;
    QString Suffix;
};
// Raises EQFInternalError for a computed column, which has no type of its own.
TTypeTextParts TypeTextParts(const TQFSQLType &type);
// The type for a change script: owner and name quoted by the scripter followed by the size
// suffix; without a scripter the parts are written as they are.
QString FieldTypeSQL(const TQFSQLType &type, const TSQLScripter *scripter);

// "" / "NOT NULL" / "NULL"; "?" otherwise.
QString NullabilityText(quint8 nullability);
inline QString NullabilityText(TNullability nullability) { return NullabilityText(quint8(nullability)); }

} // namespace kestrum
