/*
 * Maps T-SQL type keywords to type codes, tells which codes are related or take a length, and
 * copies and compares type descriptions. The keyword lookup and the code tests are free functions
 * without state. TQFSQLType keeps three of its texts in a separate holder, m_typeRare, which the
 * setters fill.
 */
#include "model/sql_type.h"

#include "model/model_text.h"

namespace kestrum {

namespace {

struct Keyword
{
    QLatin1StringView text; // its length known at compile time
    TSQLFieldType code;
};

// A code may have several spellings, as INT and INTEGER do. CURSOR VARYING matches only with
// exactly one space between the words. Whole keywords are compared, so DATETIME and DATETIME2 may
// stand in either order.
constexpr Keyword kKeywords[] = {
    {QLatin1StringView("VARCHAR"), TSQLFieldType::ftVarChar},
    {QLatin1StringView("CHAR"), TSQLFieldType::ftChar},
    {QLatin1StringView("TEXT"), TSQLFieldType::ftText},
    {QLatin1StringView("NVARCHAR"), TSQLFieldType::ftNVarChar},
    {QLatin1StringView("NCHAR"), TSQLFieldType::ftNChar},
    {QLatin1StringView("NTEXT"), TSQLFieldType::ftNText},
    {QLatin1StringView("SMALLMONEY"), TSQLFieldType::ftSmallMoney},
    {QLatin1StringView("MONEY"), TSQLFieldType::ftMoney},
    {QLatin1StringView("REAL"), TSQLFieldType::ftReal},
    {QLatin1StringView("FLOAT"), TSQLFieldType::ftFloat},
    {QLatin1StringView("NUMERIC"), TSQLFieldType::ftNumeric},
    {QLatin1StringView("DECIMAL"), TSQLFieldType::ftDecimal},
    {QLatin1StringView("BIT"), TSQLFieldType::ftBit},
    {QLatin1StringView("TINYINT"), TSQLFieldType::ftTinyInt},
    {QLatin1StringView("SMALLINT"), TSQLFieldType::ftSmallInt},
    {QLatin1StringView("INTEGER"), TSQLFieldType::ftInteger},
    {QLatin1StringView("INT"), TSQLFieldType::ftInteger},
    {QLatin1StringView("BIGINT"), TSQLFieldType::ftBigInt},
    {QLatin1StringView("DATETIME2"), TSQLFieldType::ftDateTime2},
    {QLatin1StringView("DATETIME"), TSQLFieldType::ftDateTime},
    {QLatin1StringView("SMALLDATETIME"), TSQLFieldType::ftSmallDateTime},
    {QLatin1StringView("BINARY"), TSQLFieldType::ftBinary},
    {QLatin1StringView("VARBINARY"), TSQLFieldType::ftVarBinary},
    {QLatin1StringView("IMAGE"), TSQLFieldType::ftImage},
    {QLatin1StringView("CURSOR VARYING"), TSQLFieldType::ftCursorVarying},
    {QLatin1StringView("UNIQUEIDENTIFIER"), TSQLFieldType::ftUniqueIdentifier},
    {QLatin1StringView("TIMESTAMP"), TSQLFieldType::ftTimestamp},
    {QLatin1StringView("TABLE"), TSQLFieldType::ftTable},
    {QLatin1StringView("XML"), TSQLFieldType::ftXml},
    {QLatin1StringView("TIME"), TSQLFieldType::ftTime},
};

// Folds each N type onto its plain counterpart and leaves any other code as it is.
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
        // For int, only BIT, INT and XML pass the length test. The keyword must come bare:
        // VARCHAR(20) has 11 characters, fits no entry and gives ftUnknown.
        if (entry.text.size() == keyword.size() && SameText(keyword, entry.text))
            return entry.code;
    }
    return TSQLFieldType::ftUnknown;
}

bool IsUnicodeEquivalent(TSQLFieldType a, TSQLFieldType b)
{
    // NVARCHAR and VARCHAR both fold to ftVarChar and match; VARCHAR and CHAR do not. Equal codes
    // match too, even two ftUnknown.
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
    // DECIMAL, which is declared with precision and scale, answers false here, as do FLOAT and
    // TEXT.
    default:
        return false;
    }
}

void TQFSQLType::SetDeclaredTypeName(const QString &name)
{
    // An empty name passes false as the last argument, as in the two setters below, so SetMember
    // can tell it from a real one.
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
    // Copies as a TQFSQLType; a derived class must override this to keep its own members in the
    // clone.
    return std::make_unique<TQFSQLType>(*this);
}

void TQFSQLType::Assign(const TQFSQLObjectWithProperties &source)
{
    // A source of a derived class also takes this branch, but nothing that class adds is copied.
    if (auto type = dynamic_cast<const TQFSQLType *>(&source))
        static_cast<TQFSQLType &>(*this) = *type;
    else
        TQFSQLSimpleNamedObject::Assign(source);
}

bool TQFSQLType::Equals(const TQFSQLType *other) const
{
    // Position and declared name count as well as the type itself: two INT types at positions 1
    // and 2 differ. A null other gives false.
    return other && Length == other->Length && IsMax == other->IsMax && Scale == other->Scale
           && Precision == other->Precision && Position == other->Position && TypeCode == other->TypeCode
           && DeclaredTypeName() == other->DeclaredTypeName();
}

} // namespace kestrum
