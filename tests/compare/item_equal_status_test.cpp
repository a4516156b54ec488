#include "compare/compare_result.h"
#include "compare/item_equal_status.h"
#include "foundation/exceptions.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

struct StatusRow
{
    int value;
    const char *code;
    const char *text;
    int rank;
    int stateImage;
    int subNodeImage;
};

// Every status with its code, text, severity rank, object and sub-node state images.
const StatusRow kRows[] = {
    {1, "<>", "Different", 3, 2, 2},
    {2, "~ ", "Equivalent", 1, 5, 5},
    {3, "~T", "Type Equivalent", 1, 5, 5},
    {4, "~U", "Unicode Differs", 1, 9, 9},
    {5, "!T", "Type Differs", 3, 2, 2},
    {6, "!S", "Size Differs", 3, 2, 2},
    {7, "!P", "Position Differs", 3, 2, 6},
    {8, "~C", "Case Differs", 1, 5, 5},
    {9, "= ", "Equal", 0, 1, 1},
    {10, "~ ", "Sub-Items Equivalent", 3, 2, 0},
    {11, "<>", "All Sub-Items Differ", 3, 2, 0},
    {12, "<>", "Some Sub-Items Differ", 3, 2, 0},
    {13, "~U", "?", 3, 2, 0},
    {14, "~K", "Key in target, not in source", 3, 2, 5},
    {15, "K~", "Key in source, not in target", 3, 2, 5},
    {16, "~I", "Identity / RowGuidCol in target, not in source", 3, 2, 5},
    {17, "I~", "Identity / RowGuidCol in source, not in target", 3, 2, 5},
    {18, "~N", "Null in target, not in source", 3, 2, 5},
    {19, "N~", "Null in source, not in target", 3, 2, 5},
    {20, "S+", "Missing from target", 3, 4, 4},
    {21, "T-", "Missing from source", 3, 3, 3},
    {22, "= ", "SQL text matches, proc parameters don't match", 3, 2, 0},
    {23, "~ ", "SQL text differs by case only, proc parameters match", 3, 2, 0},
    {24, "~M", "Ext Props Differ", 2, 11, 11},
    {25, "<>", "SQL text differs but proc parameters match", 3, 2, 0},
    {26, "~C", "SQL text differs by case only and proc parameters match", 3, 2, 0},
    {27, "==", "Source->Target", 3, 2, 1},
    {28, "??", "Source->Target?", 3, 2, 0},
};

} // namespace

TEST(ItemEqualStatus, EveryStatusHasItsCodeTextRankAndImages)
{
    for (const StatusRow &row : kRows) {
        SCOPED_TRACE(row.value);
        const auto status = TItemEqualStatus(row.value);
        EXPECT_TRUE(IsKnownStatus(status));
        EXPECT_EQ(StatusCode(status), QLatin1String(row.code));
        EXPECT_EQ(StatusText(status), QLatin1String(row.text));
        EXPECT_EQ(SimpleEqualStatusToValue(status), row.rank);
        EXPECT_EQ(StateImage(status), row.stateImage);
        EXPECT_EQ(SubNodeStateImage(status), row.subNodeImage);
    }
}

TEST(ItemEqualStatus, UnknownValuesFailOrShowQuestionMark)
{
    for (int value : {0, 29, 255}) {
        const auto status = TItemEqualStatus(value);
        EXPECT_FALSE(IsKnownStatus(status));
        try {
            StatusCode(status);
            ADD_FAILURE() << "no exception for " << value;
        } catch (const EQFInternalError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unsupported TItemEqualStatus value (ord %1)").arg(value));
        }
        EXPECT_EQ(StatusText(status), QStringLiteral("?"));
        EXPECT_EQ(StateImage(status), 2);
        EXPECT_EQ(SubNodeStateImage(status), 0);
        try {
            SimpleEqualStatusToValue(status);
            ADD_FAILURE() << "no exception for " << value;
        } catch (const EQFNotImplemented &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("SimpleEqualStatusToValue doesn't deal with this enumerated value: %1").arg(value));
        }
    }
}

TEST(ItemEqualStatus, RaisingOnlyEverMakesAStatusWorse)
{
    using St = TItemEqualStatus;
    St status = St::Equal;
    RaiseStatus(status, St::CaseDiffers);
    EXPECT_EQ(status, St::CaseDiffers);
    RaiseStatus(status, St::ExtPropsDiffer);
    EXPECT_EQ(status, St::ExtPropsDiffer);
    RaiseStatus(status, St::Equivalent);
    EXPECT_EQ(status, St::ExtPropsDiffer);
    RaiseStatus(status, St::MissingFromTarget);
    EXPECT_EQ(status, St::MissingFromTarget);
    // Equal ranks keep the first.
    RaiseStatus(status, St::Different);
    EXPECT_EQ(status, St::MissingFromTarget);
    EXPECT_EQ(MoreSevereStatus(St::Equivalent, St::TypeEquivalent), St::Equivalent);
    EXPECT_EQ(MoreSevereStatus(St::Equivalent, St::SomeSubItemsDiffer), St::SomeSubItemsDiffer);
}

TEST(ItemEqualStatus, NodeTypeTexts)
{
    const std::pair<int, const char *> rows[] = {
        {1, "Full Script"}, {2, "Stored Procedures"}, {3, "Tables"}, {4, "Views"}, {5, "Triggers"},
        {6, "Defaults"}, {7, "Rules"}, {8, "UDTs"}, {9, "Functions"}, {10, "Schemas"},
        {11, "XML Schema Collections"}, {12, "Roles"}, {13, ""}, {14, ""}, {15, "Stored Procedure"},
        {16, "Table"}, {17, "View"}, {18, "Trigger"}, {19, "Default"}, {20, "Rule"}, {21, "UDT"},
        {22, "Function"}, {23, "Schema"}, {24, "XML Schema Collection"}, {25, "Role"}, {26, "Parameter"},
        {27, "Field"}, {28, "Constraint"}, {29, "Unnamed Constraint"}, {0, ""}, {30, ""},
    };
    for (const auto &[value, text] : rows)
        EXPECT_EQ(NodeTypeText(TCompareNodeType(value)), QLatin1String(text)) << value;
}
