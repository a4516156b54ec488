#include "foundation/exceptions.h"
#include "model/sql_field.h"
#include "model/sql_scripter.h"
#include "model/type_text.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

TQFSQLType makeType(TSQLFieldType code, qint32 length = 0, qint32 precision = 0, qint32 scale = 0)
{
    TQFSQLType type;
    type.TypeCode = code;
    type.Length = length;
    type.Precision = precision;
    type.Scale = scale;
    return type;
}

TQFSQLType maxType(TSQLFieldType code)
{
    TQFSQLType type = makeType(code, -1);
    type.IsMax = true;
    return type;
}

} // namespace

TEST(Types, DisplayNamesAndKeywords)
{
    EXPECT_EQ(TypeDisplayName(TSQLFieldType::ftUnknown), QStringLiteral("Unknown or UDDT"));
    EXPECT_EQ(TypeDisplayName(TSQLFieldType::ftInteger), QStringLiteral("Integer"));
    EXPECT_EQ(TypeDisplayName(TSQLFieldType::ftCursorVarying), QStringLiteral("Cursor Varying"));
    EXPECT_EQ(TypeDisplayName(TSQLFieldType::ftTableInline), QStringLiteral("Table (Inline)"));
    EXPECT_EQ(TypeDisplayName(TSQLFieldType::ftTime), QStringLiteral("Time"));
    EXPECT_EQ(TypeDisplayName(TSQLFieldType(31)), QStringLiteral("?"));

    EXPECT_EQ(FieldTypeFromKeyword(u"int"), TSQLFieldType::ftInteger);
    EXPECT_EQ(FieldTypeFromKeyword(u"INTEGER"), TSQLFieldType::ftInteger);
    EXPECT_EQ(FieldTypeFromKeyword(u"nVarChar"), TSQLFieldType::ftNVarChar);
    EXPECT_EQ(FieldTypeFromKeyword(u"Cursor Varying"), TSQLFieldType::ftCursorVarying);
    EXPECT_EQ(FieldTypeFromKeyword(u"datetime2"), TSQLFieldType::ftDateTime2);
    EXPECT_EQ(FieldTypeFromKeyword(u"sysname"), TSQLFieldType::ftUnknown);
    EXPECT_EQ(FieldTypeFromKeyword(u"dbo.int"), TSQLFieldType::ftUnknown);

    TQFSQLType declared = makeType(TSQLFieldType::ftFloat);
    declared.SetDeclaredTypeName(QStringLiteral("DOUBLE PRECISION"));
    EXPECT_EQ(TypeText(declared), QStringLiteral("DOUBLE PRECISION"));
    EXPECT_EQ(TypeText(makeType(TSQLFieldType::ftMoney)), QStringLiteral("Money"));
}

TEST(Types, UnicodeEquivalence)
{
    using F = TSQLFieldType;
    EXPECT_TRUE(IsUnicodeEquivalent(F::ftNVarChar, F::ftVarChar));
    EXPECT_TRUE(IsUnicodeEquivalent(F::ftChar, F::ftNChar));
    EXPECT_TRUE(IsUnicodeEquivalent(F::ftNText, F::ftText));
    EXPECT_TRUE(IsUnicodeEquivalent(F::ftInteger, F::ftInteger));
    EXPECT_FALSE(IsUnicodeEquivalent(F::ftNText, F::ftVarChar));
    EXPECT_FALSE(IsUnicodeEquivalent(F::ftNChar, F::ftVarChar));
}

