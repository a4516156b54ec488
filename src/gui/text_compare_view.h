#pragma once

#include "gui/text_compare_colors.h"
#include "textcompare/line_result.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QStyledItemDelegate>
#include <QWidget>

class QTableView;

namespace kestrum {

// The rows of a comparison as a four-column table: source line number, source text, target
// line number, target text. The status of a row is under StatusRole.
class TQFTextCompareModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int StatusRole = Qt::UserRole + 1;

    explicit TQFTextCompareModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // Shows these rows (the model keeps a pointer; the list must outlive the model's use).
    void SetRows(const TQFLineResultList *rows);
    const TQFLineResultList *Rows() const { return m_rows; }
    // The status of a row; clsNone for a row that holds no result.
    TQFCompareLineStatus Status(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const TQFLineResultList *m_rows = nullptr;
};

// Expands tabs so that the text after a tab starts at a length of the form 8k + 1 (a leading
// tab gives 9 blanks).
QString ExpandTabs(const QString &text);

// Paints the grid cells: colours by status, odd and even rows, separators, the arrows of moved
// rows, the dotted frame of the selected row, and the horizontal offset in characters.
class TQFTextCompareDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TQFTextCompareDelegate(QObject *parent = nullptr);

    void SetColors(const TQFTextCompareColors &colors) { m_colors = colors; }
    void SetHorizontalOffset(int characters) { m_offset = characters; }
    int HorizontalOffset() const { return m_offset; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TQFTextCompareColors m_colors;
    int m_offset = 0;
};

// The whole comparison at a glance: one pixel row per RowsPerPixel rows, the source half on the
// left, the target half on the right; the rows the grid shows are shaded and the selected row
// is marked with a line. A click selects the row under it.
class TQFTextCompareOverview : public QWidget
{
    Q_OBJECT
public:
    TQFTextCompareOverview(const TQFTextCompareModel *model, QTableView *grid, QWidget *parent = nullptr);

    void SetColors(const TQFTextCompareColors &colors);
    // Forgets the cached picture (new rows, or the window shown again).
    void Invalidate();
    int Zoom() const { return m_zoom; }
    int Base() const;
    int RowsPerPixel() const;
    int FirstRow() const { return m_firstRow; }
    void ZoomOut();
    void ZoomIn();
    void ResetZoom();
    // The data row a click at pixel row y selects (-1 when none).
    int RowAt(int y) const;

Q_SIGNALS:
    void RowClicked(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    int visibleRows() const;
    int topRow() const;
    int selectedRow() const;

    const TQFTextCompareModel *m_model;
    QTableView *m_grid;
    TQFTextCompareColors m_colors;
    int m_zoom = 0;
    int m_firstRow = 0;
    QImage m_picture;
    bool m_rebuild = true;
    int m_pictureFirstRow = -1;
    int m_pictureRowsPerPixel = -1;
};

} // namespace kestrum
