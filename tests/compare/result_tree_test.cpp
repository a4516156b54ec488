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
        EXPECT_EQ(tree.Root().Child(i)->Record()->NodeKind, TCompareNodeKind::Group);
        EXPECT_EQ(tree.Root().Child(i)->Level(), 1);
    }
    EXPECT_EQ(tree.Root().Record()->NodeKind, TCompareNodeKind::Root);
    EXPECT_EQ(tree.Root().Record()->NodeType, N::FullScript);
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
    EXPECT_EQ(table->SourceOperation(), nullptr);
    EXPECT_EQ(table->TargetOperation(), nullptr);
    EXPECT_EQ(table->Record()->Status, TItemEqualStatus::Different);
    EXPECT_EQ(table->Text, QStringLiteral("dbo.T"));
    EXPECT_EQ(tree.NodeCount(), 14 + 2);
}

// Windows and change scripts hold node pointers: growing a group past its runs, sorting it and
// removing from it must leave every other node where it was, with its parent.
TEST(ResultTree, NodesStayPutAsChildrenGrowSortAndGo)
{
    TCompareResultTree tree;
    TCompareTreeNode *tables = tree.Group(N::Tables);
    std::vector<TCompareTreeNode *> made;
    for (int i = 99; i >= 0; --i) {
        TCompareTreeNode *table = tables->AddChild(QStringLiteral("dbo.T%1").arg(i, 3, 10, QLatin1Char('0')), 39, 1);
        table->ReserveChildren(2);
        table->AddChild(QStringLiteral("a"), 25, 1);
        table->AddChild(QStringLiteral("b"), 25, 1);
        // More than reserved: a second run.
        table->AddChild(QStringLiteral("c"), 25, 1);
        made.push_back(table);
    }
    tables->SortChildrenByText();
    tables->RemoveChild(0);
    ASSERT_EQ(tables->ChildCount(), 99);
    for (int i = 0; i < 99; ++i) {
        TCompareTreeNode *table = tables->Child(i);
        EXPECT_EQ(table, made[size_t(98 - i)]);
        EXPECT_EQ(table->Text, QStringLiteral("dbo.T%1").arg(i + 1, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(table->Parent(), tables);
        ASSERT_EQ(table->ChildCount(), 3);
        EXPECT_EQ(table->Child(2)->Text, QStringLiteral("c"));
        EXPECT_EQ(table->Child(2)->Parent(), table);
        EXPECT_EQ(table->Child(2)->Level(), 3);
    }
    EXPECT_EQ(tree.NodeCount(), 14 + 99 * 4);
    EXPECT_THROW(tables->Child(99), std::out_of_range);
}

// A node keeps apart what most sub-nodes lack; what it shows must not depend on where it is kept.
TEST(ResultTree, RecordPartsKeptApartReadBackAsGiven)
{
    TScriptOperation source;
    struct Case
    {
        const char *text;
        const char *itemName;
        const char *description;
        TScriptOperation *operation;
    };
    const Case cases[] = {
        {"Id", "Id", "", nullptr},
        {"Fulltext Index", "", "", nullptr},
        {"dbo.T", "T", "Item differs.", &source},
        {"Sales.dbo.T", "dbo.T", "", &source},
        {"T", "Sales.T", "", nullptr},
        {"dbo.T", "", "", nullptr},
        {"Price", "Price", "Type differs", nullptr},
    };
    TCompareTreeNode parent;
    for (const Case &c : cases) {
        TTreeViewCompareResultData record;
        record.Status = TItemEqualStatus::TypeDiffers;
        record.ItemName = QString::fromLatin1(c.itemName);
        record.Description = QString::fromLatin1(c.description);
        record.SourceOperation = c.operation;
        TCompareTreeNode *node = parent.AddChild(QString::fromLatin1(c.text), 25, 2, record);
        EXPECT_EQ(node->Parent(), &parent);
        EXPECT_EQ(node->Record()->Status, TItemEqualStatus::TypeDiffers);
        EXPECT_EQ(node->ItemName(), record.ItemName) << c.text;
        EXPECT_EQ(node->Description(), record.Description) << c.text;
        EXPECT_EQ(node->SourceOperation(), c.operation) << c.text;
        EXPECT_EQ(node->TargetOperation(), nullptr);

        // A description written later (a change script applied) is kept as well.
        node->SetDescription(QStringLiteral("Source->Target transformation succeeded"));
        EXPECT_EQ(node->Description(), QStringLiteral("Source->Target transformation succeeded"));
        EXPECT_EQ(node->Parent(), &parent);
        EXPECT_EQ(node->ItemName(), record.ItemName) << c.text;
    }
    TCompareTreeNode bare;
    EXPECT_EQ(bare.Record(), nullptr);
    EXPECT_TRUE(bare.Description().isEmpty());
    EXPECT_EQ(bare.Parent(), nullptr);
    EXPECT_EQ(bare.ChildCount(), 0);
}
