#include "text_compare_window.h"

#include "foundation/exceptions.h"
#include "foundation/private_temp.h"
#include "gui/text_compare_view.h"
#include "textcompare/comparison_export.h"
#include "textcompare/line_similarity.h"
#include "textcompare/text_compare.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QBoxLayout>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

namespace kestrum {

using Status = TQFCompareLineStatus;

namespace {

QFont gridFont()
{
    QFont font(QStringLiteral("Courier New"), 8);
    // The hint makes Qt look for another typewriter font where this one is absent. Expanded tabs
    // and an offset in characters line up just with equal character widths.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QTextEdit *makeViewer(QWidget *parent, const QString &name)
{
    auto *viewer = new QTextEdit(parent);
    viewer->setObjectName(name);
    viewer->setReadOnly(true);
    viewer->setLineWrapMode(QTextEdit::NoWrap);
    viewer->setFont(gridFont());
    viewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewer->setFixedHeight(QFontMetrics(viewer->font()).height() + 2 * viewer->frameWidth() + 6);
    viewer->setTabChangesFocus(true);
    return viewer;
}

} // namespace

TfrmTextCompare::TfrmTextCompare(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TextCompareForm"));
    setWindowTitle(QStringLiteral("Text Comparison"));
    resize(760, 560);

    m_model = new TQFTextCompareModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdMainW"));
    m_grid->setModel(m_model);
    m_delegate = new TQFTextCompareDelegate(m_grid);
    m_grid->setItemDelegate(m_delegate);
    m_grid->setFont(gridFont());
    m_grid->setShowGrid(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid's own bar stays off; m_horizontal below shifts the text by characters through the
    // delegate instead, so the line numbers stay in place.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Per item, the scroll bar's value is a row number; the code that sets it to a row minus half
    // the visible rows depends on this.
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setMinimumSectionSize(10);
    // Fixed rows of this height let visibleRows() divide the viewport height by it; the delegate's
    // size hint also gives 15.
    m_grid->verticalHeader()->setDefaultSectionSize(15);
    m_grid->horizontalHeader()->setFixedHeight(18);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, 41);
    m_grid->setColumnWidth(1, 231);
    m_grid->setColumnWidth(2, 42);
    m_grid->setColumnWidth(3, 231);
    // Key and focus events arrive at the grid, resize events of the cell area at its viewport, so
    // the filter goes on both.
    m_grid->installEventFilter(this);

    m_horizontal = new QScrollBar(Qt::Horizontal, this);
    m_horizontal->setObjectName(QStringLiteral("scbGridHoriz"));
    m_horizontal->setRange(0, 1024);
    connect(m_horizontal, &QScrollBar::valueChanged, this, [this](int value) {
        m_delegate->SetHorizontalOffset(value);
        m_grid->viewport()->update();
    });

    auto *overviewPanel = new QFrame(this);
    overviewPanel->setFrameShape(QFrame::Panel);
    overviewPanel->setFrameShadow(QFrame::Sunken);
    overviewPanel->setFixedWidth(49);
    m_overview = new TQFTextCompareOverview(m_model, m_grid, overviewPanel);
    m_overview->setObjectName(QStringLiteral("pntOverview"));
    auto *overviewLayout = new QVBoxLayout(overviewPanel);
    overviewLayout->setContentsMargins(2, 2, 2, 2);
    overviewLayout->addWidget(m_overview);
    // Selecting can scroll the grid by itself, so the scroll position is set afterwards and puts
    // the clicked row near the middle.
    connect(m_overview, &TQFTextCompareOverview::RowClicked, this, [this](int row) {
        SelectRow(row);
        m_grid->verticalScrollBar()->setValue(std::max(0, row - visibleRows() / 2));
        m_overview->update();
    });

    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("spdPrevious"));
    m_previous->setArrowType(Qt::UpArrow);
    m_previous->setToolTip(QStringLiteral("Previous Difference"));
    m_previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));
    connect(m_previous, &QToolButton::clicked, this, &TfrmTextCompare::PreviousDifference);
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("spdNext"));
    m_next->setArrowType(Qt::DownArrow);
    m_next->setToolTip(QStringLiteral("Next Difference"));
    m_next->setShortcut(QKeySequence(Qt::Key_F7));
    connect(m_next, &QToolButton::clicked, this, &TfrmTextCompare::NextDifference);
    m_export = new QToolButton(this);
    m_export->setObjectName(QStringLiteral("btnExport"));
    m_export->setText(QStringLiteral("Export..."));
    m_export->setToolTip(QStringLiteral("Save the comparison as HTML or plain text"));
    connect(m_export, &QToolButton::clicked, this, &TfrmTextCompare::exportInteractively);
    m_summary = new QLabel(this);

    auto *tools = new QHBoxLayout;
    tools->addWidget(m_previous);
    tools->addWidget(m_next);
    tools->addSpacing(12);
    tools->addWidget(m_summary, 1);
    tools->addWidget(m_export);

    auto *gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(0);
    gridColumn->addWidget(m_grid, 1);
    gridColumn->addWidget(m_horizontal);
    auto *middle = new QHBoxLayout;
    middle->setSpacing(2);
    middle->addWidget(overviewPanel);
    middle->addLayout(gridColumn, 1);

    m_sourceViewer = makeViewer(this, QStringLiteral("edtSourceLineW"));
    m_targetViewer = makeViewer(this, QStringLiteral("edtTargetLineW"));
    auto *viewers = new QGridLayout;
    viewers->addWidget(new QLabel(QStringLiteral("Source:"), this), 0, 0);
    viewers->addWidget(m_sourceViewer, 0, 1);
    viewers->addWidget(new QLabel(QStringLiteral("Target:"), this), 1, 0);
    viewers->addWidget(m_targetViewer, 1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(tools);
    layout->addLayout(middle, 1);
    layout->addLayout(viewers);

    // Moves the overview's shading along as the grid scrolls; the cached picture stays valid for
    // this.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, m_overview, qOverload<>(&QWidget::update));
    m_grid->viewport()->installEventFilter(this);
    applyPalette();
}

