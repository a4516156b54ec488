/*
 * Checks how two check constraint conditions are judged: identical, equivalent, different or
 * undecided. The case tables go through a helper that also demands an error for undecided results
 * and for no others, while a second helper shows the canonical text of a single condition.
 * Conditions that the reader cannot follow, or that are nested very deeply, are compared as text.
 * Some tests set such a condition against a simple one, because both ways must arrive at the same
 * canonical form. The last tests use very large inputs to guard against stack overflow and slow
 * merging.
 */
#include "compare/check_equivalence.h"

#include "foundation/exceptions.h"

#include <gtest/gtest.h>
#include <ostream>

namespace kestrum {
namespace {

// Returns the canonical text of one condition. The error flag and its reason are handed on only
// when the caller asks for them, so a test that passes no pointer does not notice an error.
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

// Compares two conditions and returns the verdict. Every call made through it also checks the link
// between verdict and error flag, so the tests need not repeat that.
TCheckCompareResult Compare(const QString &a, const QString &b, QString *message = nullptr)
{
    bool error = false;
    QString text;
    const TCheckCompareResult result = CompareCheckConstraints(a, b, error, text);
    // An EXPECT and not an ASSERT: the function returns a value, and the caller's own check should
    // still run.
    EXPECT_EQ(error, result == TCheckCompareResult::Undecided) << a.toStdString() << " / " << b.toStdString();
    if (message)
        *message = text;
    return result;
}

// One row of the tables below: two conditions and the verdict for them in this order. The texts
// are UTF-8, which matters for the rows with column names written as byte escapes.
struct CompareCase
{
    const char *a;
    const char *b;
    TCheckCompareResult expected;
};

// Used by googletest to print a failing row as its two conditions instead of raw bytes. It has to
// be in the namespace of CompareCase to be found.
std::ostream &operator<<(std::ostream &os, const CompareCase &c)
{
    return os << c.a << " / " << c.b;
}

// Carries the parameter only; each table below is a separate instantiation of the one test that
// follows.
class CheckCompareCases : public ::testing::TestWithParam<CompareCase>
{
};

TEST_P(CheckCompareCases, GivesTheExpectedResult)
{
    const CompareCase &c = GetParam();
    // Both sides are cast to int, so a failure shows the verdicts as numbers in the order of the
    // enum.
    EXPECT_EQ(int(Compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b))), int(c.expected));
}

using R = TCheckCompareResult;

// Identical is kept for texts that match apart from blanks at the ends: "[x] > 0" and "  [x] > 0
// ". If the match needs more, such as dropping brackets or changing case in "X>0", the verdict is
// Equivalent. Quoted strings are compared exactly, so 'x' and 'X' differ, but the N before a
// string does not count. Rows are numbered by position in the test names, so a row added in the
// middle renumbers those after it.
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
        // BETWEEN is read, but it is not rewritten into the two comparisons it stands for.
        CompareCase{"[Bin] BETWEEN 0 AND 100", "([Bin]>=(0) AND [Bin]<=(100))", R::Different},
        CompareCase{"[Bin] BETWEEN 0 AND 100", "([Bin] between (0) and (100))", R::Equivalent}));

