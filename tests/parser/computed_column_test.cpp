// Computed columns: the expression as read after AS and its normalised form.

#include "table_parse_support.h"

#include "model/computed_column.h"
#include "parser/computed_text.h"

using namespace kestrum;
using namespace kestrum::test;

// Follows a computed column's expression along two routes. ParsedScript reads whole CREATE TABLE
// statements, which shows where the expression starts and ends and what the words after it set on
// the column. The normalising functions are also called directly with bare expression text. In
// both cases Text keeps the expression as given, while NormalizedText and FunctionNames are
// derived from it. The last test feeds very large inputs through the same walk.
struct ReadCase
{
    const char *definition;
    const char *text;
    // Three states rather than a flag: 0 when the clause is absent, 1 for PERSISTED and 2 for NOT
    // PERSISTED.
    int persisted;
};

class ComputedRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ComputedRead, ExpressionAndPersistedState)
{
    const ReadCase &c = GetParam();
    ParsedScript s(QStringLiteral("CREATE TABLE t (a int, b int, %1, z int)\r\nGO\r\n").arg(QString::fromUtf8(c.definition)));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    const TQFSQLField &column = s.column("t", "c");
    EXPECT_TRUE(column.IsComputed);
    EXPECT_EQ(column.DeclaredTypeName(), QStringLiteral("<Computed>"));
    EXPECT_EQ(column.ComputedDefinition().Text, QString::fromUtf8(c.text));
    EXPECT_EQ(column.IsPersisted, c.persisted);
    // The fields are a, b, c and z. A comma inside parentheses, as in "(a, b)" or "isnull(a, 0)",
    // must not end the column, and the comma before z must.
    EXPECT_EQ(s.table("t")->FieldCount(), 4);
}

// The blank after AS belongs to the text, but the one before PERSISTED does not. Square brackets
// go outside parentheses, so [Price] * [Qty] becomes " Price * Qty", but stay inside them, as in
// (isnull([a],(0)) + 1). A comment vanishes together with one of the blanks around it.
INSTANTIATE_TEST_SUITE_P(
    Definitions, ComputedRead,
    ::testing::Values(ReadCase{"c AS (a + b) PERSISTED", " (a + b)", 1},
                      ReadCase{"c AS (a*2) NOT PERSISTED", " (a*2)", 2},
                      ReadCase{"c AS [Price] * [Qty]", " Price * Qty", 0},
                      ReadCase{"c AS (a, b)", " (a, b)", 0},
                      ReadCase{"[c] AS (isnull([a],(0)) /* why */ + 1)", " (isnull([a],(0)) + 1)", 0},
                      ReadCase{"c AS ('(' + CONVERT(varchar(9), a) + ')')", " ('(' + CONVERT(varchar(9), a) + ')')", 0},
                      ReadCase{"c AS a + b PERSISTED NOT NULL", " a + b", 1},
                      ReadCase{"c AS isnull(a, 0)", " isnull(a, 0)", 0}));

TEST(ComputedColumn, PersistedComputedColumnWithConstraint)
{
    ParsedScript s(QStringLiteral("CREATE TABLE t (a int, c AS (a * 2) PERSISTED NOT NULL CONSTRAINT UQ_c UNIQUE)\r\nGO\r\n"));
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(u'\n').toStdString();
    EXPECT_EQ(s.column("t", "c").IsPersisted, 1);
    EXPECT_EQ(s.column("t", "c").Nullability, TNullability::NotNull);
    EXPECT_TRUE(s.constraint("t", "UQ_c"));
    // The parentheses stay because "a * 2" is several tokens; only a group holding a single token
    // loses them.
    EXPECT_EQ(s.column("t", "c").ComputedDefinition().NormalizedText, QStringLiteral("(a*2)"));
}

struct NormaliseCase
{
    const char *text;
    const char *normalised;
    const char *functions;
};

class Normalise : public ::testing::TestWithParam<NormaliseCase>
{
};

TEST_P(Normalise, RemovesBlanksBracketsAndRedundantParentheses)
{
    const NormaliseCase &c = GetParam();
    TQFComputedColumnDefn definition;
    SetComputedDefinitionText(definition, QString::fromUtf8(c.text));
    EXPECT_EQ(definition.Text, QString::fromUtf8(c.text));
    EXPECT_EQ(definition.NormalizedText, QString::fromUtf8(c.normalised));
    // A function called twice is listed once whatever its case, in its first spelling, and without
    // its schema: dbo.f gives "f".
    EXPECT_EQ(definition.FunctionNames.join(u','), QString::fromUtf8(c.functions));
}

