#include "gui/result_tree_model.h"

#include "compare/result_tree.h"
#include "gui/result_icons.h"

#include <QBrush>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>

namespace kestrum {

namespace {

using St = TItemEqualStatus;

// The state mark and the kind icon side by side, as one decoration.
class PairIconEngine : public QIconEngine
{
public:
    PairIconEngine(QIcon state, QIcon kind) : m_state(std::move(state)), m_kind(std::move(kind)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State st) override
    {
        const int side = qMin(rect.height(), rect.width() / 2);
        const QRect left(rect.left(), rect.top() + (rect.height() - side) / 2, side, side);
        const QRect right(rect.left() + rect.width() - side, left.top(), side, side);
        if (!m_state.isNull())
            m_state.paint(painter, left, Qt::AlignCenter, mode, st);
        m_kind.paint(painter, right, Qt::AlignCenter, mode, st);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        pixmap.setDevicePixelRatio(scale);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    QIconEngine *clone() const override { return new PairIconEngine(m_state, m_kind); }

private:
    QIcon m_state;
    QIcon m_kind;
};

QIcon pairIcon(int state, int kind, int iconSet)
{
    static QHash<qint64, QIcon> cache;
    const qint64 key = (qint64(state) << 32) | (qint64(kind + 1) << 4) | iconSet;
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.insert(key, QIcon(new PairIconEngine(StateIcon(state, iconSet), NodeKindIcon(kind))));
    return found.value();
}

} // namespace

struct ResultTreeModel::Visible
{
    const TCompareTreeNode *Node = nullptr;
    Visible *Parent = nullptr;
    int Row = 0;
    std::vector<Visible *> Children;
};

ResultTreeModel::ResultTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

ResultTreeModel::~ResultTreeModel() = default;

void ResultTreeModel::SetTree(TCompareResultTree *tree)
{
    m_tree = tree;
    rebuild();
}

void ResultTreeModel::SetOnlyDifferent(bool on)
{
    if (m_onlyDifferent == on)
        return;
    m_onlyDifferent = on;
    rebuild();
}

void ResultTreeModel::SetNameFilter(const QString &text)
{
    if (m_filter == text)
        return;
    m_filter = text;
    rebuild();
}

void ResultTreeModel::SetIconSet(int iconSet)
{
    if (m_iconSet == iconSet)
        return;
    m_iconSet = iconSet;
    Q_EMIT layoutAboutToBeChanged();
    Q_EMIT layoutChanged();
}

int ResultTreeModel::ShownStateImage(const TCompareTreeNode &node)
{
    if (node.Record() && node.Record()->Status == St::Applied)
        return state_image::Applied;
    if (node.Record() && node.Record()->Status == St::AppliedWithDoubt)
        return state_image::AppliedWithDoubt;
    return node.StateIndex;
}

bool ResultTreeModel::IsDifference(const TCompareTreeNode &node)
{
    if (!node.Record())
        return false;
    const TCompareNodeKind kind = node.Record()->NodeKind;
    if (kind != TCompareNodeKind::Object && kind != TCompareNodeKind::SubNode)
        return false;
    return node.Record()->Status != St::Equal && node.Record()->Status != St::Applied;
}

bool ResultTreeModel::keep(const TCompareTreeNode &node, int level) const
{
    if (level <= 1 || !node.Record())
        return true;
    if (m_onlyDifferent && (node.Record()->Status == St::Equal || node.Record()->Status == St::Applied))
        return false;
    return true;
}

ResultTreeModel::Visible *ResultTreeModel::copy(const TCompareTreeNode &node, Visible *parent, int row, int level)
{
    auto visible = std::make_unique<Visible>();
    Visible *raw = visible.get();
    raw->Node = &node;
    raw->Parent = parent;
    raw->Row = row;
    m_nodes.push_back(std::move(visible));
    for (int i = 0; i < node.ChildCount(); ++i) {
        const TCompareTreeNode &child = *node.Child(i);
        if (!keep(child, level + 1))
            continue;
        // The name filter chooses among the objects (and the statements listed in groups).
        if (level + 1 == 2 && !m_filter.isEmpty() && !child.Text.contains(m_filter, Qt::CaseInsensitive))
            continue;
        raw->Children.push_back(copy(child, raw, int(raw->Children.size()), level + 1));
    }
    return raw;
}

void ResultTreeModel::rebuild()
{
    beginResetModel();
    m_nodes.clear();
    m_root = nullptr;
    if (m_tree) {
        m_nodes.reserve(size_t(m_tree->NodeCount()));
        m_root = copy(m_tree->Root(), nullptr, 0, 0);
        if (!m_filter.isEmpty()) {
            // Groups that hold nothing the filter let through go as well.
            auto &groups = m_root->Children;
            std::erase_if(groups, [](Visible *group) { return group->Children.empty(); });
            for (size_t i = 0; i < groups.size(); ++i)
                groups[i]->Row = int(i);
        }
    }
    endResetModel();
}

ResultTreeModel::Visible *ResultTreeModel::visibleAt(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Visible *>(index.internalPointer()) : nullptr;
}

TCompareTreeNode *ResultTreeModel::NodeAt(const QModelIndex &index) const
{
    Visible *visible = visibleAt(index);
    return visible ? const_cast<TCompareTreeNode *>(visible->Node) : nullptr;
}

QModelIndex ResultTreeModel::IndexOf(const TCompareTreeNode *node, int column) const
{
    if (!node || !m_root)
        return {};
    // Walk down the path of the node from the root.
    std::vector<const TCompareTreeNode *> path;
    for (const TCompareTreeNode *n = node; n; n = n->Parent())
        path.push_back(n);
    if (path.back() != m_root->Node)
        return {};
    Visible *at = m_root;
    for (auto it = path.rbegin() + 1; it != path.rend(); ++it) {
        Visible *next = nullptr;
        for (Visible *child : at->Children) {
            if (child->Node == *it) {
                next = child;
                break;
            }
        }
        if (!next)
            return {};
        at = next;
    }
    return createIndex(at->Row, column, at);
}

QModelIndex ResultTreeModel::NextDifference(const QModelIndex &from, bool forward) const
{
    if (!m_root)
        return {};
    // The visible nodes in display order (depth first), as they were created.
    std::vector<Visible *> order;
    order.reserve(m_nodes.size());
    std::vector<Visible *> stack{m_root};
    while (!stack.empty()) {
        Visible *v = stack.back();
        stack.pop_back();
        order.push_back(v);
        for (auto it = v->Children.rbegin(); it != v->Children.rend(); ++it)
            stack.push_back(*it);
    }
    const Visible *current = visibleAt(from.siblingAtColumn(0));
    qsizetype start = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == current) {
            start = qsizetype(i);
            break;
        }
    }
    const qsizetype n = qsizetype(order.size());
    for (qsizetype step = 1; step <= n; ++step) {
        qsizetype i = start < 0 ? (forward ? step - 1 : n - step) : (start + (forward ? step : -step) + n) % n;
        if (IsDifference(*order[size_t(i)]->Node))
            return createIndex(order[size_t(i)]->Row, 0, order[size_t(i)]);
    }
    return {};
}