// The forms real scripts and the server write, against hand-written ones.
INSTANTIATE_TEST_SUITE_P(
    Constructs, CheckCompareCases,
    ::testing::Values(
        CompareCase{"[Gender] IN ('M','F')", "[Gender] IN ('M', 'F')", R::Equivalent},
        CompareCase{"upper([Gender])='F' OR upper([Gender])='M'", "(upper([Gender])='F' OR upper([Gender])='M')",
                    R::Equivalent},
        CompareCase{"[Gender] IN ('M','F')", "[Gender] IN ('F','M')", R::Different},
        CompareCase{"[Gender] IN ('M','F')", "[Gender] NOT IN ('M','F')", R::Different},
        CompareCase{"g NOT IN (1, 2)", "([g] not in ((1),(2)))", R::Equivalent},
        CompareCase{"(q) > 0", "q > 0", R::Equivalent},
        CompareCase{"(([id]>=(10)))", "id >= 10", R::Equivalent},
        CompareCase{"(([id]>=(10)))", "id > 10", R::Different},
        CompareCase{"[Bin] BETWEEN 0 AND 100", "[Bin] BETWEEN 0 AND 101", R::Different},
        CompareCase{"[Bin] NOT BETWEEN 0 AND 100", "([Bin] NOT BETWEEN (0) AND (100))", R::Equivalent},
        CompareCase{"[Code] LIKE '[A-Z]%'", "([Code] like '[A-Z]%')", R::Equivalent},
        CompareCase{"[Code] LIKE 'a!%' ESCAPE '!'", "([Code] LIKE N'a!%' escape N'!')", R::Equivalent},
        CompareCase{"[Code] LIKE 'a!%' ESCAPE '!'", "[Code] LIKE 'a!%' ESCAPE '#'", R::Different},
        CompareCase{"[Code] NOT LIKE 'a%'", "[Code] LIKE 'a%'", R::Different},
        CompareCase{"[x] IS NOT NULL", "([X] is not null)", R::Equivalent},
        CompareCase{"[x] IS NULL", "[x] IS NOT NULL", R::Different},
        CompareCase{"len([Name]) > 0", "(len([Name])>(0))", R::Equivalent},
        CompareCase{"datalength([Name]) > 0", "len([Name]) > 0", R::Different},
        CompareCase{"[d] >= dateadd(day, -1, getdate())", "([d]>=dateadd(day,(-1),getdate()))", R::Equivalent},
        CompareCase{"CASE WHEN [a] > 0 THEN 1 ELSE 0 END = 1", "(case when [a]>(0) then (1) else (0) end=(1))",
                    R::Equivalent},
        CompareCase{"CASE [k] WHEN 'a' THEN 1 END = 1", "CASE [k] WHEN 'b' THEN 1 END = 1", R::Different},
        CompareCase{"[a] + [b] * 2 > 10", "(([a]+([b]*(2)))>(10))", R::Equivalent},
        CompareCase{"([a] + [b]) * 2 > 10", "[a] + [b] * 2 > 10", R::Different},
        CompareCase{"cast([x] as varchar(10)) <> ''", "(CAST([x] AS varchar (10))<>'')", R::Equivalent},
        CompareCase{"NOT a = 1", "NOT (a = 1)", R::Equivalent},
        CompareCase{"NOT a = 1", "a = 1", R::Different},
        CompareCase{"a != 1", "a <> 1", R::Equivalent},
        CompareCase{"[a] = 1 -- one\n", "[a]=1 /* one */", R::Equivalent}));

// Beyond the reader, the texts are compared with blanks, word case and redundant parentheses
// made one; such a condition is never an error.
INSTANTIATE_TEST_SUITE_P(
    Fallback, CheckCompareCases,
    ::testing::Values(
        CompareCase{"EXISTS (SELECT 1 FROM t)", "exists(select 1 from t)", R::Equivalent},
        CompareCase{"EXISTS (SELECT 1 FROM t)", "EXISTS (SELECT 2 FROM t)", R::Different},
        CompareCase{"a IN (SELECT b FROM t)", "(a in ((select b from t)))", R::Equivalent},
        CompareCase{"a = 1 b = 2", "a = 1", R::Different},
        CompareCase{"a = 1 b = 2", "(a=1 b=2)", R::Equivalent},
        CompareCase{"x = 'it''s", "x = 'it''s", R::Identical},
        CompareCase{"x = 'it''s", "x = 'its", R::Different}));

