#pragma once

#include "model/base_objects.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace kestrum {

// Data type codes. ftUnknown stands for a user-defined type (any name not in this list, or any
// owner-qualified name). NVarChar, NChar and NText are the Unicode forms of VarChar, Char and Text.
enum class TSQLFieldType : quint8 {
    ftUnknown = 0,
    ftVarChar = 1,
    ftChar = 2,
    ftText = 3,
    ftNVarChar = 4,
    ftNChar = 5,
    ftNText = 6,
    ftSmallMoney = 7,
    ftMoney = 8,
    ftReal = 9,
    ftFloat = 10,
    ftNumeric = 11,
    ftDecimal = 12,
    ftBit = 13,
    ftTinyInt = 14,
    ftSmallInt = 15,
    ftInteger = 16,
    ftBigInt = 17,
    ftDateTime2 = 18,
    ftDateTime = 19,
    ftSmallDateTime = 20,
    ftBinary = 21,
    ftVarBinary = 22,
    ftImage = 23,
    ftCursorVarying = 24,
    ftUniqueIdentifier = 25,
    ftTimestamp = 26,
    ftTable = 27,
    ftTableInline = 28, // the result of an inline table-valued function
    ftXml = 29,
    ftTime = 30,
};

// The code for a type keyword ("VARCHAR", "INT", "CURSOR VARYING", ...; case ignored);
// ftUnknown for any other name.
TSQLFieldType FieldTypeFromKeyword(QStringView keyword);

// Equal after mapping the Unicode forms to their 8-bit counterparts (NVARCHAR ~ VARCHAR).
bool IsUnicodeEquivalent(TSQLFieldType a, TSQLFieldType b);

// The types whose size is a length (or MAX): char, varchar, nchar, nvarchar, binary, varbinary.
bool HasLengthSize(TSQLFieldType code);

// The name of a user-defined type as written, its owner and the schema collection of a typed
// XML column: few columns or parameters state any of them, so they are kept apart from the type
// itself (a script of large tables holds tens of thousands of columns).
struct TQFSQLTypeRareParts
{
    QString DeclaredTypeName;
    QString TypeOwner;
    QString XmlSchemaCollection;
};

// A data type as declared for a column, parameter or function result. Name is the column or
// parameter name when the type belongs to one.
class TQFSQLType : public TQFSQLSimpleNamedObject
{
public:
    // The members are ordered and sized to pack tightly: a script of large tables holds tens
    // of thousands of columns. Precision and scale are at most 38 on the server (53 for a
    // float's precision); the reader keeps larger numbers within the 16 bits.
    // The length was given as MAX (or -1); Length is then -1.
    bool IsMax = false;
    TSQLFieldType TypeCode = TSQLFieldType::ftUnknown;
    // For a typed XML column: DOCUMENT (true) or CONTENT.
    bool IsXmlDocument = false;
    qint32 Length = 0;
    qint16 Scale = 0;
    qint16 Precision = 0;
    // Ordinal position in the column or parameter list, from 1.
    qint32 Position = 0;

    TQFSQLType() = default;

    // The type name as written for a user-defined type or an alternative spelling of a system
    // type ("DOUBLE PRECISION"); empty otherwise.
    const QString &DeclaredTypeName() const { return m_typeRare ? m_typeRare->DeclaredTypeName : EmptyText(); }
    void SetDeclaredTypeName(const QString &name);

    // The owner of a user-defined type name; empty when none was written.
    const QString &TypeOwner() const { return m_typeRare ? m_typeRare->TypeOwner : EmptyText(); }
    void SetTypeOwner(const QString &owner);
    // The XML schema collection of a typed XML column as written; empty for untyped XML.
    const QString &XmlSchemaCollection() const
    {
        return m_typeRare ? m_typeRare->XmlSchemaCollection : EmptyText();
    }
    void SetXmlSchemaCollection(const QString &collection);

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    void Assign(const TQFSQLObjectWithProperties &source) override;
    // Same length, max flag, scale, precision, position and code, and exactly the same
    // declared type name.
    virtual bool Equals(const TQFSQLType *other) const;
    bool Equals(const TQFSQLType &other) const { return Equals(&other); }

    bool IsUserDefined() const { return TypeCode == TSQLFieldType::ftUnknown; }

private:
    TQFOwned<TQFSQLTypeRareParts> m_typeRare;
};

} // namespace kestrum
