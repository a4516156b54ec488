#include "compare/result_tree.h"

#include "compare/collation_order.h"

#include <QStringList>
#include <algorithm>
#include <memory>
#include <utility>
#include <stdexcept>

namespace kestrum {

// Sub-nodes are most of a large tree: their size is what the tree costs.
static_assert(sizeof(TCompareTreeNode) <= 40, "a tree node holds its text, one pointer and eight bytes");

namespace {

const QString &emptyText()
{
    static const QString empty;
    return empty;
}

// The first run of a group that grows one object at a time; later runs double the children.
constexpr int kFirstRunCapacity = 8;

} // namespace

TCompareTreeNode::NodeRun::NodeRun(int capacity)
{
    std::allocator<TCompareTreeNode> allocator;
    m_nodes = allocator.allocate(size_t(capacity));
    std::uninitialized_default_construct_n(m_nodes, size_t(capacity));
    m_capacity = capacity;
}

TCompareTreeNode::NodeRun::NodeRun(NodeRun &&other) noexcept
    : m_nodes(std::exchange(other.m_nodes, nullptr)), m_capacity(std::exchange(other.m_capacity, 0)),
      m_used(std::exchange(other.m_used, 0))
{
}

TCompareTreeNode::NodeRun &TCompareTreeNode::NodeRun::operator=(NodeRun &&other) noexcept
{
    if (this != &other) {
        release();
        m_nodes = std::exchange(other.m_nodes, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_used = std::exchange(other.m_used, 0);
    }
    return *this;
}

TCompareTreeNode::NodeRun::~NodeRun()
{
    release();
}

void TCompareTreeNode::NodeRun::release()
{
    if (!m_nodes)
        return;
    std::destroy_n(m_nodes, size_t(m_capacity));
    std::allocator<TCompareTreeNode>().deallocate(m_nodes, size_t(m_capacity));
    m_nodes = nullptr;
    m_capacity = 0;
    m_used = 0;
}

TCompareTreeNode::NodeRun &TCompareTreeNode::ChildNodes::lastRun()
{
    if (m_spread && !m_spread->MoreRuns.empty())
        return m_spread->MoreRuns.back();
    return m_firstRun;
}

TCompareTreeNode *TCompareTreeNode::ChildNodes::At(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("result tree child index out of range");
    return m_spread ? m_spread->Order[size_t(index)] : m_firstRun.Nodes() + index;
}

void TCompareTreeNode::ChildNodes::spread()
{
    if (m_spread)
        return;
    m_spread = std::make_unique<Spread>();
    m_spread->Order.reserve(size_t(m_firstRun.Used()));
    for (int i = 0; i < m_firstRun.Used(); ++i)
        m_spread->Order.push_back(m_firstRun.Nodes() + i);
}

void TCompareTreeNode::ChildNodes::newRun(int capacity)
{
    if (!m_firstRun.Nodes() && !m_spread) {
        m_firstRun = NodeRun(capacity);
    } else {
        spread();
        m_spread->MoreRuns.emplace_back(capacity);
    }
}

TCompareTreeNode *TCompareTreeNode::ChildNodes::Add()
{
    if (lastRun().Room() == 0)
        newRun(std::max(kFirstRunCapacity, Count()));
    TCompareTreeNode *node = lastRun().TakeNext();
    if (m_spread)
        m_spread->Order.push_back(node);
    return node;
}

void TCompareTreeNode::ChildNodes::Reserve(int count)
{
    if (count <= lastRun().Room())
        return;
    const int before = Count();
    newRun(count);
    if (m_spread)
        m_spread->Order.reserve(size_t(before + count));
}

TCompareTreeNode *TCompareTreeNode::ChildNodes::Take(int index)
{
    TCompareTreeNode *node = At(index);
    spread();
    m_spread->Order.erase(m_spread->Order.begin() + index);
    return node;
}

void TCompareTreeNode::ChildNodes::Reorder(const std::vector<int> &order)
{
    spread();
    std::vector<TCompareTreeNode *> reordered;
    reordered.reserve(order.size());
    for (int index : order)
        reordered.push_back(m_spread->Order[size_t(index)]);
    m_spread->Order = std::move(reordered);
}

TCompareTreeNode::~TCompareTreeNode()
{
    if (hasFlag(HasDetails))
        delete m_details;
}

TCompareTreeNode::Details &TCompareTreeNode::details()
{
    if (!hasFlag(HasDetails)) {
        auto *details = new Details;
        details->Parent = m_parent;
        m_details = details;
        m_flags |= HasDetails;
    }
    return *m_details;
}

void TCompareTreeNode::clear()
{
    TCompareTreeNode *parent = Parent();
    if (hasFlag(HasDetails))
        delete m_details;
    m_parent = parent;
    m_flags = 0;
    m_record = {};
    Text = QString();
}

void TCompareTreeNode::SetRecord(const TTreeViewCompareResultData &record)
{
    m_record = record;
    m_flags |= HasRecord;
    m_flags &= quint8(~(ItemNameIsText | ItemNameAfterOwner));
    if (hasFlag(HasDetails))
        m_details->OtherItemName.reset();
    // What the text holds is read from it: the name of a sub-node, the object's name after its owner.
    if (!record.ItemName.isEmpty()) {
        if (record.ItemName == Text)
            m_flags |= ItemNameIsText;
        else if (QStringView(Text).sliced(Text.indexOf(QLatin1Char('.')) + 1) == record.ItemName)
            m_flags |= ItemNameAfterOwner;
        else
            details().OtherItemName = std::make_unique<QString>(record.ItemName);
    }
    if (hasFlag(HasDetails) || !record.Description.isEmpty())
        details().Description = record.Description;
    if (hasFlag(HasDetails) || record.SourceOperation || record.TargetOperation)
        SetOperations(record.SourceOperation, record.TargetOperation);
}

QString TCompareTreeNode::ItemName() const
{
    if (hasFlag(ItemNameIsText))
        return Text;
    if (hasFlag(ItemNameAfterOwner))
        return Text.sliced(Text.indexOf(QLatin1Char('.')) + 1);
    return hasFlag(HasDetails) && m_details->OtherItemName ? *m_details->OtherItemName : QString();
}

const QString &TCompareTreeNode::Description() const
{
    return hasFlag(HasDetails) ? m_details->Description : emptyText();
}

void TCompareTreeNode::SetDescription(const QString &description)
{
    if (hasFlag(HasDetails) || !description.isEmpty())
        details().Description = description;
}

void TCompareTreeNode::SetOperations(TScriptOperation *source, TScriptOperation *target)
{
    if (!hasFlag(HasDetails) && !source && !target)
        return;
    Details &own = details();
    own.SourceOperation = source;
    own.TargetOperation = target;
}

int TCompareTreeNode::ChildCount() const
{
    return hasFlag(HasDetails) ? m_details->Children.Count() : 0;
}

TCompareTreeNode *TCompareTreeNode::Child(int index) const
{
    if (!hasFlag(HasDetails))
        throw std::out_of_range("result tree child index out of range");
    return m_details->Children.At(index);
}

int TCompareTreeNode::Level() const
{
    int level = 0;
    for (const TCompareTreeNode *node = Parent(); node; node = node->Parent())
        ++level;
    return level;
}

TCompareTreeNode *TCompareTreeNode::AddChild(const QString &text, int imageIndex, int stateIndex,
                                             std::optional<TTreeViewCompareResultData> data)
{
    TCompareTreeNode *child = details().Children.Add();
    child->m_parent = this;
    child->Text = text;
    child->ImageIndex = qint8(imageIndex);
    child->StateIndex = qint8(stateIndex);
    if (data)
        child->SetRecord(*data);
    return child;
}

void TCompareTreeNode::ReserveChildren(int count)
{
    if (count > 0)
        details().Children.Reserve(count);
}

void TCompareTreeNode::RemoveChild(int index)
{
    if (!hasFlag(HasDetails))
        throw std::out_of_range("result tree child index out of range");
    m_details->Children.Take(index)->clear();
}

void TCompareTreeNode::SortChildrenByText()
{
    const int count = ChildCount();
    if (count == 0)
        return;
    std::vector<QString> texts;
    texts.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        texts.push_back(Child(i)->Text);
    m_details->Children.Reorder(CollationOrder(texts));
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
    m_root.ImageIndex = qint8(GroupImageIndex(TCompareNodeType::FullScript));
    m_root.StateIndex = state_image::Equal;
    m_root.SetRecord(groupRecord(TCompareNodeKind::Root, TCompareNodeType::FullScript));
    for (TCompareNodeType type : kResultGroups)
        m_root.AddChild(GroupNodeText(type), GroupImageIndex(type), state_image::Equal,
                        groupRecord(TCompareNodeKind::Group, type));
}

TCompareTreeNode *TCompareResultTree::Group(TCompareNodeType groupType) const
{
    for (int i = 0; i < m_root.ChildCount(); ++i) {
        TCompareTreeNode *group = m_root.Child(i);
        if (group->Record() && group->Record()->NodeType == groupType)
            return group;
    }
    return nullptr;
}

void TCompareResultTree::RemoveEmptyStatementGroups()
{
    for (int i = m_root.ChildCount() - 1; i >= 0; --i) {
        const TCompareTreeNode *group = m_root.Child(i);
        const TCompareNodeRecord *record = group->Record();
        if (!group->HasChildren() && record
            && (record->NodeType == TCompareNodeType::UnknownGroup
                || record->NodeType == TCompareNodeType::UnsupportedGroup))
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
    node.SetOperations(nullptr, nullptr);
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