// Grouping changes the meaning only where it overrides the precedence of AND over OR.
INSTANTIATE_TEST_SUITE_P(
    Grouping, CheckCompareCases,
    ::testing::Values(CompareCase{"c = 3 AND (a = 1 OR b = 2)", "c = 3 AND a = 1 OR b = 2", R::Different},
                      CompareCase{"a = 1 OR (b = 2 AND c = 3)", "a = 1 OR b = 2 AND c = 3", R::Equivalent},
                      CompareCase{"(b = 2 AND c = 3) OR a = 1", "b = 2 AND c = 3 OR a = 1", R::Equivalent},
                      CompareCase{"(a = 1 OR b = 2) AND c = 3", "a = 1 OR b = 2 AND c = 3", R::Different},
                      CompareCase{"(a = 1 AND (b = 2 OR c = 3)) AND d = 4", "a = 1 AND (b = 2 OR c = 3) AND d = 4",
                                  R::Equivalent},
                      CompareCase{"(a = 1 AND (b = 2 OR c = 3)) AND d = 4", "a = 1 AND b = 2 OR c = 3 AND d = 4",
                                  R::Different},
                      CompareCase{"c = 3 OR (a = 1 OR b = 2)", "c = 3 OR a = 1 OR b = 2", R::Equivalent}));

// Pins the printed form itself, where the tables only show that two forms agree. Words outside
// quotes are upper-cased, brackets are dropped where the name allows it, and operators get one
// blank on each side.
TEST(CheckNormaliser, PrintsTheCanonicalForm)
{
    EXPECT_EQ(Canonical(QStringLiteral("x IS NOT null")), QStringLiteral("X IS NOT NULL"));
    EXPECT_EQ(Canonical(QStringLiteral("x is null")), QStringLiteral("X IS NULL"));
    // Quoted text keeps its case, and the doubled quote inside it stays doubled.
    EXPECT_EQ(Canonical(QStringLiteral("name = 'it''s'")), QStringLiteral("NAME = 'it''s'"));
    EXPECT_EQ(Canonical(QStringLiteral("len([x]) > 0")), QStringLiteral("LEN(X) > 0"));
    // This name contains a closing bracket, written twice, so its brackets have to stay.
    EXPECT_EQ(Canonical(QStringLiteral("[a]]b] = 1")), QStringLiteral("[A]]B] = 1"));
    // The parentheses stay because AND binds tighter than OR; without them the condition would
    // mean (C = 3 AND A = 1) OR B = 2.
    EXPECT_EQ(Canonical(QStringLiteral("c = 3 AND (a = 1 OR b = 2)")), QStringLiteral("C = 3 AND (A = 1 OR B = 2)"));
    EXPECT_EQ(Canonical(QStringLiteral("NOT (a = 1 AND b = 2)")), QStringLiteral("NOT (A = 1 AND B = 2)"));
    // The outer pair is dropped, while the AND group inside an OR gets a pair although precedence
    // does not need it. Both ways of writing the group therefore print alike.
    EXPECT_EQ(Canonical(QStringLiteral("(a = 1 AND b = 2 OR c = 3)")), QStringLiteral("(A = 1 AND B = 2) OR C = 3"));
    // The inner group is itself an OR, so its members move up into the outer list: A = 1, then the
    // AND pair, then D = 4.
    EXPECT_EQ(Canonical(QStringLiteral("a = 1 OR ((b = 2 AND c = 3 OR d = 4))")),
              QStringLiteral("A = 1 OR (B = 2 AND C = 3) OR D = 4"));
    // The N prefixes are dropped and the list gets one blank after each comma, but its order is
    // kept.
    EXPECT_EQ(Canonical(QStringLiteral("[g] in (N'M',N'F')")), QStringLiteral("G IN ('M', 'F')"));
    EXPECT_EQ(Canonical(QStringLiteral("[d] like 'a!%' escape '!'")), QStringLiteral("D LIKE 'a!%' ESCAPE '!'"));
    // A quoted 'null' is a string, not NULL; a bracketed NOT is a column name.
    EXPECT_EQ(Canonical(QStringLiteral("x = 'null'")), QStringLiteral("X = 'null'"));
    EXPECT_EQ(Canonical(QStringLiteral("x = null")), QStringLiteral("X = NULL"));
    // Starts as true, so the check below also proves that the call sets the flag back.
    bool error = true;
    // As a column name it is printed like any other, without brackets. A negation would print as
    // "NOT (...)".
    EXPECT_EQ(Canonical(QStringLiteral("[not] = 1"), &error), QStringLiteral("NOT = 1"));
    EXPECT_FALSE(error);
}

