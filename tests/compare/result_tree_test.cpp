#include "compare/result_tree.h"
#include "compare_support.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;
using N = TCompareNodeType;

TEST(ResultTree, StartsWithTheRootAndTheGroupsInOrder)
{
    TCompareResultTree tree;
    EXPECT_EQ(treeLines(tree), (QStringList{
                                   "[1] =  FULL SCRIPT",
                                   "  [1] =  STORED PROCS",
                                   "  [1] =  FUNCTIONS",
                                   "  [1] =  TABLES",
                                   "  [1] =  VIEWS",
                                   "  [1] =  TRIGGERS",
                                   "  [1] =  DEFAULTS",
                                   "  [1] =  RULES",
                                   "  [1] =  UDTS",
                                   "  [1] =  SCHEMAS",
                                   "  [1] =  XML SCHEMA COLLS",
                                   "  [1] =  ROLES",
                                   "  [1] =  UNSUPPORTED",
                                   "  [1] =  UNKNOWN",
                               }));
    const int icons[] = {14, 15, 12, 13, 16, 17, 18, 19, 20, 21, 22, 24, 23};
    for (int i = 0; i < tree.Root().ChildCount(); ++i) {
        EXPECT_EQ(tree.Root().Child(i)->ImageIndex, icons[i]) << i;
        EXPECT_EQ(tree.Root().Child(i)->Data->NodeKind, TCompareNodeKind::Group);
        EXPECT_EQ(tree.Root().Child(i)->Level(), 1);
    }
    EXPECT_EQ(tree.Root().Data->NodeKind, TCompareNodeKind::Root);
    EXPECT_EQ(tree.Root().Data->NodeType, N::FullScript);
    EXPECT_EQ(tree.Root().ImageIndex, 0);
    EXPECT_EQ(tree.NodeCount(), 14);
}

TEST(ResultTree, WalkSortAndPaths)
{
    TCompareResultTree tree;
    TCompareTreeNode *tables = tree.Group(N::Tables);
    tables->AddChild(QStringLiteral("dbo.orders"), 39, 1);
    TCompareTreeNode *items = tables->AddChild(QStringLiteral("dbo.Items"), 39, 2);
    tables->AddChild(QStringLiteral("dbo.Orders"), 39, 4);
    tables->AddChild(QStringLiteral("dbo.Accounts"), 39, 1);
    items->AddChild(QStringLiteral("Id"), 25, 1);
    tables->SortChildrenByText();
    // Alphabetical without regard to case; equal texts keep their order.
    QStringList order;
    for (int i = 0; i < tables->ChildCount(); ++i)
        order << tables->Child(i)->Text;
    EXPECT_EQ(order, (QStringList{"dbo.Accounts", "dbo.Items", "dbo.orders", "dbo.Orders"}));

    EXPECT_EQ(tree.NodeByPath(QStringLiteral("\\FULL SCRIPT\\TABLES\\dbo.Items\\Id")), items->Child(0));
    EXPECT_EQ(tree.NodeByPath(QStringLiteral("FULL SCRIPT")), &tree.Root());
    EXPECT_EQ(tree.NodeByPath(QStringLiteral("FULL SCRIPT\\TABLES\\dbo.items")), nullptr);
    EXPECT_EQ(tree.NodeByPath(QStringLiteral("FULL SCRIPT\\TABLES\\dbo.Orders"))->StateIndex, 4);
    EXPECT_EQ(items->Child(0)->Level(), 3);

    // The visitor can skip what lies below a node.
    QStringList visited;
    tree.Walk([&visited](const TCompareTreeNode &node, int level) {
        if (level == 2)
            visited << node.Text;
        return level < 2;
    });
    EXPECT_EQ(visited.size(), 4);
    EXPECT_EQ(tree.NodeCount(), 14 + 5);

    // Only empty groups of unmodelled statements go.
    tree.Group(N::UnknownGroup)->AddChild(QStringLiteral("SOURCE: x"), 27, 0);
    tree.RemoveEmptyStatementGroups();
    EXPECT_NE(tree.Group(N::UnknownGroup), nullptr);
    EXPECT_EQ(tree.Group(N::UnsupportedGroup), nullptr);
    EXPECT_NE(tree.Group(N::Schemas), nullptr);
}

TEST(ResultTree, DetachedFromItsStructuresKeepsStatusesAndTexts)
{
    TCompareResultTree tree;
    TScriptOperation source, target;
    TTreeViewCompareResultData record;
    record.NodeKind = TCompareNodeKind::Object;
    record.Status = TItemEqualStatus::Different;
    record.SourceOperation = &source;
    record.TargetOperation = &target;
    TCompareTreeNode *table = tree.Group(N::Tables)->AddChild(QStringLiteral("dbo.T"), 39, 2, record);
    table->AddChild(QStringLiteral("Id"), 25, 1, TTreeViewCompareResultData{});
    TDBStructure sourceStructure, targetStructure;
    tree.SetStructures(&sourceStructure, &targetStructure);

    tree.DetachFromStructures();
    EXPECT_EQ(tree.SourceStructure(), nullptr);
    EXPECT_EQ(tree.TargetStructure(), nullptr);
    EXPECT_EQ(table->Data->SourceOperation, nullptr);
    EXPECT_EQ(table->Data->TargetOperation, nullptr);
    EXPECT_EQ(table->Data->Status, TItemEqualStatus::Different);
    EXPECT_EQ(table->Text, QStringLiteral("dbo.T"));
    EXPECT_EQ(tree.NodeCount(), 14 + 2);
}