// Members such as m_rows are destroyed before the QWidget base deletes its children, so without
// this the model and grid would outlive the list they read.
TfrmTextCompare::~TfrmTextCompare()
{
    // The model points into the rows: detach it before they go.
    m_model->SetRows(nullptr);
}

void TfrmTextCompare::applyPalette()
{
    const TQFTextCompareColors colors(palette());
    m_delegate->SetColors(colors);
    m_overview->SetColors(colors);
    auto background = [](QTextEdit *viewer, const QColor &color) {
        QPalette p = viewer->palette();
        p.setColor(QPalette::Base, color);
        viewer->setPalette(p);
    };
    background(m_sourceViewer, colors.SourceViewerBackground());
    background(m_targetViewer, colors.TargetViewerBackground());
    // The viewers' HTML has its colours written into it, so it must be built again for the new
    // palette.
    showSelectedLines();
    m_grid->viewport()->update();
}

void TfrmTextCompare::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        && !m_updatingPalette) {
        m_updatingPalette = true;
        applyPalette();
        m_updatingPalette = false;
    }
}

void TfrmTextCompare::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_overview->Invalidate();
}

void TfrmTextCompare::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_overview->Invalidate();
}

void TfrmTextCompare::ShowComparison(const QString &sourcePath, const QString &targetPath,
                                     bool ignoreTrailingWhitespace)
{
    auto rows = std::make_unique<TQFLineResultList>();
    // The rows are filled before anything on show is touched, so an exception here leaves the
    // former comparison in place.
    CompareTextFiles(sourcePath, targetPath, *rows, ignoreTrailingWhitespace);
    ShowRows(std::move(rows), sourcePath, targetPath);
}

void TfrmTextCompare::ShowSqlTexts(const QString &sourceSql, const QString &targetSql, const QString &sourceCaption,
                                   const QString &targetCaption, bool ignoreTrailingWhitespace,
                                   const QString &tempBaseFolder)
{
    // The two texts go into new files of the program's private folder, removed again once
    // they are compared.
    QStringList written;
    const struct RemoveWritten {
        QStringList &files;
        ~RemoveWritten()
        {
            for (const QString &file : files)
                QFile::remove(file);
        }
    } cleanup{written};
    auto write = [&](const QString &prefix, const QString &text) {
        const QString path = WritePrivateTempFile(prefix, QStringLiteral(".sql"), tempBaseFolder,
                                                  QByteArray("\xEF\xBB\xBF") + text.toUtf8());
        written << path;
        return path;
    };
    const QString sourcePath = write(QStringLiteral("KSTM_SOURCE_"), sourceSql);
    const QString targetPath = write(QStringLiteral("KSTM_TARGET_"), targetSql);
    auto rows = std::make_unique<TQFLineResultList>();
    CompareTextFiles(sourcePath, targetPath, *rows, ignoreTrailingWhitespace);
    ShowRows(std::move(rows), sourceCaption, targetCaption);
}

