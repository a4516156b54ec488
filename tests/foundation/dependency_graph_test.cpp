/*
 * Checks the order that TDependencyGraph gives to names, where AddDependency(first, second) asks
 * for the first name to come before the second. GetOrderedNames writes the names into the caller's
 * list, forward or reversed, while Order also tells which names a cycle affects. When a cycle
 * rules out a full order, every name is still placed, and the edge that had to be given up is
 * listed in ClosingEdges.
 */
#include "foundation/dependency_graph.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

QStringList ordered(const TDependencyGraph &graph, bool reverse = false)
{
    QStringList names;
    graph.GetOrderedNames(names, reverse);
    return names;
}

} // namespace

TEST(DependencyGraph, ChainAndLoneNameForwardAndReverse)
{
    TDependencyGraph graph;
    graph.AddDependency("A", "B");
    graph.AddDependency("B", "C");
    // With a single argument the name is registered without any edge, so it still appears in the
    // order.
    graph.AddDependency("D");
    EXPECT_EQ(ordered(graph), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(ordered(graph, true), (QStringList{"D", "C", "B", "A"}));
    // Reverse puts the names in front of what the list held.
    QStringList names{"x"};
    graph.GetOrderedNames(names, true);
    EXPECT_EQ(names, (QStringList{"D", "C", "B", "A", "x"}));
}

// The repeated edge must neither list C twice nor be mistaken for a cycle, which is why
// ClosingEdges has to stay empty.
TEST(DependencyGraph, TwoParentsAndRepeatedDependency)
{
    TDependencyGraph graph;
    graph.AddDependency("A", "C");
    graph.AddDependency("B", "C");
    graph.AddDependency("B", "C");
    EXPECT_EQ(ordered(graph), (QStringList{"A", "B", "C"}));
    // Ordering again gives the same result.
    EXPECT_EQ(ordered(graph), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(graph.Order().ClosingEdges.empty());
}

// Names that differ only in case are one node, and the spelling seen first is the one given back.
// An edge from a name to itself is dropped, since it could never be satisfied.
TEST(DependencyGraph, SelfDependencyInAnyCaseAddsOnlyTheName)
{
    TDependencyGraph graph;
    graph.AddDependency("dbo.Emp", "dbo.Emp");
    graph.AddDependency("dbo.Emp", "DBO.EMP");
    graph.AddDependency("dbo.Dept", "dbo.emp");
    EXPECT_EQ(ordered(graph), (QStringList{"dbo.Dept", "dbo.Emp"}));
    EXPECT_EQ(graph.Count(), 2);
}

// The owner is part of the name, so two tables both called Orders stay separate nodes and can
// depend on each other.
TEST(DependencyGraph, OwnersKeepNamesApart)
{
    TDependencyGraph graph;
    graph.AddDependency("sales.Orders", "dbo.Orders");
    EXPECT_EQ(graph.Count(), 2);
    EXPECT_EQ(ordered(graph), (QStringList{"sales.Orders", "dbo.Orders"}));
}

TEST(DependencyGraph, TwoNodeCycleIsOrderedWithOneClosingEdge)
{
    TDependencyGraph graph;
    graph.AddDependency("Z");
    graph.AddDependency("A", "B");
    graph.AddDependency("B", "A");
    const TDependencyOrder order = graph.Order();
    EXPECT_EQ(order.Names, (QStringList{"Z", "A", "B"}));
    EXPECT_EQ(order.CycleNames, (QStringList{"A", "B"}));
    ASSERT_EQ(order.ClosingEdges.size(), 1u);
    // A is placed first, which keeps the edge from A to B and gives up the one from B back to A.
    // Name is the end that should have come first, Successor the one that was placed too early.
    EXPECT_EQ(order.ClosingEdges[0].Name, "B");
    EXPECT_EQ(order.ClosingEdges[0].Successor, "A");
}

TEST(DependencyGraph, ThreeNodeCycleWithDependentAndUpstreamNames)
{
    TDependencyGraph graph;
    // T2 follows T1, T3 follows T2, T1 follows T3; D follows T2 (reachable only through the
    // cycle); U comes before T1.
    graph.AddDependency("T1", "T2");
    graph.AddDependency("T2", "T3");
    graph.AddDependency("T3", "T1");
    graph.AddDependency("T2", "D");
    graph.AddDependency("U", "T1");
    const TDependencyOrder order = graph.Order();
    ASSERT_EQ(order.Names.size(), 5);
    EXPECT_EQ(order.Names.first(), "U");
    // Every name is placed after what it follows, except along the closing edge.
    auto pos = [&](const char *n) { return order.Names.indexOf(QString::fromLatin1(n)); };
    EXPECT_LT(pos("T2"), pos("T3"));
    EXPECT_LT(pos("T2"), pos("D"));
    ASSERT_EQ(order.ClosingEdges.size(), 1u);
    EXPECT_EQ(order.ClosingEdges[0].Name, "T3");
    EXPECT_EQ(order.ClosingEdges[0].Successor, "T1");
    // D lies on no cycle itself but waits for T2, which does, so CycleNames also covers names held
    // up behind a cycle.
    EXPECT_TRUE(order.CycleNames.contains("D"));
}

TEST(DependencyGraph, NameReachableOnlyThroughCycleIsNotChosenFirst)
{
    TDependencyGraph graph;
    // D is declared first but waits on the cycle A <-> B: the cycle is broken, not D's edge.
    graph.AddDependency("D");
    graph.AddDependency("A", "D");
    graph.AddDependency("A", "B");
    graph.AddDependency("B", "A");
    const TDependencyOrder order = graph.Order();
    // Giving up the edge from B to A lets A go first, and that frees both D and B. Starting with D
    // would have broken the edge from A to D, which is not part of the cycle.
    EXPECT_EQ(order.Names, (QStringList{"A", "D", "B"}));
    ASSERT_EQ(order.ClosingEdges.size(), 1u);
    EXPECT_EQ(order.ClosingEdges[0].Name, "B");
}

// Neither node was added to the list, so the move has nothing to work on and must throw instead of
// changing the list.
TEST(DependencyGraph, MoveRootNodeOfUnknownNodeRaises)
{
    TDependencyNodeList roots;
    TDependencyGraphNode a("a"), b("b");
    EXPECT_THROW(roots.MoveRootNode(&a, &b), EQFDependencyNodeList);
}
