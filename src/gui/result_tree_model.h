#pragma once

#include <QAbstractItemModel>
#include <memory>
#include <vector>

namespace kestrum {

class TCompareResultTree;
class TCompareTreeNode;

// The visible result tree: a filtered view of the compare library's plain tree. The nodes and
// their records stay in the compare tree; this model only decides which of them are shown.
//
// - Display Only Different Nodes leaves out a node whose status is Equal or Applied, with
//   everything below it (the root and the groups always stay; nodes without a record too).
// - The name filter keeps the objects whose text contains it (case ignored) with everything
//   below them, and the groups that still hold one.
class ResultTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { NameColumn = 0, ResultColumn = 1, ColumnCount = 2 };

    explicit ResultTreeModel(QObject *parent = nullptr);
    ~ResultTreeModel() override;

    // None clears the view. The tree must outlive the model's use of it (SetTree(nullptr)).
    void SetTree(TCompareResultTree *tree);
    TCompareResultTree *Tree() const { return m_tree; }
    void SetOnlyDifferent(bool on);
    bool OnlyDifferent() const { return m_onlyDifferent; }
    void SetNameFilter(const QString &text);
    const QString &NameFilter() const { return m_filter; }
    void SetIconSet(int iconSet);

    TCompareTreeNode *NodeAt(const QModelIndex &index) const;
    // The index of a node when it is visible; invalid otherwise.
    QModelIndex IndexOf(const TCompareTreeNode *node, int column = 0) const;
    int VisibleNodeCount() const { return int(m_nodes.size()); }
    // The state image a node shows (Applied and AppliedWithDoubt marks win over the stored one).
    static int ShownStateImage(const TCompareTreeNode &node);
    // A node worth stopping at for next / previous difference.
    static bool IsDifference(const TCompareTreeNode &node);
    // The next (or previous) visible difference after from, in display order, wrapping
    // around; invalid when there is none.
    QModelIndex NextDifference(const QModelIndex &from, bool forward) const;
    // Tells the views that a node's status changed (a change script applied to it).
    void NodeChanged(const TCompareTreeNode *node);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Visible;
    void rebuild();
    Visible *visibleAt(const QModelIndex &index) const;
    bool keep(const TCompareTreeNode &node, int level) const;
    Visible *copy(const TCompareTreeNode &node, Visible *parent, int row, int level);

    TCompareResultTree *m_tree = nullptr;
    bool m_onlyDifferent = true;
    QString m_filter;
    int m_iconSet = 1;
    std::vector<std::unique_ptr<Visible>> m_nodes;
    Visible *m_root = nullptr;
};

} // namespace kestrum
