#include "compare/check_equivalence.h"

#include "foundation/exceptions.h"

#include <gtest/gtest.h>
#include <ostream>

namespace kestrum {
namespace {

QString Canonical(const QString &text, bool *error = nullptr, QString *errorText = nullptr)
{
    bool failed = false;
    QString reason;
    QString canonical;
    NormaliseCheckConstraint(text, failed, reason, canonical);
    if (error)
        *error = failed;
    if (errorText)
        *errorText = reason;
    return canonical;
}

TCheckCompareResult Compare(const QString &a, const QString &b, QString *message = nullptr)
{
    bool error = false;
    QString text;
    const TCheckCompareResult result = CompareCheckConstraints(a, b, error, text);
    EXPECT_EQ(error, result == TCheckCompareResult::Undecided) << a.toStdString() << " / " << b.toStdString();
    if (message)
        *message = text;
    return result;
}

struct CompareCase
{
    const char *a;
    const char *b;
    TCheckCompareResult expected;
};

std::ostream &operator<<(std::ostream &os, const CompareCase &c)
{
    return os << c.a << " / " << c.b;
}

class CheckCompareCases : public ::testing::TestWithParam<CompareCase>
{
};

TEST_P(CheckCompareCases, GivesTheExpectedResult)
{
    const CompareCase &c = GetParam();
    EXPECT_EQ(int(Compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b))), int(c.expected));
}

using R = TCheckCompareResult;

INSTANTIATE_TEST_SUITE_P(
    Forms, CheckCompareCases,
    ::testing::Values(
        CompareCase{"[x] > 0", "  [x] > 0 ", R::Identical},
        CompareCase{"[x] > 0", "X>0", R::Equivalent},
        CompareCase{"a = 1 AND b = 2", "(a = 1) AND (b = 2)", R::Equivalent},
        CompareCase{"a = 1 AND (b = 2 AND c = 3)", "a = 1 AND b = 2 AND c = 3", R::Equivalent},
        CompareCase{"(a = 1 OR b = 2) OR c = 3", "a = 1 OR b = 2 OR c = 3", R::Equivalent},
        // The server's form: every value and the whole condition in parentheses.
        CompareCase{"([a]>(0))", "a > 0", R::Equivalent},
        CompareCase{"([a]>(0) AND [b]<=(5))", "a > 0 and b <= 5", R::Equivalent},
        CompareCase{"((a = 1 OR b = 2))", "a = 1 OR b = 2", R::Equivalent},
        CompareCase{"NOT (a = 1)", "a = 1", R::Different},
        CompareCase{"NOT (a = 1)", "NOT(a=1)", R::Equivalent},
        CompareCase{"a = 1", "a = 2", R::Different},
        CompareCase{"a = 'x'", "a = 'X'", R::Different},
        CompareCase{"[status]=N'A'", "status = 'A'", R::Equivalent},
        CompareCase{"[d]>=getdate()", "([d]>=getdate())", R::Equivalent},
        CompareCase{"a = 1 AND(b = 2 OR c = 3)", "a = 1 AND (b = 2 OR c = 3)", R::Equivalent},
        CompareCase{"[name] <> ''", "name <> ' '", R::Different},
        CompareCase{"[name] <> '' AND x = 1", "name <> '' AND x = 1", R::Equivalent},
        // Functions with quoted arguments stay whole.
        CompareCase{"f('a') > 0", "g('a') > 0", R::Different},
        CompareCase{"isnull([x],'') <> ''", "ISNULL(x,'') <> ''", R::Equivalent},
        // Column names outside the 8-bit code page keep their identity when upper-cased.
        CompareCase{"[\xce\xb1] > 0", "[\xce\x91] > 0", R::Equivalent},
        CompareCase{"[\xce\xb1] > 0", "[\xce\xb2] > 0", R::Different},
        CompareCase{"[\xd0\x96] > 0", "[\xd0\x97] > 0", R::Different}));