// A missing closing parenthesis is treated as if it stood at the end. The reverse, one closing
// parenthesis too many, is an error and leaves a comparison undecided.
TEST(CheckNormaliser, OpenGroupAtTheEndIsNotAnError)
{
    bool error = true;
    EXPECT_EQ(Canonical(QStringLiteral("(a = 1"), &error), Canonical(QStringLiteral("a = 1")));
    EXPECT_FALSE(error);
}

// NOT takes the whole comparison after it, not just the column, so all three spellings print with
// the comparison in parentheses.
TEST(CheckNormaliser, BareNotIsTheNegationOfWhatFollows)
{
    for (const char *text : {"NOT a = 1", "NOT [a] = 1", "not(a=1)"}) {
        bool error = true;
        EXPECT_EQ(Canonical(QString::fromLatin1(text), &error), QStringLiteral("NOT (A = 1)")) << text;
        EXPECT_FALSE(error) << text;
    }
    // Not a condition the reader follows, but no error either.
    bool error = true;
    // Only the error flag is checked; the text printed for such a condition is left open.
    Canonical(QStringLiteral("a = 1 AND NOT"), &error);
    EXPECT_FALSE(error);
}

TEST(CheckNormaliser, DeepNestingIsComparedAsText)
{
    // 5,000 pairs around a simple comparison, far more than a script would hold.
    const QString deep = QString(5000, u'(') + QStringLiteral("a = 1") + QString(5000, u')');
    bool error = true;
    // The text path has to drop the redundant pairs and upper-case the name, giving exactly what
    // the reader prints for "a = 1".
    EXPECT_EQ(Canonical(deep, &error), QStringLiteral("A = 1"));
    EXPECT_FALSE(error);
    // The deep side is handled as text and the short side by the reader, so this fails if the two
    // ways of printing drift apart.
    EXPECT_EQ(Compare(deep, QStringLiteral("a=1")), R::Equivalent);
    const QString deepNot = QString(3000, u'(') + QStringLiteral("NOT a = 1") + QString(3000, u')');
    // Removing 3,000 pairs must not lose the NOT inside them, or opposite conditions would count
    // as equal.
    EXPECT_EQ(Compare(deepNot, QStringLiteral("a = 1")), R::Different);
}

TEST(CheckCompare, StructuralErrorsAreUndecided)
{
    QString message;
    // The closing parenthesis has no partner. The comparison gives up with a message instead of
    // guessing where the group began.
    EXPECT_EQ(Compare(QStringLiteral("a = 1)"), QStringLiteral("a = 1"), &message), R::Undecided);
    EXPECT_EQ(message, QStringLiteral("Unmatched parenthesis"));
    // An empty group has no condition in it, so it can be neither kept nor dropped.
    EXPECT_EQ(Compare(QStringLiteral("a = 1 AND ()"), QStringLiteral("a = 1"), &message), R::Undecided);
    EXPECT_EQ(message, QStringLiteral("Empty paren atom in RemoveSingleAtom"));
    // The open group on the right is completed at the end, so this is an ordinary comparison of 1
    // with 2.
    EXPECT_EQ(Compare(QStringLiteral("a = 1"), QStringLiteral("(a = 2"), &message), R::Different);
    // A call without arguments is no empty group.
    EXPECT_EQ(Compare(QStringLiteral("[d] <= getdate()"), QStringLiteral("([d]<=getdate())"), &message),
              R::Equivalent);
}

// Two readable conditions that differ must give Different with an empty message; Undecided is kept
// for broken structure.
TEST(CheckCompare, ValidConditionsNeverGiveAnError)
{
    QString message;
    EXPECT_EQ(Compare(QStringLiteral("x LIKE 'a%'"), QStringLiteral("x LIKE 'b%'"), &message), R::Different);
    EXPECT_TRUE(message.isEmpty());
    // For whole numbers both accept 1 and 2, but the constructs are compared as written and not by
    // the values they allow.
    EXPECT_EQ(Compare(QStringLiteral("[x] IN (1, 2)"), QStringLiteral("[x] BETWEEN 1 AND 2"), &message), R::Different);
    EXPECT_TRUE(message.isEmpty());
}

