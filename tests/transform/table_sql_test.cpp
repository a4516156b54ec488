#include "transform/table_sql.h"

#include "model/sql_field.h"
#include "model/sql_scripter.h"
#include "model/sql_table.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace kestrum {
namespace {

using FT = TSQLFieldType;

TQFSQLType typeOf(FT code, int length = 0, int precision = 0, int scale = 0, bool isMax = false)
{
    TQFSQLType type;
    type.TypeCode = code;
    type.Length = length;
    type.Precision = qint16(precision);
    type.Scale = qint16(scale);
    type.IsMax = isMax;
    return type;
}

TEST(TableSql, ColumnDefinitions)
{
    const TSQLScripter scripter = TSQLScripter::Sql2005();
    struct Case
    {
        const char *what;
        std::function<void(TQFSQLField &)> setUp;
        QString expected;
    };
    const Case cases[] = {
        {"plain", [](TQFSQLField &f) { f.Nullability = TNullability::Null; }, QStringLiteral("[C] Integer NULL")},
        {"key column without stated nullability is NOT NULL",
         [](TQFSQLField &f) { f.IsKey = true; }, QStringLiteral("[C] Integer NOT NULL")},
        {"identity keeps seed and increment, NOT NULL",
         [](TQFSQLField &f) {
             f.IsIdentity = true;
             f.SetIdentitySeed(QStringLiteral("100"));
             f.SetIdentityIncrement(QStringLiteral("5"));
             f.NotForReplication = true;
         },
         QStringLiteral("[C] Integer IDENTITY(100,5) NOT FOR REPLICATION NOT NULL")},
        {"collation and length",
         [](TQFSQLField &f) {
             f.TypeCode = FT::ftVarChar;
             f.Length = 40;
             f.SetCollation(QStringLiteral("Latin1_General_CS_AS"));
             f.Nullability = TNullability::NotNull;
         },
         QStringLiteral("[C] VarChar (40) COLLATE Latin1_General_CS_AS NOT NULL")},
        {"max length",
         [](TQFSQLField &f) {
             f.TypeCode = FT::ftNVarChar;
             f.IsMax = true;
             f.Length = -1;
         },
         QStringLiteral("[C] NVarChar (MAX)")},
        {"decimal",
         [](TQFSQLField &f) {
             f.TypeCode = FT::ftDecimal;
             f.Precision = 9;
             f.Scale = 2;
         },
         QStringLiteral("[C] Decimal (9,2)")},
        {"unnamed default loses its parentheses",
         [](TQFSQLField &f) { f.SetDefaultValue(QStringLiteral("((0))")); }, QStringLiteral("[C] Integer DEFAULT 0")},
        {"an expression keeps one pair",
         [](TQFSQLField &f) { f.SetDefaultValue(QStringLiteral("((1)+(2))")); },
         QStringLiteral("[C] Integer DEFAULT ((1)+(2))")},
        {"named default stays out",
         [](TQFSQLField &f) {
             f.SetDefaultValue(QStringLiteral("(0)"));
             f.SetDefaultName(QStringLiteral("DF_C"));
         },
         QStringLiteral("[C] Integer")},
        {"user-defined type and rowguidcol",
         [](TQFSQLField &f) {
             f.TypeCode = FT::ftUnknown;
             f.SetDeclaredTypeName(QStringLiteral("Phone"));
             f.SetTypeOwner(QStringLiteral("dbo"));
             f.IsRowGuidCol = true;
         },
         QStringLiteral("[C] [dbo].[Phone] ROWGUIDCOL")},
        {"typed xml",
         [](TQFSQLField &f) {
             f.TypeCode = FT::ftXml;
             f.SetXmlSchemaCollection(QStringLiteral("dbo.Orders"));
             f.IsXmlDocument = true;
         },
         QStringLiteral("[C] Xml(DOCUMENT dbo.Orders)")},
        {"computed",
         [](TQFSQLField &f) {
             f.IsComputed = true;
             f.EditComputedDefinition().Text = QStringLiteral("[A]*2");
             f.IsPersisted = 1;
         },
         QStringLiteral("[C] AS [A]*2 PERSISTED")},
    };
    for (const Case &c : cases) {
        TQFSQLField field(QStringLiteral("C"));
        field.TypeCode = FT::ftInteger;
        c.setUp(field);
        EXPECT_EQ(GetColumnDefinition(field, scripter, true), c.expected) << c.what;
    }
}

TEST(TableSql, CreateTableLinesKeepPercentSigns)
{
    const TSQLScripter scripter = TSQLScripter::Sql2005();
    TQFSQLTable table(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("T%s")));
    auto a = std::make_unique<TQFSQLField>(QStringLiteral("A"));
    a->TypeCode = FT::ftVarChar;
    a->Length = 10;
    a->SetDefaultValue(QStringLiteral("('100%')"));
    a->SetDefaultName(QStringLiteral("DF_A"));
    table.AddField(std::move(a));
    auto b = std::make_unique<TQFSQLField>(QStringLiteral("B"));
    b->TypeCode = FT::ftInteger;
    table.AddField(std::move(b));
    auto check = std::make_unique<TDBConstraint>(TConstraintKind::ckCheck, QStringLiteral("CK_U_T_"));
    check->IsUnnamed = true;
    check->SetCheckText(QStringLiteral("[A] LIKE '%s%1'"));
    table.AddConstraint(std::move(check));