// Blanks separate tokens, so "(a+b)" holds one token and becomes "a+b", while "(a + b)" holds
// three and becomes "(a+b)". A call inside a group also keeps the parentheses, as in "(upper(a))".
// Quoted strings pass through unchanged, inner blanks and parentheses included.
INSTANTIATE_TEST_SUITE_P(
    Texts, Normalise,
    ::testing::Values(NormaliseCase{"(a+b)", "a+b", ""},
                      NormaliseCase{"(a + b)", "(a+b)", ""},
                      NormaliseCase{" (a + b)", "(a+b)", ""},
                      NormaliseCase{"(5)", "5", ""},
                      NormaliseCase{"((a))", "a", ""},
                      NormaliseCase{"([Price])", "Price", ""},
                      NormaliseCase{"[Price]*[Qty]", "Price*Qty", ""},
                      NormaliseCase{"'x' + 'y'", "'x'+'y'", ""},
                      NormaliseCase{"'a  (b)'", "'a  (b)'", ""},
                      NormaliseCase{"isnull([x],(0))", "isnull(x,0)", "isnull"},
                      NormaliseCase{"isnull([a],0) + ISNULL([b],0)", "isnull(a,0)+ISNULL(b,0)", "isnull"},
                      NormaliseCase{"(upper(a))", "(upper(a))", "upper"},
                      NormaliseCase{"[dbo].[f]([a]) + len(b)", "dbo.f(a)+len(b)", "f,len"},
                      NormaliseCase{"1+2.5*3", "1+2.5*3", ""},
                      NormaliseCase{"[a]]b]", "a]b", ""}));

TEST(Normalise, Tokens)
{
    EXPECT_EQ(ComputedTextTokens(QStringLiteral("1+2")), (QStringList{"1", "+", "2"}));
    // Letters run on through an operator when no blank intervenes, whereas "1+2" splits into
    // three. This is why "(a+b)" counts as a group of one token.
    EXPECT_EQ(ComputedTextTokens(QStringLiteral("a+b")), QStringList{"a+b"});
    // A doubled quote ends one token and starts another, and a bracketed name splits at its blank.
    EXPECT_EQ(ComputedTextTokens(QStringLiteral("[my col] * 'it''s'")), (QStringList{"my", "col", "*", "'it'", "'s'"}));
    EXPECT_EQ(ComputedTextTokens(QStringLiteral(".5 + x.y")), (QStringList{".", "5", "+", "x.y"}));
}

// The definition is renormalised only when the text changes.
TEST(Normalise, SetTextOnlyWhenChanged)
{
    TQFSQLField field;
    SetComputedText(field, QStringLiteral("(a)"));
    EXPECT_EQ(field.ComputedDefinition().NormalizedText, QStringLiteral("a"));
    // Normalising "(a)" can't produce this value, so finding it after the next call proves that
    // the call left the definition alone.
    field.EditComputedDefinition().NormalizedText = QStringLiteral("kept");
    SetComputedText(field, QStringLiteral("(a)"));
    EXPECT_EQ(field.ComputedDefinition().NormalizedText, QStringLiteral("kept"));
    SetComputedText(field, QStringLiteral("upper(b)"));
    EXPECT_EQ(field.ComputedDefinition().NormalizedText, QStringLiteral("upper(b)"));
    EXPECT_EQ(field.ComputedDefinition().FunctionNames, QStringList{QStringLiteral("upper")});
}

TEST(Normalise, DeepAndWideGroupsWithoutRecursion)
{
    // Every group opened is walked on a stack of its own: 100,000 nested groups, and as many
    // groups of several tokens side by side (each of which used to nest the walk one deeper).
    TQFComputedColumnDefn definition;
    const int depth = 100000;
    EXPECT_EQ(NormaliseComputedText(QString(depth, QLatin1Char('(')) + "a" + QString(depth, QLatin1Char(')')), definition), "a");
    QString wide;
    QString expected;
    for (int i = 0; i < depth; ++i) {
        // Each pass adds one group that keeps its parentheses and one that loses them. The
        // trailing plus needs an operand, which the final "1" supplies.
        wide += QStringLiteral("(a + b)+(c)+");
        expected += QStringLiteral("(a+b)+c+");
    }
    EXPECT_EQ(NormaliseComputedText(wide + "1", definition), expected + "1");
}
