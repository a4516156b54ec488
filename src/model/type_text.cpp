#include "model/type_text.h"

#include "foundation/exceptions.h"
#include "model/sql_quoting.h"

namespace kestrum {

namespace {

const char *const kDisplayNames[] = {
    "Unknown or UDDT", "VarChar",         "Char",      "Text",     "NVarChar",       "NChar",
    "NText",           "SmallMoney",      "Money",     "Real",     "Float",          "Numeric",
    "Decimal",         "Bit",             "TinyInt",   "SmallInt", "Integer",        "BigInt",
    "DateTime2",       "DateTime",        "SmallDateTime", "Binary", "VarBinary",    "Image",
    "Cursor Varying",  "UniqueIdentifier", "Timestamp", "Table",   "Table (Inline)", "Xml",
    "Time",
};
constexpr int kCodeCount = int(sizeof(kDisplayNames) / sizeof(kDisplayNames[0]));

QString lengthText(const TQFSQLType &type)
{
    return type.IsMax ? QStringLiteral("MAX") : QString::number(type.Length);
}

} // namespace

QString TypeDisplayName(TSQLFieldType code)
{
    const int value = int(code);
    return value < kCodeCount ? QString::fromLatin1(kDisplayNames[value]) : QStringLiteral("?");
}

QString TypeText(const TQFSQLType &type)
{
    return type.DeclaredTypeName().isEmpty() ? TypeDisplayName(type.TypeCode) : type.DeclaredTypeName();
}

QString SizeText(const TQFSQLType &type)
{
    if (HasLengthSize(type.TypeCode))
        return lengthText(type);
    if (type.TypeCode == TSQLFieldType::ftNumeric || type.TypeCode == TSQLFieldType::ftDecimal) {
        if (type.Scale != 0)
            return QStringLiteral("%1,%2").arg(type.Precision).arg(type.Scale);
        return QString::number(type.Precision);
    }
    if (int(type.TypeCode) > int(TSQLFieldType::ftTableInline))
        return QStringLiteral("<unknown type>");
    return QStringLiteral("system specified");
}

TTypeTextParts TypeTextParts(const TQFSQLType &type)
{
    if (auto field = dynamic_cast<const TQFSQLField *>(&type); field && field->IsComputed)
        throw EQFInternalError(QStringLiteral("GetFieldTypeTextParts called for computed column"));
    TTypeTextParts parts;
    if (type.TypeCode == TSQLFieldType::ftUnknown) {
        parts.Owner = type.TypeOwner();
        parts.Name = type.DeclaredTypeName();
        return parts;
    }
    parts.Name = TypeDisplayName(type.TypeCode);
    if (HasLengthSize(type.TypeCode))
        parts.Suffix = QStringLiteral("(%1)").arg(lengthText(type));
    else if (type.TypeCode == TSQLFieldType::ftNumeric || type.TypeCode == TSQLFieldType::ftDecimal)
        parts.Suffix = QStringLiteral("(%1,%2)").arg(type.Precision).arg(type.Scale);
    else if (type.TypeCode == TSQLFieldType::ftFloat && type.Precision != 53 && type.Length > 0)
        // FLOAT(n) keeps n as its length (FLOAT alone has precision 53): without the size a
        // float(24) column would come back as float(53).
        parts.Suffix = QStringLiteral("(%1)").arg(type.Length);
    else if (type.TypeCode == TSQLFieldType::ftTime && type.Length > 0)
        parts.Suffix = QStringLiteral("(%1)").arg(type.Length);
    return parts;
}

QString FieldTypeSQL(const TQFSQLType &type, const TSQLScripter *scripter)
{
    const TTypeTextParts parts = TypeTextParts(type);
    QString name;
    if (scripter)
        name = QuotedOwnerAndName(*scripter, parts.Owner, parts.Name);
    else
        name = parts.Owner.isEmpty() ? parts.Name : parts.Owner + QLatin1Char('.') + parts.Name;
    return name + parts.Suffix;
}

QString NullabilityText(quint8 nullability)
{
    switch (nullability) {
    case 0:
        return QString();
    case 1:
        return QStringLiteral("NOT NULL");
    case 2:
        return QStringLiteral("NULL");
    default:
        return QStringLiteral("?");
    }
}

} // namespace kestrum