    const TCreateTableLines lines = GetCreateTableLines(table, scripter);
    EXPECT_EQ(FormatTableLines(lines.Definition, QStringLiteral("[dbo].[T%s]")),
              QStringLiteral("CREATE TABLE [dbo].[T%s]\r\n ([A] VarChar (10),\r\n  [B] Integer,\r\n"
                             "  CHECK ([A] LIKE '%s%1'))"));
    EXPECT_EQ(FormatTableLines(lines.DefaultConstraints, QStringLiteral("[dbo].[T%s]")),
              QStringLiteral("ALTER TABLE [dbo].[T%s] ADD\r\n  CONSTRAINT [DF_A] DEFAULT ('100%') FOR [A]"));
    EXPECT_FALSE(lines.HasIdentity);
}

TEST(TableSql, ConversionSafety)
{
    struct Case
    {
        TQFSQLType from, to;
        bool safe, lossless;
    };
    const Case cases[] = {
        // The family rules.
        {typeOf(FT::ftVarChar, 10), typeOf(FT::ftInteger), true, true},
        {typeOf(FT::ftVarChar, 30), typeOf(FT::ftDateTime), true, true},
        {typeOf(FT::ftInteger), typeOf(FT::ftUniqueIdentifier), false, true},
        {typeOf(FT::ftDecimal, 0, 9, 2), typeOf(FT::ftInteger), false, false},
        {typeOf(FT::ftUniqueIdentifier), typeOf(FT::ftChar, 36), true, true},
        {typeOf(FT::ftText), typeOf(FT::ftVarChar, 0, 0, 0, true), true, true},
        {typeOf(FT::ftImage), typeOf(FT::ftInteger), false, true},
        // Conversions that cannot fail but lose data.
        {typeOf(FT::ftNVarChar, 10), typeOf(FT::ftVarChar, 10), true, false},
        {typeOf(FT::ftVarChar, 50), typeOf(FT::ftVarChar, 20), true, false},
        {typeOf(FT::ftChar, 10), typeOf(FT::ftVarChar, 20), true, true},
        {typeOf(FT::ftVarChar, 50), typeOf(FT::ftVarChar, 0, 0, 0, true), true, true},
        {typeOf(FT::ftVarChar, 0, 0, 0, true), typeOf(FT::ftVarChar, 8000), true, false},
        {typeOf(FT::ftText), typeOf(FT::ftVarChar, 200), true, false},
        {typeOf(FT::ftFloat), typeOf(FT::ftInteger), true, false},
        {typeOf(FT::ftMoney), typeOf(FT::ftBigInt), true, false},
        {typeOf(FT::ftInteger), typeOf(FT::ftSmallInt), true, false},
        {typeOf(FT::ftSmallInt), typeOf(FT::ftBigInt), true, true},
        {typeOf(FT::ftDateTime), typeOf(FT::ftSmallDateTime), true, false},
        {typeOf(FT::ftSmallDateTime), typeOf(FT::ftDateTime), true, true},
        {typeOf(FT::ftNumeric, 0, 10, 4), typeOf(FT::ftNumeric, 0, 10, 2), true, false},
        {typeOf(FT::ftNumeric, 0, 10, 2), typeOf(FT::ftNumeric, 12, 12, 2), true, true},
        {typeOf(FT::ftDecimal, 0, 10, 4), typeOf(FT::ftDecimal, 0, 12, 4), true, true},
        {typeOf(FT::ftVarBinary, 100), typeOf(FT::ftVarBinary, 10), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from.TypeCode) << " -> " << int(c.to.TypeCode));
        EXPECT_EQ(IsConversionSafe(c.from, c.to), c.safe);
        EXPECT_EQ(IsConversionLossless(c.from, c.to), c.lossless);
    }
    TQFSQLType a = typeOf(FT::ftUnknown), b = typeOf(FT::ftUnknown);
    a.SetDeclaredTypeName(QStringLiteral("Phone"));
    b.SetDeclaredTypeName(QStringLiteral("phone"));
    EXPECT_TRUE(IsConversionSafe(a, b));
    b.SetDeclaredTypeName(QStringLiteral("Fax"));
    EXPECT_FALSE(IsConversionSafe(a, b));
}