// Hand-written conditions against the form the server scripts them in.
INSTANTIATE_TEST_SUITE_P(
    ServerForms, CheckCompareCases,
    ::testing::Values(
        CompareCase{"[PerAssemblyQty] >= 1.00", "([PerAssemblyQty]>=(1.00))", R::Equivalent},
        CompareCase{"[VacationHours] >= -40", "([VacationHours]>=(-40))", R::Equivalent},
        CompareCase{"([EndDate] >= [StartDate]) OR ([EndDate] IS NULL)",
                    "([EndDate]>=[StartDate] OR [EndDate] IS NULL)", R::Equivalent},
        CompareCase{"[ProductAssemblyID] <> [ComponentID]", "([ProductAssemblyID]<>[ComponentID])", R::Equivalent},
        CompareCase{"([ProductAssemblyID] IS NULL) AND ([PerAssemblyQty] = 1.00) OR [ComponentID] > 0",
                    "([ProductAssemblyID] IS NULL AND [PerAssemblyQty]=(1.00) OR [ComponentID]>(0))", R::Equivalent},
        CompareCase{"[EndDate] >= [StartDate] OR [EndDate] IS NULL",
                    "([EndDate]>=[StartDate] OR [EndDate] IS NOT NULL)", R::Different},
        // Operators the reader does not know make the comparison undecided.
        CompareCase{"[Bin] BETWEEN 0 AND 100", "([Bin]>=(0) AND [Bin]<=(100))", R::Undecided}));

// Grouping changes the meaning unless the group's operator is the one on both sides of it.
INSTANTIATE_TEST_SUITE_P(
    Grouping, CheckCompareCases,
    ::testing::Values(CompareCase{"c = 3 AND (a = 1 OR b = 2)", "c = 3 AND a = 1 OR b = 2", R::Different},
                      CompareCase{"a = 1 OR (b = 2 AND c = 3)", "a = 1 OR b = 2 AND c = 3", R::Different},
                      CompareCase{"(b = 2 AND c = 3) OR a = 1", "b = 2 AND c = 3 OR a = 1", R::Different},
                      CompareCase{"(a = 1 AND (b = 2 OR c = 3)) AND d = 4", "a = 1 AND (b = 2 OR c = 3) AND d = 4",
                                  R::Equivalent},
                      CompareCase{"(a = 1 AND (b = 2 OR c = 3)) AND d = 4", "a = 1 AND b = 2 OR c = 3 AND d = 4",
                                  R::Different},
                      CompareCase{"c = 3 OR (a = 1 OR b = 2)", "c = 3 OR a = 1 OR b = 2", R::Equivalent}));

TEST(CheckNormaliser, PrintsTheCanonicalForm)
{
    EXPECT_EQ(Canonical(QStringLiteral("x IS NOT null")), QStringLiteral("[X] IS NOT NULL"));
    EXPECT_EQ(Canonical(QStringLiteral("x is null")), QStringLiteral("[X] IS NULL"));
    EXPECT_EQ(Canonical(QStringLiteral("name = 'it''s'")), QStringLiteral("[NAME] = it's"));
    EXPECT_EQ(Canonical(QStringLiteral("len([x]) > 0")), QStringLiteral("[LEN(X)] > 0"));
    EXPECT_EQ(Canonical(QStringLiteral("[a]]b] = 1")), QStringLiteral("[A]B] = 1"));
    EXPECT_EQ(Canonical(QStringLiteral("c = 3 AND (a = 1 OR b = 2)")),
              QStringLiteral("[C] = 3 AND ([A] = 1 OR [B] = 2) "));
    EXPECT_EQ(Canonical(QStringLiteral("NOT (a = 1 AND b = 2)")), QStringLiteral("NOT ([A] = 1 AND [B] = 2) "));
    // A whole condition in parentheses loses them whatever operators it mixes; an inner group
    // with other operators than its neighbours keeps them.
    EXPECT_EQ(Canonical(QStringLiteral("(a = 1 AND b = 2 OR c = 3)")), QStringLiteral("[A] = 1 AND [B] = 2 OR [C] = 3"));
    EXPECT_EQ(Canonical(QStringLiteral("a = 1 OR ((b = 2 AND c = 3 OR d = 4))")),
              QStringLiteral("[A] = 1 OR ([B] = 2 AND [C] = 3 OR [D] = 4) "));
    // A quoted 'null' is a string, not NULL.
    EXPECT_EQ(Canonical(QStringLiteral("x = 'null'")), QStringLiteral("[X] = null"));
}

TEST(CheckNormaliser, OpenGroupAtTheEndIsNotAnError)
{
    bool error = true;
    EXPECT_EQ(Canonical(QStringLiteral("(a = 1"), &error), QStringLiteral("[A] = 1"));
    EXPECT_FALSE(error);
}

