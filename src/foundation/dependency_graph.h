#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "foundation/exceptions.h"

namespace kestrum {

// Raised by the root list when asked to move a node it does not hold.
KESTRUM_DECLARE_EXCEPTION(EQFDependencyNodeList, EQFException)

// One name of a dependency graph.
class TDependencyGraphNode
{
public:
    explicit TDependencyGraphNode(const QString &name) : Name(name) {}

    QString Name;
    // Nodes that must come before this one; a dependency declared twice is listed twice.
    std::vector<TDependencyGraphNode *> Parents;
    // Nodes that must come after this one.
    std::vector<TDependencyGraphNode *> Children;
    // Parents emitted so far in the current ordering run; 0 outside a run.
    int VisitCount = 0;
    // Position in the order of first declaration.
    int Sequence = 0;
};

// The nodes without parent, in the order in which they became roots. Holds references only.
class TDependencyNodeList
{
public:
    void Append(TDependencyGraphNode *node) { m_nodes.push_back(node); }
    // Removes node from the roots and links it under newParent. Raises EQFDependencyNodeList
    // "MoveRootNode - couldn't find node reference" when node is not a root.
    void MoveRootNode(TDependencyGraphNode *node, TDependencyGraphNode *newParent);
    int Count() const { return int(m_nodes.size()); }
    TDependencyGraphNode *At(int index) const { return m_nodes.at(size_t(index)); }

private:
    std::vector<TDependencyGraphNode *> m_nodes;
};

// A dependency that had to be set aside to order a cycle: Successor was emitted before Name.
// The change-script generator creates what such a dependency stands for (a foreign key that
// closes a cycle of tables) after both objects, and drops it before them.
struct TDependencyEdge
{
    QString Name;
    QString Successor;
};

// The result of ordering a graph.
struct TDependencyOrder
{
    // Every name of the graph, each once: names come after the names they follow, except
    // where a cycle forced a dependency aside (ClosingEdges).
    QStringList Names;
    // The names that could be placed only by setting a dependency aside: the members of
    // cycles and every name reachable only through one. In order of Names.
    QStringList CycleNames;
    // The dependencies set aside, each once.
    std::vector<TDependencyEdge> ClosingEdges;
};

// Orders names so that every name comes after the names it was declared to follow.
//
// Names are matched without regard to case: callers that order objects pass owner-qualified
// names ("dbo.Orders", "sales.Orders"), so that objects of the same name under two owners are
// two nodes. A dependency of a name on itself (in any letter case) adds only the name.
//
// Nothing is lost to cycles: what can be ordered is ordered first (each name right after the
// last of the names it follows, depth first, roots in the order they were declared); then,
// while names remain, the first remaining name (in declaration order) that is on a cycle and
// waits for nothing outside its cycle is placed, its dependencies on the names still waiting
// are recorded as closing edges, and ordering goes on from it.
class TDependencyGraph
{
public:
    TDependencyGraph() = default;
    TDependencyGraph(const TDependencyGraph &) = delete;
    TDependencyGraph &operator=(const TDependencyGraph &) = delete;

    // Records that successor must come after name. An empty successor only makes sure that
    // name is in the graph.
    void AddDependency(const QString &name, const QString &successor = QString());

    // Appends every name in dependency order (or exactly the reverse of it) to output, which is
    // not cleared first. Cycle members are included (see the class comment).
    void GetOrderedNames(QStringList &output, bool reverse) const;
    // The order with what it took to reach it.
    TDependencyOrder Order() const;

    int Count() const { return int(m_nodes.size()); }
    bool Contains(const QString &name) const { return m_index.contains(key(name)); }
    // The node of that name (case ignored), or none.
    TDependencyGraphNode *Node(const QString &name) const;
    const TDependencyNodeList &Roots() const { return m_roots; }
    // Sets every node's VisitCount back to 0.
    void ResetCounters() const;

private:
    static QString key(const QString &name) { return name.toCaseFolded(); }
    TDependencyGraphNode *ensureNode(const QString &name, bool asRoot);

    std::vector<std::unique_ptr<TDependencyGraphNode>> m_nodes;
    QHash<QString, TDependencyGraphNode *> m_index;
    TDependencyNodeList m_roots;
};

} // namespace kestrum
