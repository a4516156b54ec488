#include "model/sql_type.h"

#include "model/model_text.h"

namespace kestrum {

namespace {

struct Keyword
{
    const char *text;
    TSQLFieldType code;
};

const Keyword kKeywords[] = {
    {"VARCHAR", TSQLFieldType::ftVarChar},
    {"CHAR", TSQLFieldType::ftChar},
    {"TEXT", TSQLFieldType::ftText},
    {"NVARCHAR", TSQLFieldType::ftNVarChar},
    {"NCHAR", TSQLFieldType::ftNChar},
    {"NTEXT", TSQLFieldType::ftNText},
    {"SMALLMONEY", TSQLFieldType::ftSmallMoney},
    {"MONEY", TSQLFieldType::ftMoney},
    {"REAL", TSQLFieldType::ftReal},
    {"FLOAT", TSQLFieldType::ftFloat},
    {"NUMERIC", TSQLFieldType::ftNumeric},
    {"DECIMAL", TSQLFieldType::ftDecimal},
    {"BIT", TSQLFieldType::ftBit},
    {"TINYINT", TSQLFieldType::ftTinyInt},
    {"SMALLINT", TSQLFieldType::ftSmallInt},
    {"INTEGER", TSQLFieldType::ftInteger},
    {"INT", TSQLFieldType::ftInteger},
    {"BIGINT", TSQLFieldType::ftBigInt},
    {"DATETIME2", TSQLFieldType::ftDateTime2},
    {"DATETIME", TSQLFieldType::ftDateTime},
    {"SMALLDATETIME", TSQLFieldType::ftSmallDateTime},
    {"BINARY", TSQLFieldType::ftBinary},
    {"VARBINARY", TSQLFieldType::ftVarBinary},
    {"IMAGE", TSQLFieldType::ftImage},
    {"CURSOR VARYING", TSQLFieldType::ftCursorVarying},
    {"UNIQUEIDENTIFIER", TSQLFieldType::ftUniqueIdentifier},
    {"TIMESTAMP", TSQLFieldType::ftTimestamp},
    {"TABLE", TSQLFieldType::ftTable},
    {"XML", TSQLFieldType::ftXml},
    {"TIME", TSQLFieldType::ftTime},
};

TSQLFieldType unicodeBase(TSQLFieldType code)
{
    switch (code) {
    case TSQLFieldType::ftNVarChar:
        return TSQLFieldType::ftVarChar;
    case TSQLFieldType::ftNChar:
        return TSQLFieldType::ftChar;
    case TSQLFieldType::ftNText:
        return TSQLFieldType::ftText;
    default:
        return code;
    }
}

} // namespace

TSQLFieldType FieldTypeFromKeyword(QStringView keyword)
{
    // Every column of a script comes here: the length test passes over most entries cheaply.
    for (const auto &entry : kKeywords) {
        const QLatin1StringView text(entry.text);
        if (text.size() == keyword.size() && SameText(keyword, text))
            return entry.code;
    }
    return TSQLFieldType::ftUnknown;
}

bool IsUnicodeEquivalent(TSQLFieldType a, TSQLFieldType b)
{
    return unicodeBase(a) == unicodeBase(b);
}

bool HasLengthSize(TSQLFieldType code)
{
    switch (code) {
    case TSQLFieldType::ftVarChar:
    case TSQLFieldType::ftChar:
    case TSQLFieldType::ftNVarChar:
    case TSQLFieldType::ftNChar:
    case TSQLFieldType::ftBinary:
    case TSQLFieldType::ftVarBinary:
        return true;
    default:
        return false;
    }
}

void TQFSQLType::SetDeclaredTypeName(const QString &name)
{
    m_typeRare.SetMember(&TQFSQLTypeRareParts::DeclaredTypeName, name, !name.isEmpty());
}

void TQFSQLType::SetTypeOwner(const QString &owner)
{
    m_typeRare.SetMember(&TQFSQLTypeRareParts::TypeOwner, owner, !owner.isEmpty());
}

void TQFSQLType::SetXmlSchemaCollection(const QString &collection)
{
    m_typeRare.SetMember(&TQFSQLTypeRareParts::XmlSchemaCollection, collection, !collection.isEmpty());
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLType::Clone() const
{
    return std::make_unique<TQFSQLType>(*this);
}

void TQFSQLType::Assign(const TQFSQLObjectWithProperties &source)
{
    if (auto type = dynamic_cast<const TQFSQLType *>(&source))
        static_cast<TQFSQLType &>(*this) = *type;
    else
        TQFSQLSimpleNamedObject::Assign(source);
}

bool TQFSQLType::Equals(const TQFSQLType *other) const
{
    return other && Length == other->Length && IsMax == other->IsMax && Scale == other->Scale
           && Precision == other->Precision && Position == other->Position && TypeCode == other->TypeCode
           && DeclaredTypeName() == other->DeclaredTypeName();
}

} // namespace kestrum
