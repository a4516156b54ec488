#pragma once

#include "foundation/interned_text.h"
#include "model/base_objects.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <memory>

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
// XML column. They name what the database defines (a few types, owners and collections, each
// used by many columns and parameters), so each is an interned text.
struct TQFSQLTypeTexts
{
    TInternedText DeclaredTypeName;
    TInternedText TypeOwner;
    TInternedText XmlSchemaCollection;
};

struct TQFSQLFieldParts;

// What a type keeps outside itself: few columns or parameters state any of it, and a script of
// large tables holds tens of thousands of them. A column keeps its own rarely stated parts
// (default, collation, identity) in a block of a larger kind in the same place, so that it
// needs one pointer for all of them.
class TQFSQLTypeParts
{
public:
    TQFSQLTypeParts() = default;
    TQFSQLTypeParts(const TQFSQLTypeParts &) = default;
    TQFSQLTypeParts &operator=(const TQFSQLTypeParts &) = delete;
    virtual ~TQFSQLTypeParts() = default;

    // A deep copy of the same kind.
    virtual std::unique_ptr<TQFSQLTypeParts> Clone() const = 0;
    // The type's texts; null when the block has none yet.
    virtual const TQFSQLTypeTexts *Texts() const = 0;
    // The type's texts, created when absent.
    virtual TQFSQLTypeTexts &EditTexts() = 0;
    // The column's parts when this is a column's block.
    virtual TQFSQLFieldParts *FieldParts() { return nullptr; }
};

// The block of a parameter, function result or table type: the texts alone.
class TQFSQLTypeTextParts final : public TQFSQLTypeParts
{
public:
    std::unique_ptr<TQFSQLTypeParts> Clone() const override { return std::make_unique<TQFSQLTypeTextParts>(*this); }
    const TQFSQLTypeTexts *Texts() const override { return &m_texts; }
    TQFSQLTypeTexts &EditTexts() override { return m_texts; }

private:
    TQFSQLTypeTexts m_texts;
};

// A data type as declared for a column, parameter or function result. Name is the column or
// parameter name when the type belongs to one.
class TQFSQLType : public TQFSQLSimpleNamedObject
{
public:
    // The members are ordered and sized to pack tightly behind the named object's IsUnnamed,
    // leaving the last two bytes of the 64 to a derived class (a column's flags): a script of
    // large tables holds tens of thousands of columns. Precision and scale are at most 38 on
    // the server (53 for a float's precision); the reader keeps larger numbers within the 16
    // bits.
    // Six bits so that the byte holds no bit that is never set (comparisons of the members
    // around it read it whole).
    TSQLFieldType TypeCode : 6 = TSQLFieldType::ftUnknown;
    // The length was given as MAX (or -1); Length is then -1.
    bool IsMax : 1 = false;
    // For a typed XML column: DOCUMENT (true) or CONTENT.
    bool IsXmlDocument : 1 = false;
    qint16 Scale = 0;
    qint32 Length = 0;

private:
    TQFOwned<TQFSQLTypeParts> m_parts;

public:
    // Ordinal position in the column or parameter list, from 1.
    qint32 Position = 0;
    qint16 Precision = 0;

    TQFSQLType() = default;

    // The type name as written for a user-defined type or an alternative spelling of a system
    // type ("DOUBLE PRECISION"); empty otherwise.
    const QString &DeclaredTypeName() const { return texts() ? texts()->DeclaredTypeName.Text() : EmptyText(); }
    void SetDeclaredTypeName(const QString &name);

    // The owner of a user-defined type name; empty when none was written.
    const QString &TypeOwner() const { return texts() ? texts()->TypeOwner.Text() : EmptyText(); }
    void SetTypeOwner(const QString &owner);
    // The XML schema collection of a typed XML column as written; empty for untyped XML.
    const QString &XmlSchemaCollection() const { return texts() ? texts()->XmlSchemaCollection.Text() : EmptyText(); }
    void SetXmlSchemaCollection(const QString &collection);

    std::unique_ptr<TQFSQLObjectWithProperties> Clone() const override;
    // Takes the type's members from source; a derived object keeps the parts of its own kind
    // that source (of another kind) does not have.
    void Assign(const TQFSQLObjectWithProperties &source) override;
    // Same length, max flag, scale, precision, position and code, and exactly the same
    // declared type name.
    virtual bool Equals(const TQFSQLType *other) const;
    bool Equals(const TQFSQLType &other) const { return Equals(&other); }

    bool IsUserDefined() const { return TypeCode == TSQLFieldType::ftUnknown; }

protected:
    // The block of parts; null while nothing in it was stated.
    TQFSQLTypeParts *parts() const { return m_parts.get(); }
    // The block, created of this object's kind when absent.
    TQFSQLTypeParts &ensureParts();
    void replaceParts(std::unique_ptr<TQFSQLTypeParts> parts) { m_parts = std::move(parts); }
    // A new, empty block of this object's kind.
    virtual std::unique_ptr<TQFSQLTypeParts> newParts() const;

private:
    const TQFSQLTypeTexts *texts() const { return m_parts ? m_parts->Texts() : nullptr; }
    // Sets one text; nothing is created to clear a text that is not there.
    void setText(TInternedText TQFSQLTypeTexts::*member, const QString &text);
};

} // namespace kestrum