TEST(CheckNormaliser, BareNotFails)
{
    for (const char *text : {"NOT a = 1", "NOT [a] = 1", "a = 1 AND NOT b = 2", "a = 1 AND NOT"}) {
        bool error = false;
        QString reason;
        Canonical(QString::fromLatin1(text), &error, &reason);
        EXPECT_TRUE(error) << text;
        EXPECT_EQ(reason, QStringLiteral("NOT is not followed by a parenthesised condition")) << text;
    }
    // A bracketed NOT is a column name.
    bool error = true;
    EXPECT_EQ(Canonical(QStringLiteral("[not] = 1"), &error), QStringLiteral("[NOT] = 1"));
    EXPECT_FALSE(error);
}

TEST(CheckCompare, BareNotIsNeverEquivalentToTheComparison)
{
    QString message;
    EXPECT_EQ(Compare(QStringLiteral("NOT a = 1"), QStringLiteral("a = 1"), &message), R::Undecided);
    EXPECT_EQ(message, QStringLiteral("NOT is not followed by a parenthesised condition"));
}

TEST(CheckCompare, StructuralErrorsAreUndecided)
{
    QString message;
    EXPECT_EQ(Compare(QStringLiteral("a = 1)"), QStringLiteral("a = 1"), &message), R::Undecided);
    EXPECT_EQ(message, QStringLiteral("Unmatched parenthesis"));
    EXPECT_EQ(Compare(QStringLiteral("a = 1 AND ()"), QStringLiteral("a = 1"), &message), R::Undecided);
    EXPECT_EQ(message, QStringLiteral("Empty paren atom in RemoveSingleAtom"));
    // The second text is only read when the first could be.
    EXPECT_EQ(Compare(QStringLiteral("a = 1"), QStringLiteral("(a = 2"), &message), R::Different);
}

TEST(CheckCompare, ExceptionsBecomeTheMessage)
{
    QString message;
    EXPECT_EQ(Compare(QStringLiteral("x LIKE 'a%'"), QStringLiteral("x LIKE 'b%'"), &message), R::Undecided);
    EXPECT_EQ(message, QStringLiteral("Exception occurred while trying to compare check constraints \"x LIKE 'a%'\" "
                                      "and \"x LIKE 'b%'\": CompareOpToString encountered an invalid comparison "
                                      "operation with ordinal value of 0"));
    EXPECT_EQ(Compare(QStringLiteral("a = 1 b = 2"), QStringLiteral("a = 1"), &message), R::Undecided);
    EXPECT_EQ(message, QStringLiteral("Exception occurred while trying to compare check constraints \"a = 1 b = 2\" "
                                      "and \"a = 1\": ProcessToken: Unexpected boolean op \"b\""));
}

TEST(CheckOperators, TextsAndCodes)
{
    const std::pair<const char *, TQFCKCompareOp> ops[] = {
        {"=", TQFCKCompareOp::ckcoEqual},         {"<>", TQFCKCompareOp::ckcoNotEqual},
        {">", TQFCKCompareOp::ckcoGreater},       {">=", TQFCKCompareOp::ckcoGreaterOrEqual},
        {"<", TQFCKCompareOp::ckcoLess},          {"<=", TQFCKCompareOp::ckcoLessOrEqual},
        {"IS", TQFCKCompareOp::ckcoIs},           {"IS NOT", TQFCKCompareOp::ckcoIsNot},
    };
    for (const auto &[text, op] : ops) {
        EXPECT_EQ(CompareOpFromString(QString::fromLatin1(text)), op);
        EXPECT_EQ(CompareOpToString(op), QString::fromLatin1(text));
    }
    EXPECT_EQ(CompareOpFromString(QStringLiteral("is")), TQFCKCompareOp::ckcoIs);
    EXPECT_EQ(CompareOpFromString(QStringLiteral("!=")), TQFCKCompareOp::ckcoInvalid);
    EXPECT_THROW(CompareOpToString(TQFCKCompareOp::ckcoNone), EQFInternalError);
    EXPECT_EQ(BooleanOpToString(TQFCKBooleanOp::ckboOr), QStringLiteral("OR"));
    try {
        BooleanOpToString(TQFCKBooleanOp::ckboNone);
        ADD_FAILURE();
    } catch (const EQFInternalError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("BooleanOpToString encountered an invalid boolean operation with ordinal value of 1"));
    }
}

} // namespace
} // namespace kestrum
