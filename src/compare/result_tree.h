#pragma once

#include "compare/compare_result.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {

class TDBStructure;

// One node of a result tree: its text, icon, state icon and result record. The unknown and
// unsupported statements listed under their groups carry no record.
//
// A large comparison makes close to a million nodes, most of them sub-nodes (columns,
// parameters, constraints) that differ from nothing. So a node holds only its text, its icons
// and the common part of its record; its details (children, the description, an item name its
// text does not hold, the operations) are made only when it has any. Children live in
// runs of nodes their parent owns, made a run at a time, so that no node ever moves: windows
// and change scripts keep pointers to nodes.
class TCompareTreeNode
{
public:
    TCompareTreeNode() = default;
    ~TCompareTreeNode();
    TCompareTreeNode(const TCompareTreeNode &) = delete;
    TCompareTreeNode &operator=(const TCompareTreeNode &) = delete;

    // The text shown; a sub-node shares the string of the name it shows.
    QString Text;

private:
    struct Details;
    // The parent, or the details (which then hold the parent): one of them, by m_flags.
    union {
        TCompareTreeNode *m_parent = nullptr;
        Details *m_details;
    };
    TCompareNodeRecord m_record;

public:
    // Icon indexes are small (under 64): one byte each keeps the node at 40 bytes.
    qint8 ImageIndex = -1;
    qint8 StateIndex = state_image::None;

    // The record, or none.
    TCompareNodeRecord *Record() { return hasFlag(HasRecord) ? &m_record : nullptr; }
    const TCompareNodeRecord *Record() const { return hasFlag(HasRecord) ? &m_record : nullptr; }
    // Gives the node this record (the item name, description and operations included).
    void SetRecord(const TTreeViewCompareResultData &record);
    // The parts of the record kept apart; empty or none when not set. The item name is most
    // often the text itself (a sub-node) or its part after the owner (an object): then it is
    // read from the text.
    QString ItemName() const;
    const QString &Description() const;
    void SetDescription(const QString &description);
    TScriptOperation *SourceOperation() const { return hasFlag(HasDetails) ? m_details->SourceOperation : nullptr; }
    TScriptOperation *TargetOperation() const { return hasFlag(HasDetails) ? m_details->TargetOperation : nullptr; }
    void SetOperations(TScriptOperation *source, TScriptOperation *target);

    TCompareTreeNode *Parent() const { return hasFlag(HasDetails) ? m_details->Parent : m_parent; }
    int ChildCount() const;
    bool HasChildren() const { return ChildCount() != 0; }
    TCompareTreeNode *Child(int index) const;
    // 0 for the root, 1 for a group, 2 for an object, 3 for a sub-node.
    int Level() const;

    TCompareTreeNode *AddChild(const QString &text, int imageIndex, int stateIndex,
                               std::optional<TTreeViewCompareResultData> data = std::nullopt);
    // Makes room for that many more children in one run.
    void ReserveChildren(int count);
    // Removes the child and frees everything below it (its own slot goes with this node).
    void RemoveChild(int index);
    // Puts the children in alphabetical order of their texts (locale order, case ignored;
    // children with equal texts keep their order).
    void SortChildrenByText();

private:
    // Nodes made together that never move; freed with the run.
    class NodeRun
    {
    public:
        NodeRun() = default;
        explicit NodeRun(int capacity);
        NodeRun(NodeRun &&other) noexcept;
        NodeRun &operator=(NodeRun &&other) noexcept;
        ~NodeRun();
        TCompareTreeNode *Nodes() const { return m_nodes; }
        // The nodes handed out so far, and the room for more.
        int Used() const { return m_used; }
        int Room() const { return m_capacity - m_used; }
        TCompareTreeNode *TakeNext() { return m_nodes + m_used++; }

    private:
        void release();
        // Made with std::allocator, not new[]: the run knows its size, so no count is stored
        // in front of the nodes.
        TCompareTreeNode *m_nodes = nullptr;
        int m_capacity = 0;
        int m_used = 0;
    };

    // The children of a node, in runs that never move.
    class ChildNodes
    {
    public:
        int Count() const { return m_spread ? int(m_spread->Order.size()) : m_firstRun.Used(); }
        TCompareTreeNode *At(int index) const;
        // A fresh node at the end.
        TCompareTreeNode *Add();
        void Reserve(int count);
        // The child at index goes from the order; its slot stays in its run.
        TCompareTreeNode *Take(int index);
        void Reorder(const std::vector<int> &order);