TEST(CheckOperators, TextsAndCodes)
{
    // Each pair is checked in both directions below, so a text must lead to its code and the code
    // back to the same text.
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
    // Letter case does not matter when reading, though the text given back is in capitals.
    EXPECT_EQ(CompareOpFromString(QStringLiteral("is")), TQFCKCompareOp::ckcoIs);
    // This function does not know "!=", although the tables show "a != 1" equivalent to "a <> 1".
    // That spelling has to be turned into "<>" before it would get here.
    EXPECT_EQ(CompareOpFromString(QStringLiteral("!=")), TQFCKCompareOp::ckcoInvalid);
    // A code without a text is a programming error and throws, while an unknown text only gives
    // ckcoInvalid.
    EXPECT_THROW(CompareOpToString(TQFCKCompareOp::ckcoNone), EQFInternalError);
    EXPECT_EQ(BooleanOpToString(TQFCKBooleanOp::ckboOr), QStringLiteral("OR"));
    // Written as try and catch because the message is checked as well, which EXPECT_THROW cannot
    // do. ADD_FAILURE is reached only if nothing was thrown.
    try {
        BooleanOpToString(TQFCKBooleanOp::ckboNone);
        ADD_FAILURE();
    } catch (const EQFInternalError &e) {
        // The number in the message is the enum's own value, so moving ckboNone within the enum
        // breaks this check.
        EXPECT_EQ(e.message(),
                  QStringLiteral("BooleanOpToString encountered an invalid boolean operation with ordinal value of 1"));
    }
}

} // namespace
} // namespace kestrum

namespace kestrum {
namespace {

// Puts the given number of parenthesis pairs around a text: nested(3, "[x]>0") gives
// "((([x]>0)))".
QString nested(int depth, const QString &inner)
{
    return QString(depth, QLatin1Char('(')) + inner + QString(depth, QLatin1Char(')'));
}

} // namespace

TEST(CheckDepth, HundredThousandNestedGroupsAreComparedAsText)
{
    // 100,000 nested groups on both sides: no stack overflow, and a decision from the text.
    QString message;
    // The conditions differ only in the last number, at the innermost level, so the verdict shows
    // that the content was reached and compared.
    EXPECT_EQ(Compare(nested(100000, "x > 0"), nested(100000, "x > 1"), &message), TCheckCompareResult::Different);
    // Depth alone must not count as an error.
    EXPECT_TRUE(message.isEmpty());
    // Only one side is extremely deep. Brackets, blanks and the number of pairs differ, and all of
    // them have to vanish before the texts match.
    EXPECT_EQ(Compare(nested(100000, "x > 0"), nested(3, "[x]>0")), TCheckCompareResult::Equivalent);
}

// Sets 20,000 groups of two comparisons against the same 40,000 comparisons without groups. If
// every merge went through the whole list again, the time would grow with the square of the number
// of groups.
TEST(CheckDepth, ManyGroupsSideBySide)
{
    // Groups merged into a long list: each merge costs its own atoms only.
    QString a;
    QString b;
    for (int i = 0; i < 20000; ++i) {
        // %1 is the joining AND, empty for the first group, and every %2 is the index. For i = 1
        // this adds " AND (c1 = 1 AND d1 = 1)".
        a += QStringLiteral("%1(c%2 = %2 AND d%2 = %2)").arg(i ? " AND " : "").arg(i);
        // The same comparisons in the same order without the parentheses, so grouping is the only
        // difference between the two texts.
        b += QStringLiteral("%1c%2 = %2 AND d%2 = %2").arg(i ? " AND " : "").arg(i);
    }
    // AND inside AND needs no grouping, so both sides must come down to one flat list.
    EXPECT_EQ(Compare(a, b), TCheckCompareResult::Equivalent);
}

} // namespace kestrum