TEST(Types, SizeText)
{
    using F = TSQLFieldType;
    struct Case
    {
        TQFSQLType type;
        const char *expected;
    };
    const Case cases[] = {
        {maxType(F::ftVarChar), "MAX"},
        {maxType(F::ftVarBinary), "MAX"},
        {makeType(F::ftNChar, 10), "10"},
        {makeType(F::ftBinary, 1), "1"},
        {makeType(F::ftDecimal, 0, 18, 0), "18"},
        {makeType(F::ftNumeric, 0, 10, 2), "10,2"},
        {makeType(F::ftInteger), "system specified"},
        {makeType(F::ftFloat, 8, 53), "system specified"},
        {makeType(F::ftTableInline), "system specified"},
        {makeType(F::ftXml), "<unknown type>"},
        {makeType(F::ftTime), "<unknown type>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SizeText(c.type), QString::fromLatin1(c.expected)) << TypeDisplayName(c.type.TypeCode).toStdString();
}

TEST(Types, Equality)
{
    using F = TSQLFieldType;
    // DECIMAL without precision and scale is read as DECIMAL(18,0).
    EXPECT_TRUE(makeType(F::ftDecimal, 0, 18, 0).Equals(makeType(F::ftDecimal, 0, 18, 0)));
    EXPECT_FALSE(makeType(F::ftDecimal, 0, 18, 0).Equals(makeType(F::ftDecimal, 0, 18, 2)));
    EXPECT_FALSE(maxType(F::ftVarChar).Equals(makeType(F::ftVarChar, -1)));
    EXPECT_FALSE(makeType(F::ftVarChar, 10).Equals(makeType(F::ftNVarChar, 10)));
    EXPECT_FALSE(makeType(F::ftInteger).Equals(nullptr));

    TQFSQLType a = makeType(F::ftInteger), b = makeType(F::ftInteger);
    a.Position = 1;
    b.Position = 2;
    EXPECT_FALSE(a.Equals(b));
    b.Position = 1;
    b.Name = QStringLiteral("other column name");
    EXPECT_TRUE(a.Equals(b));

    TQFSQLType udt1, udt2;
    udt1.SetDeclaredTypeName(QStringLiteral("MyType"));
    udt2.SetDeclaredTypeName(QStringLiteral("MYTYPE"));
    EXPECT_FALSE(udt1.Equals(udt2)); // the declared name counts exactly
    udt2.SetDeclaredTypeName(QStringLiteral("MyType"));
    udt2.SetTypeOwner(QStringLiteral("dbo"));
    EXPECT_TRUE(udt1.Equals(udt2));
}

// A column keeps its type's texts and its own parts in one block: copies and assignments carry
// both, and taking a plain type's members leaves the column's own parts alone.
TEST(Types, ColumnPartsSurviveCopiesAndTypeAssignment)
{
    TQFSQLField column(QStringLiteral("Amount"));
    column.SetCollation(QStringLiteral("Latin1_General_BIN"));
    column.SetDefaultValue(QStringLiteral("(0)"));
    column.SetDefaultName(QStringLiteral("DF_Amount"));
    column.SetIdentitySeed(QStringLiteral("1"));
    column.SetIdentityIncrement(QStringLiteral("-5"));
    column.SetDeclaredTypeName(QStringLiteral("Money2"));

    TQFSQLType plain = makeType(TSQLFieldType::ftUnknown);
    plain.Name = QStringLiteral("Amount");
    plain.SetDeclaredTypeName(QStringLiteral("Price"));
    plain.SetTypeOwner(QStringLiteral("sales"));
    TQFSQLField assigned(column);
    assigned.Assign(plain);
    EXPECT_EQ(assigned.DeclaredTypeName(), QStringLiteral("Price"));
    EXPECT_EQ(assigned.TypeOwner(), QStringLiteral("sales"));
    EXPECT_EQ(assigned.Collation(), QStringLiteral("Latin1_General_BIN"));
    EXPECT_EQ(assigned.DefaultValue(), QStringLiteral("(0)"));
    EXPECT_EQ(assigned.DefaultName(), QStringLiteral("DF_Amount"));
    EXPECT_EQ(assigned.IdentitySeed(), QStringLiteral("1"));
    EXPECT_EQ(assigned.IdentityIncrement(), QStringLiteral("-5"));
    // The original is untouched by what its copy took.
    EXPECT_EQ(column.DeclaredTypeName(), QStringLiteral("Money2"));
    EXPECT_TRUE(column.TypeOwner().isEmpty());

    // A type sliced off a column still reads its texts.
    const TQFSQLType sliced = column;
    EXPECT_EQ(sliced.DeclaredTypeName(), QStringLiteral("Money2"));

    TQFSQLField cleared;
    cleared.Assign(column);
    cleared.ClearDefaultValue();
    cleared.SetIdentitySeed(QStringLiteral("10"));
    cleared.SetIdentityIncrement(QString());
    EXPECT_FALSE(cleared.HasDefaultValue());
    EXPECT_TRUE(cleared.DefaultValue().isEmpty());
    EXPECT_EQ(cleared.IdentitySeed(), QStringLiteral("10"));
    EXPECT_TRUE(cleared.IdentityIncrement().isEmpty());
    EXPECT_TRUE(column.HasDefaultValue());

    // An empty default text is a default, unlike none.
    TQFSQLField empty;
    EXPECT_FALSE(empty.HasDefaultValue());
    empty.SetDefaultValue(QString());
    EXPECT_TRUE(empty.HasDefaultValue());
}

TEST(Types, TypeTextPartsAndFieldTypeSQL)
{
    using F = TSQLFieldType;
    const auto v70 = TSQLScripter::Sql70();
    struct Case
    {
        TQFSQLType type;
        const char *quoted, *plain;
    };
    TQFSQLType udt;
    udt.SetTypeOwner(QStringLiteral("dbo"));
    udt.SetDeclaredTypeName(QStringLiteral("Phone Number"));
    TQFSQLType bareUdt;
    bareUdt.SetDeclaredTypeName(QStringLiteral("MyInt"));
    const Case cases[] = {
        {makeType(F::ftVarChar, 20), "[VarChar](20)", "VarChar(20)"},
        {maxType(F::ftNVarChar), "[NVarChar](MAX)", "NVarChar(MAX)"},
        {makeType(F::ftDecimal, 0, 18, 0), "[Decimal](18,0)", "Decimal(18,0)"},
        {makeType(F::ftInteger), "[Integer]", "Integer"},
        {makeType(F::ftFloat, 8, 53), "[Float]", "Float"},
        // FLOAT(24) must not come back as FLOAT(53).
        {makeType(F::ftFloat, 24, 0), "[Float](24)", "Float(24)"},
        {makeType(F::ftTime, 3), "[Time](3)", "Time(3)"},
        {udt, "[dbo].[Phone Number]", "dbo.Phone Number"},
        {bareUdt, "[MyInt]", "MyInt"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FieldTypeSQL(c.type, &v70), QString::fromLatin1(c.quoted));
        EXPECT_EQ(FieldTypeSQL(c.type, nullptr), QString::fromLatin1(c.plain));
    }
    const TTypeTextParts parts = TypeTextParts(udt);
    EXPECT_EQ(parts.Owner, QStringLiteral("dbo"));
    EXPECT_EQ(parts.Name, QStringLiteral("Phone Number"));
    EXPECT_TRUE(parts.Suffix.isEmpty());

    TQFSQLField computed(QStringLiteral("Total"));
    computed.IsComputed = true;
    try {
        TypeTextParts(computed);
        FAIL() << "no error raised";
    } catch (const EQFInternalError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("GetFieldTypeTextParts called for computed column"));
    }
}

TEST(Types, NullabilityText)
{
    EXPECT_EQ(NullabilityText(TNullability::NotStated), QString());
    EXPECT_EQ(NullabilityText(TNullability::NotNull), QStringLiteral("NOT NULL"));
    EXPECT_EQ(NullabilityText(TNullability::Null), QStringLiteral("NULL"));
    EXPECT_EQ(NullabilityText(quint8(7)), QStringLiteral("?"));
}