    private:
        // Once the children are in more than one run, or reordered, their order is a list.
        struct Spread
        {
            std::vector<NodeRun> MoreRuns;
            std::vector<TCompareTreeNode *> Order;
        };
        NodeRun &lastRun();
        void spread();
        void newRun(int capacity);

        NodeRun m_firstRun;
        std::unique_ptr<Spread> m_spread;
    };

    struct Details
    {
        TCompareTreeNode *Parent = nullptr;
        ChildNodes Children;
        // Only an item name the text does not hold (rare).
        std::unique_ptr<QString> OtherItemName;
        QString Description;
        TScriptOperation *SourceOperation = nullptr;
        TScriptOperation *TargetOperation = nullptr;
    };

    enum Flag : quint8 { HasRecord = 1, HasDetails = 2, ItemNameIsText = 4, ItemNameAfterOwner = 8 };
    bool hasFlag(Flag flag) const { return (m_flags & flag) != 0; }
    Details &details();
    // Back to a node without record, text or children.
    void clear();

    quint8 m_flags = 0;
};

// The groups of a result tree, in the order they are created under the root.
inline constexpr TCompareNodeType kResultGroups[] = {
    TCompareNodeType::StoredProcedures, TCompareNodeType::Functions,  TCompareNodeType::Tables,
    TCompareNodeType::Views,            TCompareNodeType::Triggers,   TCompareNodeType::Defaults,
    TCompareNodeType::Rules,            TCompareNodeType::UDTs,       TCompareNodeType::Schemas,
    TCompareNodeType::XmlSchemaCollections, TCompareNodeType::Roles,  TCompareNodeType::UnsupportedGroup,
    TCompareNodeType::UnknownGroup,
};

// "STORED PROCS", "FUNCTIONS", "TABLES", ..., "UNKNOWN"; "FULL SCRIPT" for the root type.
QString GroupNodeText(TCompareNodeType groupType);
// The icon of the root and of each group.
int GroupImageIndex(TCompareNodeType groupType);

// The result of comparing two structures: a root ("FULL SCRIPT"), one group per object type
// and under them the objects with their columns, parameters, constraints and indexes. Plain
// data: the batch report walks it and the windows show a filtered view of it.
class TCompareResultTree
{
public:
    // The root and the thirteen groups, each with status Equal and state image Equal.
    TCompareResultTree();
    TCompareResultTree(const TCompareResultTree &) = delete;
    TCompareResultTree &operator=(const TCompareResultTree &) = delete;

    TCompareTreeNode &Root() { return m_root; }
    const TCompareTreeNode &Root() const { return m_root; }
    // The two structures compared. Not owned.
    TDBStructure *SourceStructure() const { return m_sourceStructure; }
    TDBStructure *TargetStructure() const { return m_targetStructure; }
    void SetStructures(TDBStructure *source, TDBStructure *target)
    {
        m_sourceStructure = source;
        m_targetStructure = target;
    }
    // Drops every reference into the structures (theirs and their operations'), so that the
    // tree stays sound once they are freed; what only reads statuses and texts (the report)
    // still works.
    void DetachFromStructures();
    // The group node of that type, or none (a group of that type does not exist, or was
    // removed).
    TCompareTreeNode *Group(TCompareNodeType groupType) const;
    // Removes the UNKNOWN and UNSUPPORTED groups when nothing is listed under them.
    void RemoveEmptyStatementGroups();

    // Every node, the root first, depth first, children in tree order. The visitor gets the
    // node and its level (0 for the root); returning false skips the node's children.
    void Walk(const std::function<bool(const TCompareTreeNode &node, int level)> &visit) const;
    // The number of nodes, root and groups included.
    int NodeCount() const;
    // The node reached by a path of node texts separated by backslashes, from a top-level
    // node down ("FULL SCRIPT\TABLES\dbo.Orders"); one leading backslash is ignored. Texts
    // match exactly; the first match is taken. None when no node matches.
    TCompareTreeNode *NodeByPath(const QString &path);

private:
    TCompareTreeNode m_root;
    TDBStructure *m_sourceStructure = nullptr;
    TDBStructure *m_targetStructure = nullptr;
};

} // namespace kestrum