TEST(TableSql, DefaultValues)
{
    EXPECT_EQ(DefaultValueWithoutParentheses(QStringLiteral("((0))")), QStringLiteral("0"));
    EXPECT_EQ(DefaultValueWithoutParentheses(QStringLiteral("('(x)')")), QStringLiteral("'(x)'"));
    EXPECT_EQ(DefaultValueWithoutParentheses(QStringLiteral("(getdate())")), QStringLiteral("getdate()"));
    EXPECT_EQ(DefaultValueWithoutParentheses(QStringLiteral("(1)+(2)")), QStringLiteral("(1)+(2)"));
    EXPECT_EQ(DefaultValueWithoutParentheses(QStringLiteral("((-1))")), QStringLiteral("-1"));
    EXPECT_EQ(DefaultValueWithoutParentheses(QStringLiteral("(N'a b')")), QStringLiteral("N'a b'"));
    EXPECT_EQ(DefaultValueSQL(QDateTime(QDate(2024, 2, 29), QTime(13, 5))), QStringLiteral("'2024-02-29T13:05:00.000'"));
    EXPECT_EQ(WorkingDefaultSQL(QVariant(1234567.25)), QStringLiteral("1234567.25"));
    EXPECT_EQ(WorkingDefaultSQL(QVariant(0.1)), QStringLiteral("0.1"));
}

// Joins the pieces of a wrapped literal back into its text: every line holds one literal
// ('...' or N'...'), the later ones after "+".
QString unwrap(const QString &wrapped, const QString &prefix, const QString &suffix)
{
    QString text = wrapped;
    EXPECT_TRUE(text.startsWith(prefix));
    text = text.mid(prefix.size());
    EXPECT_TRUE(text.endsWith(suffix));
    text.chop(suffix.size());
    QString result;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\r' || text[i] == u'\n' || text[i] == u'+'))
            ++i;
        if (i >= text.size())
            break;
        if (text[i] == u'N')
            ++i;
        EXPECT_EQ(text[i], u'\'');
        ++i;
        // The literal's text, doubled quotes undone; a single quote ends it.
        while (i < text.size()) {
            if (text[i] == u'\'') {
                if (i + 1 < text.size() && text[i + 1] == u'\'') {
                    result += u'\'';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            result += text[i++];
        }
    }
    return result;
}

TEST(TableSql, WrappedLiteralsNeverCutADoubledQuote)
{
    const QString prefix = QStringLiteral("EXEC(");
    const QString suffix = QStringLiteral(")");
    EXPECT_EQ(WrapStringLiteral(QStringLiteral("'abc'"), prefix, suffix, false, 80), QStringLiteral("EXEC('abc')"));
    EXPECT_EQ(WrapStringLiteral(QStringLiteral("'abc'"), prefix, suffix, true, 80), QStringLiteral("EXEC('abc')"));

    QRandomGenerator random(15);
    const QString alphabet = QStringLiteral("ab' é");
    for (int round = 0; round < 300; ++round) {
        QString text;
        const int length = int(random.bounded(400));
        for (int i = 0; i < length; ++i)
            text += alphabet[int(random.bounded(alphabet.size()))];
        const bool unicode = random.bounded(2) == 1;
        QString literal = text;
        literal.replace(QLatin1Char('\''), QLatin1String("''"));
        literal = (unicode ? QStringLiteral("N'") : QStringLiteral("'")) + literal + QLatin1Char('\'');
        const int limit = 80 + int(random.bounded(40));
        const QString wrapped = WrapStringLiteral(literal, prefix, suffix, true, limit);
        EXPECT_EQ(unwrap(wrapped, prefix, suffix), text) << wrapped.toStdString();
        for (const QString &line : wrapped.split(QStringLiteral("\r\n")))
            EXPECT_LE(line.size(), limit) << wrapped.toStdString();
        if (unicode) {
            for (const QString &line : wrapped.split(QStringLiteral("\r\n")).mid(1))
                EXPECT_TRUE(line.startsWith(QStringLiteral("  +N'")) || line == QStringLiteral("  )"))
                    << line.toStdString();
        }
    }
}

} // namespace
} // namespace kestrum
