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
class TCompareTreeNode
{
public:
    TCompareTreeNode() = default;
    TCompareTreeNode(const TCompareTreeNode &) = delete;
    TCompareTreeNode &operator=(const TCompareTreeNode &) = delete;

    QString Text;
    int ImageIndex = -1;
    int StateIndex = state_image::None;
    // Held in the node itself (a large tree has close to a million); may be absent.
    std::optional<TTreeViewCompareResultData> Data;

    // The record, or none.
    TTreeViewCompareResultData *Record() { return Data ? &*Data : nullptr; }
    const TTreeViewCompareResultData *Record() const { return Data ? &*Data : nullptr; }

    TCompareTreeNode *Parent() const { return m_parent; }
    int ChildCount() const { return m_children ? int(m_children->size()) : 0; }
    bool HasChildren() const { return m_children && !m_children->empty(); }
    TCompareTreeNode *Child(int index) const { return m_children->at(size_t(index)).get(); }
    // 0 for the root, 1 for a group, 2 for an object, 3 for a sub-node.
    int Level() const;

    TCompareTreeNode *AddChild(const QString &text, int imageIndex, int stateIndex,
                               std::optional<TTreeViewCompareResultData> data = std::nullopt);
    // Makes room for that many more children.
    void ReserveChildren(int count);
    // Removes (and frees) the child and everything below it.
    void RemoveChild(int index);
    // Puts the children in alphabetical order of their texts (locale order, case ignored;
    // children with equal texts keep their order).
    void SortChildrenByText();

private:
    using Children = std::vector<std::unique_ptr<TCompareTreeNode>>;

    TCompareTreeNode *m_parent = nullptr;
    // Made with the first child: most nodes (columns, parameters, constraints) are leaves.
    std::unique_ptr<Children> m_children;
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
