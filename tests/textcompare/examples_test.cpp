// The comparison's documented examples, as a table of source and target lines and the rows
// they give.
#include "compare_support.h"

#include <gtest/gtest.h>

namespace kestrum::test {
namespace {

struct Example
{
    const char *name;
    const char *source;
    const char *target;
    const char *rows;
};

std::ostream &operator<<(std::ostream &os, const Example &example)
{
    return os << example.name;
}

class ComparisonExample : public ::testing::TestWithParam<Example>
{
};

TEST_P(ComparisonExample, GivesTheDocumentedRows)
{
    const Example &example = GetParam();
    TQFLineResultList rows;
    CompareTexts(Lines(example.source), Lines(example.target), rows, false);
    EXPECT_EQ(Describe(rows), example.rows);
}

const Example kExamples[] = {
    {"Identical", "a b c", "a b c", "=a a|=b b|=c c"},
    {"EmptySource", "", "a b", "+ a|+ b"},
    {"EmptyTarget", "a b", "", "-a |-b "},
    {"SourceIsPrefix", "a b", "a b c d", "=a a|=b b|+ c|+ d"},
    {"TargetIsPrefix", "a b c", "a b", "=a a|=b b|-c "},
    // L2 and X have nothing in common: a deleted and an inserted row.
    {"DissimilarMiddle", "L1 L2 L3", "L1 X L3", "=L1 L1|-L2 |+ X|=L3 L3"},
    // One character differs: the middle row is one changed row.
    {"SimilarMiddle", "L1 select_a L3", "L1 select_b L3", "=L1 L1|~select_a select_b|=L3 L3"},
    // Three source lines against one target line like the third: the look-ahead passes over two.
    {"LookAheadSkipsTwoSourceLines", "top ppp qqq column_one bottom", "top column_on bottom",
     "=top top|-ppp |-qqq |~column_one column_on|=bottom bottom"},
    // The first lines of the gap differ, the last are alike: the backward pass pairs them.
    {"BackwardPass", "top aaaa bbbb cccc alpha_1 beta_1 bottom", "top wxyz vuts rqpo alpha_2 beta_2 bottom",
     "=top top|-aaaa |-bbbb |-cccc |+ wxyz|+ vuts|+ rqpo|~alpha_1 alpha_2|~beta_1 beta_2|=bottom bottom"},
    // Repeated lines are never anchors, but pair with themselves.
    {"RepeatedLinesPairEqual", "s GO GO e x", "s GO GO e y", "=s s|=GO GO|=GO GO|=e e|-x |+ y"},
    // Two lines moved up: moved rows at both places, then the optimiser leaves them (nothing to gain).
    {"BlockMovedUp", "a b c d e f x y", "x y a b c d e f",
     "u x|u y|=a a|=b b|=c c|=d d|=e e|=f f|Ux |Uy "},
    // Two lines moved down past six: first found as the six moved up, then re-described as the
    // two moved down (shorter).
    {"BlockMovedDown", "m1 m2 a b c d e f", "a b c d e f m1 m2",
     "Dm1 |Dm2 |=a a|=b b|=c c|=d d|=e e|=f f|d m1|d m2"},
    // A line changed inside a block that moved up: the moved lines around it are shown at both
    // places, the changed line as deleted at its source place and inserted at its target place.
    {"ChangedLineInsideMovedBlock", "a b c d e f x1 x2 col_a x3 x4", "x1 x2 col_b x3 x4 a b c d e f",
     "u x1|u x2|+ col_b|u x3|u x4|=a a|=b b|=c c|=d d|=e e|=f f|Ux1 |Ux2 |-col_a |Ux3 |Ux4 "},
    // A run whose target lines were already shown equal: its rows are deleted lines.
    {"RunAlreadyShownEqual", "p q r s p2 q2", "p q r s",
     "=p p|=q q|=r r|=s s|-p2 |-q2 "},
    // E1 E2 against five lines moved above them: rebuilt as E moved down, nine rows instead of twelve.
    {"ShortEqualBlockCrossedByLongMove", "E1 E2 M1 M2 M3 M4 M5", "M1 M2 M3 M4 M5 E1 E2",
     "DE1 |DE2 |=M1 M1|=M2 M2|=M3 M3|=M4 M4|=M5 M5|d E1|d E2"},
};

INSTANTIATE_TEST_SUITE_P(Table, ComparisonExample, ::testing::ValuesIn(kExamples),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrum::test