void TfrmTextCompare::ShowRows(std::unique_ptr<TQFLineResultList> rows, const QString &sourceName,
                               const QString &targetName)
{
    m_overview->Invalidate();
    // The assignment below frees the former list, so the model has to let go of it first and gets
    // the new one afterwards.
    m_model->SetRows(nullptr);
    m_rows = std::move(rows);
    m_sourceName = sourceName;
    m_targetName = targetName;
    m_model->SetRows(m_rows.get());
    m_grid->setColumnWidth(0, 41);
    m_grid->setColumnWidth(1, 231);
    m_grid->setColumnWidth(2, 42);
    m_horizontal->setValue(0);
    m_overview->ResetZoom();
    int differing = 0;
    for (int r = 0; r < m_rows->Count(); ++r)
        if (m_rows->Get(r)->Status != Status::clsEqual)
            ++differing;
    m_summary->setText(QStringLiteral("%1 rows, %2 differing").arg(m_rows->Count()).arg(differing));
    setWindowTitle(QStringLiteral("Text Comparison - %1 : %2")
                       .arg(QFileInfo(sourceName).fileName(), QFileInfo(targetName).fileName()));
    // Row 0 is the fallback when there is no difference. The search from -1 includes row 0, so a
    // difference there is found as well.
    SelectRow(0);
    nextDifferenceFrom(-1);
    // For an empty comparison SelectRow returns early, and this call is what updates the viewers.
    showSelectedLines();
}

int TfrmTextCompare::SelectedRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TfrmTextCompare::SelectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, 1);
    m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    showSelectedLines();
}

int TfrmTextCompare::visibleRows() const
{
    return std::max(1, m_grid->viewport()->height() / m_grid->verticalHeader()->defaultSectionSize());
}

void TfrmTextCompare::scrollToRow(int row)
{
    const int top = std::max(0, m_grid->rowAt(0));
    const int visible = visibleRows();
    // Scrolls just when the row is out of view, then puts it near the middle. With 30 visible
    // rows, row 100 sets the bar to 85 and row 5 sets it to 0.
    if (row < top || row >= top + visible)
        m_grid->verticalScrollBar()->setValue(std::max(0, row - visible / 2));
    SelectRow(row);
}

void TfrmTextCompare::NextDifference()
{
    nextDifferenceFrom(SelectedRow());
}

void TfrmTextCompare::nextDifferenceFrom(int from)
{
    // From the start (from < 0) the status before the first row counts as equal; so Next lands
    // on the first row of the next stretch of differences.
    Status previous = from < 0 ? Status::clsEqual : m_model->Status(from);
    // A stretch is a run of one status, so a change from one kind of difference to another also
    // stops the search. With statuses equal, A, A, B, equal, A and from = 1 it stops at row 3, and
    // from there at row 5, as the equal row 4 has reset previous. When nothing is found, the
    // selection stays.
    for (int q = from + 1; q < m_model->rowCount(); ++q) {
        const Status status = m_model->Status(q);
        if (status != previous && status != Status::clsEqual) {
            scrollToRow(q);
            return;
        }
        previous = status;
    }
}

void TfrmTextCompare::PreviousDifference()
{
    const int from = SelectedRow();
    if (from <= 0)
        return;
    // Going up, the nearest row of the stretch above is its last one: with rows 2 to 4 of one
    // differing status and from = 8 among equal rows, the search stops at 4, not 2.
    Status previous = m_model->Status(from);
    for (int q = from - 1; q >= 0; --q) {
        const Status status = m_model->Status(q);
        if (status != previous && status != Status::clsEqual) {
            scrollToRow(q);
            return;
        }
        previous = status;
    }
}

