#include "foundation/dependency_graph.h"

#include <QSet>
#include <algorithm>

namespace kestrum {

void TDependencyNodeList::MoveRootNode(TDependencyGraphNode *node, TDependencyGraphNode *newParent)
{
    auto it = std::find(m_nodes.begin(), m_nodes.end(), node);
    if (it == m_nodes.end())
        throw EQFDependencyNodeList(QStringLiteral("MoveRootNode - couldn't find node reference"));
    m_nodes.erase(it);
    newParent->Children.push_back(node);
    node->Parents.push_back(newParent);
}

TDependencyGraphNode *TDependencyGraph::Node(const QString &name) const
{
    return m_index.value(key(name), nullptr);
}

TDependencyGraphNode *TDependencyGraph::ensureNode(const QString &name, bool asRoot)
{
    const QString k = key(name);
    if (TDependencyGraphNode *node = m_index.value(k, nullptr))
        return node;
    auto node = std::make_unique<TDependencyGraphNode>(name);
    node->Sequence = int(m_nodes.size());
    TDependencyGraphNode *raw = node.get();
    m_nodes.push_back(std::move(node));
    m_index.insert(k, raw);
    if (asRoot)
        m_roots.Append(raw);
    return raw;
}

void TDependencyGraph::AddDependency(const QString &name, const QString &successor)
{
    TDependencyGraphNode *nameNode = ensureNode(name, true);
    // A name that follows itself, in whatever letter case, adds nothing: the index finds one
    // node for both spellings, and a node must never become its own parent.
    if (successor.isEmpty() || key(successor) == key(name))
        return;
    if (TDependencyGraphNode *successorNode = Node(successor)) {
        if (successorNode->Parents.empty()) {
            m_roots.MoveRootNode(successorNode, nameNode);
        } else {
            successorNode->Parents.push_back(nameNode);
            nameNode->Children.push_back(successorNode);
        }
        return;
    }
    TDependencyGraphNode *successorNode = ensureNode(successor, false);
    successorNode->Parents.push_back(nameNode);
    nameNode->Children.push_back(successorNode);
}

void TDependencyGraph::ResetCounters() const
{
    for (const auto &node : m_nodes)
        node->VisitCount = 0;
}

TDependencyOrder TDependencyGraph::Order() const
{
    TDependencyOrder order;
    std::vector<char> emitted(m_nodes.size(), 0);
    bool forcing = false;

    struct Frame
    {
        TDependencyGraphNode *node;
        size_t next;
    };
    std::vector<Frame> stack;
    auto emit = [&](TDependencyGraphNode *node) {
        emitted[size_t(node->Sequence)] = 1;
        order.Names.append(node->Name);
        if (forcing)
            order.CycleNames.append(node->Name);
    };
    auto required = [](const TDependencyGraphNode *node) { return node->Parents.empty() ? 1 : int(node->Parents.size()); };
    // Emits start, then, depth first, every node whose last parent that is emitted.
    auto place = [&](TDependencyGraphNode *start) {
        emit(start);
        stack.push_back({start, 0});
        while (!stack.empty()) {
            Frame &top = stack.back();
            if (top.next >= top.node->Children.size()) {
                stack.pop_back();
                continue;
            }
            TDependencyGraphNode *child = top.node->Children[top.next++];
            if (emitted[size_t(child->Sequence)])
                continue;
            ++child->VisitCount;
            if (child->VisitCount >= required(child)) {
                emit(child);
                stack.push_back({child, 0});
            }
        }
    };

    for (int i = 0; i < m_roots.Count(); ++i) {
        TDependencyGraphNode *root = m_roots.At(i);
        if (emitted[size_t(root->Sequence)])
            continue;
        ++root->VisitCount;
        place(root);
    }

    // What is left waits on a cycle. Place the first name (in declaration order) whose waiting
    // parents all lie on a cycle through it, set those dependencies aside, and go on.
    QSet<QPair<QString, QString>> closingSeen;
    size_t searchFrom = 0;
    while (order.Names.size() < qsizetype(m_nodes.size())) {
        TDependencyGraphNode *chosen = nullptr;
        for (size_t i = searchFrom; i < m_nodes.size() && !chosen; ++i) {
            TDependencyGraphNode *candidate = m_nodes[i].get();
            if (emitted[i])
                continue;
            // Everything reachable from the candidate through names not yet placed.
            QSet<const TDependencyGraphNode *> reached;
            std::vector<const TDependencyGraphNode *> work{candidate};
            while (!work.empty()) {
                const TDependencyGraphNode *n = work.back();
                work.pop_back();
                for (const TDependencyGraphNode *child : n->Children) {
                    if (!emitted[size_t(child->Sequence)] && !reached.contains(child)) {
                        reached.insert(child);
                        work.push_back(child);
                    }
                }
            }
            bool onItsCycle = reached.contains(candidate);
            for (const TDependencyGraphNode *parent : candidate->Parents) {
                if (!emitted[size_t(parent->Sequence)] && !reached.contains(parent)) {
                    onItsCycle = false;
                    break;
                }
            }
            if (onItsCycle)
                chosen = candidate;
        }
        if (!chosen) {
            // Cannot happen: a graph with names left over always has a cycle that waits on
            // nothing outside itself. Place the first waiting name rather than lose it.
            for (size_t i = 0; i < m_nodes.size() && !chosen; ++i)
                if (!emitted[i])
                    chosen = m_nodes[i].get();
        }
        for (const TDependencyGraphNode *parent : chosen->Parents) {
            if (emitted[size_t(parent->Sequence)])
                continue;
            const QPair<QString, QString> edgeKey(key(parent->Name), key(chosen->Name));
            if (closingSeen.contains(edgeKey))
                continue;
            closingSeen.insert(edgeKey);
            order.ClosingEdges.push_back({parent->Name, chosen->Name});
        }
        forcing = true;
        place(chosen);
        searchFrom = 0;
        while (searchFrom < m_nodes.size() && emitted[searchFrom])
            ++searchFrom;
    }
    ResetCounters();
    return order;
}

void TDependencyGraph::GetOrderedNames(QStringList &output, bool reverse) const
{
    const TDependencyOrder order = Order();
    if (!reverse) {
        output.append(order.Names);
        return;
    }
    QStringList reversed;
    reversed.reserve(order.Names.size());
    for (auto it = order.Names.crbegin(); it != order.Names.crend(); ++it)
        reversed.append(*it);
    // Exactly the reverse of the forward order, put in front of what output held.
    output = reversed + output;
}

} // namespace kestrum
