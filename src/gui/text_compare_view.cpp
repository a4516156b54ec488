/*
 * Supplies and paints the comparison grid and the narrow overview beside it. The model points at a
 * list of line results and hands out texts, line numbers and statuses; the delegate turns a status
 * into colours, separators and arrows, and the overview condenses the statuses of many rows into
 * single pixel rows. The overview caches its picture and shades a copy on each paint, reading
 * scroll position and current row straight from the grid. So scrolling needs just a repaint, while
 * new rows or colours need Invalidate.
 */
#include "text_compare_view.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>

namespace kestrum {

using Status = TQFCompareLineStatus;

// ---- model ---------------------------------------------------------------------------------

void TQFTextCompareModel::SetRows(const TQFLineResultList *rows)
{
    // The reset makes attached views drop their indexes, including the current one, so a row has
    // to be selected again afterwards.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

Status TQFTextCompareModel::Status(int row) const
{
    const TQFCompareLineResult *result = m_rows ? m_rows->Get(row) : nullptr;
    return result ? result->Status : Status::clsNone;
}

int TQFTextCompareModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rows ? 0 : m_rows->Count();
}

int TQFTextCompareModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant TQFTextCompareModel::data(const QModelIndex &index, int role) const
{
    const TQFCompareLineResult *result = m_rows && index.isValid() ? m_rows->Get(index.row()) : nullptr;
    if (!result)
        return {};
    if (role == StatusRole)
        return int(result->Status);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    // Line numbers are stored from 0 and shown from 1; a negative one leaves the cell blank.
    case 0: return result->SourceLine >= 0 ? QString::number(result->SourceLine + 1) : QString();
    case 1: return result->SourceText;
    case 2: return result->TargetLine >= 0 ? QString::number(result->TargetLine + 1) : QString();
    case 3: return result->TargetText;
    default: return {};
    }
}

QVariant TQFTextCompareModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 1)
        return QStringLiteral("Source File");
    if (section == 3)
        return QStringLiteral("Target File");
    return QString();
}

// ---- cells ---------------------------------------------------------------------------------

QString ExpandTabs(const QString &text)
{
    if (!text.contains(QLatin1Char('\t')))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (c != QLatin1Char('\t')) {
            out += c;
            continue;
        }
        // n - 1 taken with its sign, so that a leading tab (n = 0) gives 9 blanks.
        const int n = int(out.size());
        // n counts the characters written so far, with earlier tabs already expanded. With n = 3
        // this gives 6 blanks and a length of 9; with n = 9 it gives 8 blanks and a length of 17.
        const int blanks = 8 - ((n - 1) % 8);
        out += QString(blanks, QLatin1Char(' '));
    }
    return out;
}

TQFTextCompareDelegate::TQFTextCompareDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_colors(QPalette())
{
}

QSize TQFTextCompareDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 15);
}

namespace {

QColor darker20(const QColor &c)
{
    return QColor(std::max(0, c.red() - 20), std::max(0, c.green() - 20), std::max(0, c.blue() - 20));
}

void dottedLine(QPainter *painter, int x1, int y1, int x2, int y2)
{
    // Every other pixel, where x + y is odd.
    if (y1 == y2) {
        for (int x = x1; x <= x2; ++x)
            if ((x + y1) % 2 != 0)
                painter->drawPoint(x, y1);
    } else {
        for (int y = y1; y <= y2; ++y)
            if ((x1 + y) % 2 != 0)
                painter->drawPoint(x1, y);
    }
}

} // namespace

void TQFTextCompareDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Status status = Status(index.data(TQFTextCompareModel::StatusRole).toInt());
    const int column = index.column();
    const QRect r = option.rect;
    const bool odd = (index.row() + 1) % 2 == 1;
    const bool selected = option.state & QStyle::State_Selected;
    TQFCellColors colors = m_colors.Cell(status, TQFCellColumn(column));
    QColor background = odd ? colors.OddBackground : colors.EvenBackground;
    if (selected)
        background = darker20(background);

    painter->save();
    painter->setFont(option.font);
    if (column == 0 || column == 2) {
        // Column 2 starts with a one pixel line that parts the source half from the target half;
        // the fill begins one pixel further right so as not to paint over it.
        QRect fill = r;
        if (column == 2) {
            painter->setPen(m_colors.WindowText());
            painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
            fill.setLeft(r.left() + 1);
        }
        painter->fillRect(fill, background);
        painter->setPen(colors.Text);
        painter->drawText(r.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, index.data().toString());
    } else {
        const bool separator = TQFTextCompareColors::HasSeparator(status);
        painter->fillRect(separator ? r.adjusted(0, 0, 0, -1) : r, background);
        QString text = ExpandTabs(index.data().toString());
        // The offset counts characters after tab expansion, so rows shift by the same number of
        // columns and stay aligned. An offset beyond the end leaves an empty text.
        text = text.mid(std::min<qsizetype>(m_offset, text.size()));
        painter->setPen(colors.Text);
        painter->drawText(r.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        if (separator) {
            painter->setPen(m_colors.Separator());
            painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
        // Arrows of moved rows point towards the row with the other side of the line.
        const bool targetRow = status == Status::clsMovedUpTarget || status == Status::clsMovedDownTarget;
        const bool sourceRow = status == Status::clsMovedUpSource || status == Status::clsMovedDownSource;
        // The arrow goes into the text cell of the opposite side: the source cell of a target row,
        // the target cell of a source row.
        if ((targetRow && column == 1) || (sourceRow && column == 3)) {
            // A target line that moved up has its source row further down, and a source line that
            // moved down has its target row there, so both point down.
            const bool down = status == Status::clsMovedUpTarget || status == Status::clsMovedDownSource;
            const int x = column == 1 ? r.right() - 6 : r.left() + 6;
            const int top = r.top();
            const int bottom = r.bottom() - 2;
            painter->setPen(m_colors.WindowText());
            painter->drawLine(x, top, x, bottom);
            if (down) {
                painter->drawLine(x, bottom, x - 3, bottom - 3);
                painter->drawLine(x, bottom, x + 4, bottom - 4);
            } else {
                painter->drawLine(x, top, x - 3, top + 3);
                painter->drawLine(x, top, x + 4, top + 4);
            }
        }
    }
    // Painted last, on top of the fill. Each cell draws its top and bottom edge, but just the
    // outer columns add a side, so the four cells of a row form one frame.
    if (selected) {
        painter->setPen(m_colors.Dark() ? Qt::white : Qt::black);
        dottedLine(painter, r.left(), r.top(), r.right(), r.top());
        dottedLine(painter, r.left(), r.bottom(), r.right(), r.bottom());
        if (column == 0)
            dottedLine(painter, r.left(), r.top(), r.left(), r.bottom());
        if (column == 3)
            dottedLine(painter, r.right(), r.top(), r.right(), r.bottom());
    }
    painter->restore();
}

// ---- overview ------------------------------------------------------------------------------

TQFTextCompareOverview::TQFTextCompareOverview(const TQFTextCompareModel *model, QTableView *grid, QWidget *parent)
    : QWidget(parent), m_model(model), m_grid(grid), m_colors(palette())
{
    setFixedWidth(45);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TQFTextCompareOverview::SetColors(const TQFTextCompareColors &colors)
{
    m_colors = colors;
    Invalidate();
}

void TQFTextCompareOverview::Invalidate()
{
    m_rebuild = true;
    update();
}

int TQFTextCompareOverview::Base() const
{
    const int height = std::max(1, this->height());
    const int n = m_model->rowCount();
    // Division rounded up, so that the whole comparison fits the height without zoom: 1000 rows on
    // 300 pixels give 1299 / 300 = 4 rows per pixel row, while 50 rows give 1.
    return std::max(1, (n + height - 1) / height);
}

int TQFTextCompareOverview::RowsPerPixel() const
{
    const int sum = Base() + m_zoom;
    // The sum can drop below 1 when Base() shrinks after zooming in, as with m_zoom = -3 and a
    // base that goes from 4 to 2. The fallback keeps the result at least 1, so callers can divide
    // by it.
    return sum > 0 ? sum : Base();
}

void TQFTextCompareOverview::ZoomOut()
{
    ++m_zoom;
    Invalidate();
}

void TQFTextCompareOverview::ZoomIn()
{
    if (Base() + m_zoom - 1 < 1)
        return;
    --m_zoom;
    Invalidate();
}

void TQFTextCompareOverview::ResetZoom()
{
    m_zoom = 0;
    Invalidate();
}

int TQFTextCompareOverview::visibleRows() const
{
    return std::max(1, m_grid->viewport()->height() / std::max(1, m_grid->verticalHeader()->defaultSectionSize()));
}

int TQFTextCompareOverview::topRow() const
{
    return std::max(0, m_grid->rowAt(0));
}

int TQFTextCompareOverview::selectedRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : 0;
}

int TQFTextCompareOverview::RowAt(int y) const
{
    // The first of the rows that share this pixel row: at 4 rows per pixel row and m_firstRow 0, y
    // = 10 gives row 40.
    const int row = y * RowsPerPixel() + m_firstRow;
    return row >= 0 && row < m_model->rowCount() ? row : -1;
}

void TQFTextCompareOverview::rebuild()
{
    const int rowsPerPixel = RowsPerPixel();
    m_picture = QImage(size(), QImage::Format_RGB32);
    m_picture.fill(m_colors.adapt(Qt::white));
    const int count = m_model->rowCount();
    const int half = width() / 2;
    for (int y = 0; y < height(); ++y) {
        Status strongest = Status::clsUnknown;
        const int first = y * rowsPerPixel + m_firstRow;
        // The pixel row takes the status that ValueOfStatus ranks highest among its rows; at 4
        // rows per pixel row and m_firstRow 0, y = 2 covers rows 8 to 11. Rows past the end count
        // as clsNone.
        for (int row = first; row < first + rowsPerPixel; ++row) {
            const Status status = row < count ? m_model->Status(row) : Status::clsNone;
            if (ValueOfStatus(status) > ValueOfStatus(strongest))
                strongest = status;
        }
        const QRgb left = m_colors.OverviewLeft(strongest).rgb();
        const QRgb right = m_colors.OverviewRight(strongest).rgb();
        auto *line = reinterpret_cast<QRgb *>(m_picture.scanLine(y));
        // At a width of 45, half is 22: the left colour fills x = 0 to 20, the divider takes 21,
        // the right colour fills 22 to 42, and the last two columns keep the fill colour.
        for (int x = 0; x <= half - 2; ++x)
            line[x] = left;
        for (int x = half; x <= 2 * half - 2 && x < width(); ++x)
            line[x] = right;
        if (strongest != Status::clsNone && half >= 1)
            line[half - 1] = m_colors.OverviewDivider().rgb();
    }
    // paintEvent compares these with its present values to see whether the picture is stale. Rows
    // and colours are not among them, so a change of those must set m_rebuild.
    m_pictureFirstRow = m_firstRow;
    m_pictureRowsPerPixel = rowsPerPixel;
    m_rebuild = false;
}

void TQFTextCompareOverview::paintEvent(QPaintEvent *)
{
    const int rowsPerPixel = RowsPerPixel();
    const int h = height();
    int topPixel = m_firstRow / rowsPerPixel;
    const int currentPixel = selectedRow() / rowsPerPixel;
    // A selected row too far below or above the picture moves m_firstRow. That has to come before
    // the staleness test, which then sees the new first row and calls rebuild.
    if (currentPixel - topPixel > h)
        m_firstRow = topRow();
    else if (currentPixel < topPixel)
        m_firstRow = std::max(0, topRow() - h);
    topPixel = m_firstRow / rowsPerPixel;
    if (m_rebuild || m_picture.size() != size() || m_pictureFirstRow != m_firstRow
        || m_pictureRowsPerPixel != rowsPerPixel)
        rebuild();

    // Shading works on a copy; done in m_picture it would pile up with each repaint.
    QImage shown = m_picture.copy();
    // Shade the rows the grid shows; their first and last pixel rows and the outer columns
    // darker still.
    const int shadeFirst = (topRow() - m_firstRow) / rowsPerPixel;
    // With m_firstRow 0 and 4 rows per pixel row, a top row of 100 and 40 visible rows shade pixel
    // rows 25 to 34. shadeFirst can be negative when the grid stands above m_firstRow, hence the
    // clipping in the loop.
    const int shadeLength = std::max(1, visibleRows() / rowsPerPixel);
    for (int y = std::max(0, shadeFirst); y < std::min(h, shadeFirst + shadeLength); ++y) {
        auto *line = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < width(); ++x) {
            const bool edge = y == shadeFirst || y == shadeFirst + shadeLength - 1 || x == 0 || x == width() - 1;
            const double factor = edge ? 0.5 : 0.8;
            const QRgb c = line[x];
            line[x] = qRgb(int(qRed(c) * factor), int(qGreen(c) * factor), int(qBlue(c) * factor));
        }
    }
    QPainter painter(this);
    painter.drawImage(0, 0, shown);
    painter.setPen(m_colors.CurrentLine());
    const int y = currentPixel - topPixel;
    painter.drawLine(0, y, width() - 1, y);
}

void TQFTextCompareOverview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int row = RowAt(int(event->position().y()));
    if (row >= 0)
        Q_EMIT RowClicked(row);
    update();
}

void TQFTextCompareOverview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_rebuild = true;
}

} // namespace kestrum
