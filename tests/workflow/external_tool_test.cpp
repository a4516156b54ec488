#include "workflow/external_tool.h"
#include "workflow/node_status.h"
#include "compare/result_tree.h"
#include "foundation/exceptions.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(ExternalTool, ArgumentsAreSplitBeforePlaceholdersAreFilledIn)
{
    struct Case
    {
        const char *format;
        QStringList expected;
    } cases[] = {
        {"[file1] [file2]", {"/tmp/a b.sql", "/tmp/x\";rm -rf ~;\".sql"}},
        {"\"[file1]\" --title \"[caption1]\"", {"/tmp/a b.sql", "--title", "Source: dbo.[O'Neil \"x\"]"}},
        {"-L[caption2] \"two words\" \"\"\"quoted\"\"\"", {"-LTarget: t", "two words", "\"quoted\""}},
        {"[FILE1]", {"/tmp/a b.sql"}},
        {"", {}},
    };
    const TToolPlaceholders values{{"[file1]", "/tmp/a b.sql"},
                                   {"[file2]", "/tmp/x\";rm -rf ~;\".sql"},
                                   {"[caption1]", "Source: dbo.[O'Neil \"x\"]"},
                                   {"[caption2]", "Target: t"}};
    for (const Case &c : cases)
        EXPECT_EQ(ToolArguments(QLatin1String(c.format), values), c.expected) << c.format;
    // A value that holds a placeholder is not filled in again.
    EXPECT_EQ(ToolArguments("[file1]", {{"[file1]", "[file2]"}, {"[file2]", "boom"}}), QStringList{"[file2]"});
    EXPECT_FALSE(StartExternalTool(QStringLiteral("/no/such/program"), {}).isEmpty());
}

TEST(NodeStatus, AppliedMarksDescendantsAndSettledAncestors)
{
    TCompareResultTree tree;
    TCompareTreeNode *tables = tree.Group(TCompareNodeType::Tables);
    auto record = [](TItemEqualStatus status, TCompareNodeKind kind) {
        auto data = std::make_shared<TTreeViewCompareResultData>();
        data->Status = status;
        data->NodeKind = kind;
        return data;
    };
    tables->Data->Status = TItemEqualStatus::Different;
    TCompareTreeNode *a = tables->AddChild("dbo.A", 1, 2, record(TItemEqualStatus::Different, TCompareNodeKind::Object));
    TCompareTreeNode *column = a->AddChild("c", 25, 2, record(TItemEqualStatus::TypeDiffers, TCompareNodeKind::SubNode));
    TCompareTreeNode *b = tables->AddChild("dbo.B", 1, 2, record(TItemEqualStatus::MissingFromTarget, TCompareNodeKind::Object));
    MarkTransformedNode(*a, TItemEqualStatus::Applied);
    EXPECT_EQ(a->Data->Status, TItemEqualStatus::Applied);
    EXPECT_EQ(a->Data->Description, QStringLiteral("Source->Target transformation succeeded"));
    EXPECT_EQ(column->Data->Status, TItemEqualStatus::Applied);
    EXPECT_EQ(column->StateIndex, state_image::Applied);
    EXPECT_EQ(tables->Data->Status, TItemEqualStatus::Different) << "dbo.B is still open";
    MarkTransformedNode(*b, TItemEqualStatus::AppliedWithDoubt);
    EXPECT_EQ(b->StateIndex, state_image::AppliedWithDoubt);
    EXPECT_EQ(tables->Data->Status, TItemEqualStatus::AppliedWithDoubt);
    EXPECT_THROW(MarkTransformedNode(*a, TItemEqualStatus::Equal), EQFInternalError);
}

} // namespace
} // namespace kestrum