void ResultTreeModel::NodeChanged(const TCompareTreeNode *node)
{
    const QModelIndex first = IndexOf(node, 0);
    if (first.isValid())
        Q_EMIT dataChanged(first, first.siblingAtColumn(ResultColumn));
}

QModelIndex ResultTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    if (!parent.isValid())
        return (m_root && row == 0) ? createIndex(0, column, m_root) : QModelIndex();
    Visible *p = visibleAt(parent);
    if (!p || row >= int(p->Children.size()))
        return {};
    return createIndex(row, column, p->Children[size_t(row)]);
}

QModelIndex ResultTreeModel::parent(const QModelIndex &child) const
{
    Visible *v = visibleAt(child);
    if (!v || !v->Parent)
        return {};
    return createIndex(v->Parent->Row, 0, v->Parent);
}

int ResultTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_root ? 1 : 0;
    if (parent.column() != 0)
        return 0;
    Visible *v = visibleAt(parent);
    return v ? int(v->Children.size()) : 0;
}

int ResultTreeModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant ResultTreeModel::data(const QModelIndex &index, int role) const
{
    const Visible *v = visibleAt(index);
    if (!v)
        return {};
    const TCompareTreeNode &node = *v->Node;
    const TCompareNodeRecord *record = node.Record();
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == NameColumn)
            return node.Text;
        return record ? StatusText(record->Status) : QString();
    case Qt::DecorationRole:
        if (index.column() == NameColumn)
            return pairIcon(ShownStateImage(node), node.ImageIndex, m_iconSet);
        return {};
    case Qt::ToolTipRole:
        if (record && !node.Description().isEmpty())
            return QString(node.Description()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        return {};
    case Qt::ForegroundRole:
        if (record && index.column() == ResultColumn && (record->Status == St::Equal || record->Status == St::Applied))
            return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
        return {};
    default:
        return {};
    }
}

QVariant ResultTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == NameColumn ? QStringLiteral("Object") : QStringLiteral("Comparison Result");
}

Qt::ItemFlags ResultTreeModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace kestrum
