#include "model/model_text.h"
#include "model/string_literals.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace kestrum;

TEST(Literals, StringLiteral)
{
    EXPECT_EQ(StringLiteral(QStringLiteral("it's"), true), QStringLiteral("'it''s'"));
    EXPECT_EQ(StringLiteral(QStringLiteral("it''s"), false), QStringLiteral("'it''s'"));
    EXPECT_EQ(StringLiteral(QString::fromUtf8("Ärger"), true), QString::fromUtf8("'Ärger'")); // U+00C4 fits
    EXPECT_EQ(StringLiteral(QString::fromUtf8("€ 5"), true), QString::fromUtf8("N'€ 5'"));
    EXPECT_EQ(StringLiteral(QString::fromUtf8("表's"), true), QString::fromUtf8("N'表''s'"));
    EXPECT_EQ(StringLiteral(QString(), true), QStringLiteral("''"));
    EXPECT_EQ(UnicodeStringLiteral(QStringLiteral("a'b"), true), QStringLiteral("N'a''b'"));
    EXPECT_EQ(UnicodeStringLiteral(QStringLiteral("a''b"), false), QStringLiteral("N'a''b'"));
    EXPECT_EQ(QuoteForLiteral(QStringLiteral("'a'")), QStringLiteral("''a''"));
}

TEST(Literals, UnquoteLiteral)
{
    const std::pair<const char *, const char *> cases[] = {
        {"'abc'", "abc"},     {"'it''s'", "it's"}, {"N'user'", "user"}, {"N'it''s'", "it's"},
        {"plain", "plain"},   {"a''b", "a'b"},     {"'", "'"},          {"''", ""},
        {"N'", "N'"},         {"N'x", ""},         {"", ""},            {"n'low'", "low"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(UnquoteLiteral(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(Literals, QuotedVariantLiteral)
{
    EXPECT_EQ(QuotedVariantLiteral(QVariant(QStringLiteral("'N/A'"))), QStringLiteral("'N/A'"));
    EXPECT_EQ(QuotedVariantLiteral(QVariant(QStringLiteral("'it''s'"))), QStringLiteral("'it''s'"));
    EXPECT_EQ(QuotedVariantLiteral(QVariant(QString::fromUtf8("'表'"))), QString::fromUtf8("N'表'"));
    EXPECT_EQ(QuotedVariantLiteral(QVariant(QStringLiteral("getdate()"))), QStringLiteral("getdate()"));
    EXPECT_EQ(QuotedVariantLiteral(QVariant(42)), QStringLiteral("42"));
    EXPECT_EQ(QuotedVariantLiteral(QVariant(QDate(2007, 3, 9))), QStringLiteral("'20070309'"));
    EXPECT_EQ(QuoteDisplay(QVariant(QStringLiteral("x"))), QStringLiteral("'x'"));
    EXPECT_EQ(QuoteDisplay(QVariant(12)), QStringLiteral("'12'"));
}

TEST(Literals, TextHelpers)
{
    EXPECT_EQ(TrimText(QStringLiteral("\t\r\n x y \x01")), QStringLiteral("x y"));
    EXPECT_EQ(TrimText(QStringLiteral("  ")), QString());
    EXPECT_EQ(Abbreviate(QStringLiteral("abcdef"), 6), QStringLiteral("abcdef"));
    EXPECT_EQ(Abbreviate(QStringLiteral("abcdefg"), 6), QStringLiteral("abc..."));
    EXPECT_EQ(AbbreviateForMessage(QString(30, QLatin1Char('x'))), QString(30, QLatin1Char('x')));
    EXPECT_EQ(AbbreviateForMessage(QString(31, QLatin1Char('x'))), QString(28, QLatin1Char('x')) + QStringLiteral(".."));
}

TEST(Literals, NameKeyAgreesWithSameText)
{
    // The index key and the comparison must agree, or an indexed lookup would find another
    // object than a search through the list.
    const char *const texts[] = {"Orders", "ORDERS", "straße", "STRASSE", "Straße", "ς", "σ", "Σ", "İ", "i", "ı",
                                 "I",      "ǅ",      "ǆ",      "Ǆ",      "ﬀ",      "FF", "表", "袋"};
    for (const char *a : texts)
        for (const char *b : texts) {
            const QString ta = QString::fromUtf8(a), tb = QString::fromUtf8(b);
            EXPECT_EQ(SameText(ta, tb), NameKey(ta) == NameKey(tb)) << a << " / " << b;
        }
}

// The quick ASCII path must decide exactly as the general case-insensitive comparison does.
TEST(Literals, SameTextDecidesAsTheGeneralComparison)
{
    const char *const texts[] = {"WITH", "with", "WiTh", "WITHOUT", "WIT", "@", "`", "[", "{", "_", "a_b", "A_B",
                                 "Key", "\u212Aey", "Ä", "ä", "ſ", "S", "s", "", "N'x'", "n'X'", "1", "!"};
    for (const char *a : texts)
        for (const char *b : texts) {
            const QString ta = QString::fromUtf8(a), tb = QString::fromUtf8(b);
            const bool expected = ta.compare(tb, Qt::CaseInsensitive) == 0;
            EXPECT_EQ(SameText(ta, tb), expected) << a << " / " << b;
            const QByteArray latin1 = tb.toLatin1();
            if (QString::fromLatin1(latin1) == tb) {
                EXPECT_EQ(SameText(ta, QLatin1String(latin1)), expected) << a << " / " << b << " (Latin-1)";
            }
        }
}

#include "model/expression_text.h"

namespace kestrum {
namespace {

TEST(ExpressionText, EnclosingParentheses)
{
    struct Case
    {
        const char *text;
        bool enclosed;
        const char *without;
    };
    const Case cases[] = {
        {"(1)", true, "1"},
        {"((0))", true, "0"},
        {"(1)+(2)", false, "(1)+(2)"},
        {"((1)+(2))", true, "(1)+(2)"},
        {"('(')", true, "'('"},
        {"(')')", true, "')'"},
        {"('a)+(b')", true, "'a)+(b'"},
        {"(getdate())", true, "getdate()"},
        {"()", false, "()"},
        {"", false, ""},
        {"(1", false, "(1"},
        {"0", false, "0"},
        {"(())", true, "()"},
        {"(((a))+(b))", true, "((a))+(b)"},
        {"((('x)')))", true, "'x)'"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(EnclosedInParentheses(text), c.enclosed) << c.text;
        EXPECT_EQ(WithoutEnclosingParentheses(text).toStdString(), c.without) << c.text;
    }
}

TEST(ExpressionText, HundredThousandPairsComeOffInOnePass)
{
    const int depth = 100000;
    EXPECT_EQ(WithoutEnclosingParentheses(QString(depth, u'(') + QStringLiteral("0") + QString(depth, u')')),
              QStringLiteral("0"));
    // The innermost pair holds two groups side by side: it stays.
    EXPECT_EQ(WithoutEnclosingParentheses(QString(depth, u'(') + QStringLiteral("(1)+(2)") + QString(depth, u')')),
              QStringLiteral("(1)+(2)"));
}

} // namespace
} // namespace kestrum
