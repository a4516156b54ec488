#include "compare/result_tree.h"

#include "compare/collation_order.h"

#include <QStringList>

namespace kestrum {

int TCompareTreeNode::Level() const
{
    int level = 0;
    for (const TCompareTreeNode *node = m_parent; node; node = node->m_parent)
        ++level;
    return level;
}

TCompareTreeNode *TCompareTreeNode::AddChild(const QString &text, int imageIndex, int stateIndex,
                                             std::optional<TTreeViewCompareResultData> data)
{
    auto child = std::make_unique<TCompareTreeNode>();
    child->Text = text;
    child->ImageIndex = imageIndex;
    child->StateIndex = stateIndex;
    child->Data = std::move(data);
    child->m_parent = this;
    if (!m_children)
        m_children = std::make_unique<Children>();
    m_children->push_back(std::move(child));
    return m_children->back().get();
}

void TCompareTreeNode::ReserveChildren(int count)
{
    if (count <= 0)
        return;
    if (!m_children)
        m_children = std::make_unique<Children>();
    m_children->reserve(m_children->size() + size_t(count));
}

void TCompareTreeNode::RemoveChild(int index)
{
    m_children->erase(m_children->begin() + index);
}

void TCompareTreeNode::SortChildrenByText()
{
    if (!m_children)
        return;
    std::vector<QString> texts;
    texts.reserve(m_children->size());
    for (const auto &child : *m_children)
        texts.push_back(child->Text);
    Children sorted;
    sorted.reserve(m_children->size());
    for (int index : CollationOrder(texts))
        sorted.push_back(std::move((*m_children)[size_t(index)]));
    *m_children = std::move(sorted);
}

QString GroupNodeText(TCompareNodeType groupType)
{
    using T = TCompareNodeType;
    switch (groupType) {
    case T::FullScript: return QStringLiteral("FULL SCRIPT");
    case T::StoredProcedures: return QStringLiteral("STORED PROCS");
    case T::Functions: return QStringLiteral("FUNCTIONS");
    case T::Tables: return QStringLiteral("TABLES");
    case T::Views: return QStringLiteral("VIEWS");
    case T::Triggers: return QStringLiteral("TRIGGERS");
    case T::Defaults: return QStringLiteral("DEFAULTS");
    case T::Rules: return QStringLiteral("RULES");
    case T::UDTs: return QStringLiteral("UDTS");
    case T::Schemas: return QStringLiteral("SCHEMAS");
    case T::XmlSchemaCollections: return QStringLiteral("XML SCHEMA COLLS");
    case T::Roles: return QStringLiteral("ROLES");
    case T::UnsupportedGroup: return QStringLiteral("UNSUPPORTED");
    case T::UnknownGroup: return QStringLiteral("UNKNOWN");
    default: return QString();
    }
}

int GroupImageIndex(TCompareNodeType groupType)
{
    using T = TCompareNodeType;
    switch (groupType) {
    case T::FullScript: return 0;
    case T::StoredProcedures: return 14;
    case T::Functions: return 15;
    case T::Tables: return 12;
    case T::Views: return 13;
    case T::Triggers: return 16;
    case T::Defaults: return 17;
    case T::Rules: return 18;
    case T::UDTs: return 19;
    case T::Schemas: return 20;
    case T::XmlSchemaCollections: return 21;
    case T::Roles: return 22;
    case T::UnsupportedGroup: return 24;
    case T::UnknownGroup: return 23;
    default: return -1;
    }
}

namespace {

TTreeViewCompareResultData groupRecord(TCompareNodeKind kind, TCompareNodeType type)
{
    TTreeViewCompareResultData record;
    record.NodeKind = kind;
    record.NodeType = type;
    record.Status = TItemEqualStatus::Equal;
    return record;
}

} // namespace

TCompareResultTree::TCompareResultTree()
{
    m_root.Text = GroupNodeText(TCompareNodeType::FullScript);
    m_root.ImageIndex = GroupImageIndex(TCompareNodeType::FullScript);
    m_root.StateIndex = state_image::Equal;
    m_root.Data = groupRecord(TCompareNodeKind::Root, TCompareNodeType::FullScript);
    for (TCompareNodeType type : kResultGroups)
        m_root.AddChild(GroupNodeText(type), GroupImageIndex(type), state_image::Equal,
                        groupRecord(TCompareNodeKind::Group, type));
}

TCompareTreeNode *TCompareResultTree::Group(TCompareNodeType groupType) const
{
    for (int i = 0; i < m_root.ChildCount(); ++i) {
        TCompareTreeNode *group = m_root.Child(i);
        if (group->Data && group->Data->NodeType == groupType)
            return group;
    }
    return nullptr;
}

void TCompareResultTree::RemoveEmptyStatementGroups()
{
    for (int i = m_root.ChildCount() - 1; i >= 0; --i) {
        const TCompareTreeNode *group = m_root.Child(i);
        if (!group->HasChildren() && group->Data
            && (group->Data->NodeType == TCompareNodeType::UnknownGroup
                || group->Data->NodeType == TCompareNodeType::UnsupportedGroup))
            m_root.RemoveChild(i);
    }
}

namespace {

void walk(const TCompareTreeNode &node, int level,
          const std::function<bool(const TCompareTreeNode &node, int level)> &visit)
{
    if (!visit(node, level))
        return;
    for (int i = 0; i < node.ChildCount(); ++i)
        walk(*node.Child(i), level + 1, visit);
}

} // namespace

void TCompareResultTree::Walk(const std::function<bool(const TCompareTreeNode &node, int level)> &visit) const
{
    walk(m_root, 0, visit);
}

namespace {

void detach(TCompareTreeNode &node)
{
    if (TTreeViewCompareResultData *record = node.Record()) {
        record->SourceOperation = nullptr;
        record->TargetOperation = nullptr;
    }
    for (int i = 0; i < node.ChildCount(); ++i)
        detach(*node.Child(i));
}

} // namespace

void TCompareResultTree::DetachFromStructures()
{
    m_sourceStructure = nullptr;
    m_targetStructure = nullptr;
    detach(m_root);
}

int TCompareResultTree::NodeCount() const
{
    int count = 0;
    Walk([&count](const TCompareTreeNode &, int) {
        ++count;
        return true;
    });
    return count;
}

TCompareTreeNode *TCompareResultTree::NodeByPath(const QString &path)
{
    QString rest = path;
    if (rest.startsWith(QLatin1Char('\\')))
        rest.remove(0, 1);
    const QStringList parts = rest.split(QLatin1Char('\\'));
    if (parts.isEmpty() || parts.first() != m_root.Text)
        return nullptr;
    TCompareTreeNode *node = &m_root;
    for (qsizetype p = 1; p < parts.size(); ++p) {
        TCompareTreeNode *found = nullptr;
        for (int i = 0; i < node->ChildCount() && !found; ++i)
            if (node->Child(i)->Text == parts[p])
                found = node->Child(i);
        if (!found)
            return nullptr;
        node = found;
    }
    return node;
}

} // namespace kestrum