void TfrmTextCompare::showSelectedLines()
{
    const TQFCompareLineResult *row = m_rows ? m_rows->Get(SelectedRow()) : nullptr;
    const TQFTextCompareColors colors(palette());
    if (!row) {
        m_sourceViewer->clear();
        m_targetViewer->clear();
        return;
    }
    QString source = row->SourceText;
    QString target = row->TargetText;
    // A moved line shows the same text in both viewers.
    if (row->Status == Status::clsMovedUpSource || row->Status == Status::clsMovedDownSource)
        target = source;
    if (row->Status == Status::clsMovedUpTarget || row->Status == Status::clsMovedDownTarget)
        source = target;
    int prefix = 0;
    int suffix = 0;
    CommonAffixes(source, target, prefix, suffix);
    auto fill = [&](QTextEdit *viewer, const QString &text) {
        const int length = int(text.size());
        // With prefix 7 and suffix 7, "SELECT a FROM t" (length 15) has its middle from 7 to 8,
        // and "SELECT bb FROM t" from 7 to 9. Should the two parts overlap, as with length 5 and 3
        // each, max gives 3 and so an empty middle instead of a negative length.
        const int middleEnd = std::max(prefix, length - suffix);
        auto span = [](const QString &part, const QColor &color) {
            // Escaping comes first, or the ampersands of the added non-breaking spaces would be
            // escaped too. Both values go into one arg call, which does not look for placeholders
            // in inserted text, so a %1 in the SQL stays as it is.
            return QStringLiteral("<span style=\"color:%1\">%2</span>")
                .arg(color.name(), part.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
        };
        QString html = QStringLiteral("<p style=\"white-space:pre\">");
        html += span(text.left(prefix), colors.WindowText());
        html += span(text.mid(prefix, middleEnd - prefix), colors.MiddleText());
        html += span(text.mid(middleEnd), colors.RestText());
        // Marks the end of the line, so trailing blanks can be seen.
        html += span(QStringLiteral("\u00ab"), colors.MarkerText());
        html += QStringLiteral("</p>");
        viewer->setHtml(html);
    };
    fill(m_sourceViewer, source);
    fill(m_targetViewer, target);
    m_overview->update();
}

void TfrmTextCompare::fitColumns()
{
    const int w0 = m_grid->columnWidth(0);
    const int w1 = m_grid->columnWidth(1);
    const int w2 = m_grid->columnWidth(2);
    const int w3 = m_grid->columnWidth(3);
    const int total = w0 + w1 + w2 + w3;
    const int width = m_grid->viewport()->width();
    if (total <= 0 || total == width)
        return;
    // Both halves grow in the same proportion, while the number columns keep their width. With
    // widths 41, 231, 42, 231 and a viewport of 1090, sourceHalf is 272 * 1090 / 545 = 544, which
    // gives text columns of 503 and 504; the total is 1090 again.
    const int sourceHalf = int(std::lround(double(w0 + w1) * width / total));
    m_grid->setColumnWidth(1, std::max(20, sourceHalf - w0));
    m_grid->setColumnWidth(3, std::max(20, width - sourceHalf - w2));
}

bool TfrmTextCompare::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize) {
        // A new height changes how many rows a pixel row has to hold, so zoom starts afresh. The
        // event is not consumed and still reaches the viewport.
        fitColumns();
        m_overview->ResetZoom();
    }
    // Returning true keeps these keys from the table, which would move the current cell on Left
    // and Right.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Left:
            m_horizontal->setValue(std::max(0, m_horizontal->value() - 1));
            return true;
        case Qt::Key_Right:
            m_horizontal->setValue(m_horizontal->value() + 1);
            return true;
        case Qt::Key_Comma:
        case Qt::Key_Minus:
            m_overview->ZoomOut();
            return true;
        case Qt::Key_Period:
        case Qt::Key_Plus:
            m_overview->ZoomIn();
            return true;
        case Qt::Key_0:
            m_overview->ResetZoom();
            return true;
        default:
            break;
        }
    }
    if (watched == m_grid && event->type() == QEvent::FocusIn)
        m_overview->update();
    return QWidget::eventFilter(watched, event);
}

QString TfrmTextCompare::FeedbackContext() const
{
    // The texts come from the viewers, so they include the end marker, and a moved line appears on
    // both sides.
    return QStringLiteral("Source Line: ") + m_sourceViewer->toPlainText() + QStringLiteral("\r\nTarget Line: ")
        + m_targetViewer->toPlainText() + QStringLiteral("\r\n");
}

void TfrmTextCompare::ExportTo(const QString &fileName) const
{
    // Here a missing comparison is an error, while exportInteractively returns quietly before it
    // asks for a file.
    if (!m_rows)
        throw EQFInvalidState(QStringLiteral("There is no comparison to export."));
    TQFComparisonExportOptions options;
    options.SourceName = m_sourceName;
    options.TargetName = m_targetName;
    WriteComparisonExport(fileName, ExportFormatForFile(fileName), *m_rows, options);
}

void TfrmTextCompare::exportInteractively()
{
    if (!m_rows)
        return;
    const QString fileName = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export Comparison"), QString(),
        QStringLiteral("HTML files (*.html *.htm);;Text files (*.txt);;All files (*)"));
    if (fileName.isEmpty())
        return;
    try {
        ExportTo(fileName);
    } catch (const EQFException &e) {
        QMessageBox::critical(this, windowTitle(), e.message());
    }
}

} // namespace kestrum
