/*
 * Translates type keywords into codes, groups codes by kind, and implements the type object that
 * columns and parameters build on. The object holds its numbers and flags directly, while its
 * three texts sit in a separate block. Each text setter goes through setText, which asks
 * ensureParts for the block, and ensureParts lets the virtual newParts choose its kind. Assign
 * uses the same setters, so copying follows the same path.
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

// Names are compared whole, so the order of entries does not decide a match: DATETIME cannot catch
// DATETIME2. INTEGER and INT share one code. ftTableInline has no entry, so no keyword yields it.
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

// A code without an 8-bit counterpart maps to itself, and so is equivalent to itself alone.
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
        // For "int" the seven-letter INTEGER is passed over by length and INT matches. "CURSOR
        // VARYING" needs exactly one space between its words, as the lengths must agree.
        if (entry.text.size() == keyword.size() && SameText(keyword, entry.text))
            return entry.code;
    }
    return TSQLFieldType::ftUnknown;
}

bool IsUnicodeEquivalent(TSQLFieldType a, TSQLFieldType b)
{
    // Only codes are compared: NVARCHAR matches VARCHAR but not CHAR, and declared lengths play no
    // part.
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
    // NUMERIC and DECIMAL end up here, since they are sized by precision and scale, and so do
    // TEXT, NTEXT and IMAGE.
    default:
        return false;
    }
}

TQFSQLTypeParts &TQFSQLType::ensureParts()
{
    // An existing block is kept, with whatever a derived class has stored in it. The virtual call
    // gives a derived object its own kind of block.
    if (!m_parts)
        m_parts = newParts();
    return *m_parts;
}

std::unique_ptr<TQFSQLTypeParts> TQFSQLType::newParts() const
{
    // A derived class that keeps more than the texts has to override this, or its block would have
    // no room for the rest.
    return std::make_unique<TQFSQLTypeTextParts>();
}

// The member pointer selects which of the three texts is set, so the rule about creating the block
// is written once.
void TQFSQLType::setText(TInternedText TQFSQLTypeTexts::*member, const QString &text)
{
    // Clearing a text that was never stated costs no allocation. Once texts exist, an empty value
    // goes on to the assignment and erases the old one. A block may exist without texts, in which
    // case EditTexts adds them.
    if (text.isEmpty() && !texts())
        return;
    ensureParts().EditTexts().*member = text;
}

void TQFSQLType::SetDeclaredTypeName(const QString &name)
{
    setText(&TQFSQLTypeTexts::DeclaredTypeName, name);
}

void TQFSQLType::SetTypeOwner(const QString &owner)
{
    setText(&TQFSQLTypeTexts::TypeOwner, owner);
}

void TQFSQLType::SetXmlSchemaCollection(const QString &collection)
{
    setText(&TQFSQLTypeTexts::XmlSchemaCollection, collection);
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLType::Clone() const
{
    // This makes a plain TQFSQLType, so a derived class needs its own override to keep its
    // additional members.
    return std::make_unique<TQFSQLType>(*this);
}

void TQFSQLType::Assign(const TQFSQLObjectWithProperties &source)
{
    // The base part is assigned before the cast, so it is carried out even when source is not a
    // type; the members below are then left alone.
    TQFSQLSimpleNamedObject::Assign(source);
    auto type = dynamic_cast<const TQFSQLType *>(&source);
    if (!type || type == this)
        return;
    TypeCode = type->TypeCode;
    IsMax = type->IsMax;
    IsXmlDocument = type->IsXmlDocument;
    Scale = type->Scale;
    Length = type->Length;
    Position = type->Position;
    Precision = type->Precision;
    // Through the setters, so that the block stays of this object's kind.
    SetDeclaredTypeName(type->DeclaredTypeName());
    // An empty text in source clears the one held here.
    SetTypeOwner(type->TypeOwner());
    SetXmlSchemaCollection(type->XmlSchemaCollection());
}

bool TQFSQLType::Equals(const TQFSQLType *other) const
{
    // A null other is unequal. Position counts, so the same type at positions 2 and 3 differs, and
    // the declared name is compared with regard to case. The object's own name, the type owner and
    // the XML settings are not looked at.
    return other && Length == other->Length && IsMax == other->IsMax && Scale == other->Scale
           && Precision == other->Precision && Position == other->Position && TypeCode == other->TypeCode
           && DeclaredTypeName() == other->DeclaredTypeName();
}

} // namespace kestrum
