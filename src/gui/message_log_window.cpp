/*
 * Two dialogs that show the results of a script parse: a two-column message log, and a sorted list
 * of excluded objects. In the log, m_entries and the grid rows grow and empty together, so a row
 * number is also the index of its entry; viewing and copying depend on that. ShowParseMessages is
 * the bulk route: it clears, stores the script name, appends entry by entry and shows the window.
 * Opening the script is left to the callback given to SetScriptOpener.
 */
#include "gui/message_log_window.h"

#include "foundation/exceptions.h"
#include "workflow/exception_guard.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kestrum {

TfrmMessageLog::TfrmMessageLog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MessageLogForm"));
    setMinimumSize(600, 180);
    resize(760, 360);
    auto *layout = new QVBoxLayout(this);
    // The grid starts with no rows and never has sorting switched on, which keeps row N on
    // m_entries[N].
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("grdLogW"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Line"), QStringLiteral("Message")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_grid, 1);

    auto *note = new QLabel(
        QStringLiteral("Note: Often parse errors indicate unusual syntax.  In many cases these parse errors may be "
                       "ignored and the comparison results will be fairly accurate.  If you are concerned about the "
                       "errors displayed above, then please save this log to a file.  Send this file and a relevant "
                       "snippet of the offending SQL script to Quillfen support.  To view the SQL script you may use "
                       "the buttons below."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("&Save"), this);
    auto *view = new QPushButton(QStringLiteral("View SQL Script in Editor"), this);
    m_copy = new QPushButton(QStringLiteral("&Copy"), this);
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    buttons->addWidget(save);
    buttons->addWidget(view);
    buttons->addWidget(m_copy);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, GuardedSlot([this] { this->save(); }));
    connect(view, &QPushButton::clicked, this, GuardedSlot([this] { ViewSelected(); }));
    // m_copy is a member, unlike the other buttons, because refreshCaption has to enable and
    // disable it later.
    connect(m_copy, &QPushButton::clicked, this, [this] { CopySelected(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto *copyKey = new QShortcut(QKeySequence::Copy, m_grid);
    connect(copyKey, &QShortcut::activated, this, [this] { CopySelected(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, GuardedSlot([this](int, int) {
                if (m_doubleClickOpens)
                    ViewSelected();
            }));
    // The position arrives in viewport coordinates, so it is mapped through the viewport rather
    // than the grid, whose header would shift the menu. exec returns null when the menu is
    // dismissed, which never equals copy.
    connect(m_grid, &QTableWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        QAction *copy = menu.addAction(QStringLiteral("&Copy"));
        copy->setEnabled(!m_entries.empty());
        if (menu.exec(m_grid->viewport()->mapToGlobal(at)) == copy)
            CopySelected();
    });
    refreshCaption();
}

// Leaves m_scriptFile as it was; ShowParseMessages sets the new name straight after calling this.
void TfrmMessageLog::Clear()
{
    m_entries.clear();
    m_grid->setRowCount(0);
    refreshCaption();
}

// Adds to m_entries and the grid in one step so that the two stay aligned. A line number of 0 or
// below means no known line and leaves the first cell blank.
void TfrmMessageLog::Append(const TMessageLogEntry &entry)
{
    m_entries.push_back(entry);
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    auto *line = new QTableWidgetItem(entry.LineNumber > 0 ? QString::number(entry.LineNumber) : QString());
    line->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid->setItem(row, 0, line);
    auto *text = new QTableWidgetItem(entry.Text);
    // Long messages are cut at the column's edge; the whole text shows on hover.
    text->setToolTip(entry.Text);
    m_grid->setItem(row, 1, text);
    refreshCaption();
}

void TfrmMessageLog::ShowParseMessages(const std::vector<TMessageLogEntry> &messages, const QString &scriptFile)
{
    // An empty list leaves the earlier messages, the script name and the window's visibility
    // untouched.
    if (messages.empty())
        return;
    Clear();
    m_scriptFile = scriptFile;
    // Append works row by row and refreshes the caption each time, so repainting is held back
    // until the whole batch is in.
    m_grid->setUpdatesEnabled(false);
    for (const TMessageLogEntry &entry : messages)
        Append(entry);
    m_grid->setUpdatesEnabled(true);
    // Selecting the first row gives View and Copy a current row to work on at once.
    if (m_grid->rowCount() > 0)
        m_grid->selectRow(0);
    show();
    raise();
}

void TfrmMessageLog::refreshCaption()
{
    setWindowTitle(QStringLiteral("Message Log (%1 messages)").arg(m_entries.size()));
    if (m_copy)
        m_copy->setEnabled(!m_entries.empty());
}

void TfrmMessageLog::SaveTo(const QString &fileName)
{
    SaveMessageLog(fileName, m_entries);
}

void TfrmMessageLog::save()
{
    QFileDialog dialog(this, QStringLiteral("Save Message Log"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilter(QStringLiteral("Text files (*.txt)"));
    dialog.selectFile(QStringLiteral("MessageLog.txt"));
    // Cancelling leaves without writing. A name typed without an extension gets the txt suffix
    // from the dialog.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveTo(dialog.selectedFiles().first());
}

void TfrmMessageLog::ViewSelected()
{
    // Without an opener or a script name there is nothing to open, so the request is dropped
    // silently.
    if (!m_opener || m_scriptFile.isEmpty())
        return;
    const int row = m_grid->currentRow();
    int line = 1;
    QString caption = QStringLiteral("Viewing");
    if (row >= 0 && row < int(m_entries.size()) && m_entries[size_t(row)].LineNumber > 0) {
        line = m_entries[size_t(row)].LineNumber;
        caption = QStringLiteral("Message at line #%1").arg(line);
    }
    m_opener(m_scriptFile, line, caption);
}

void TfrmMessageLog::CopySelected()
{
    // currentRow is -1 when no row is current; the clipboard then keeps its contents. Only the
    // message text is copied, not its line number.
    const int row = m_grid->currentRow();
    if (row >= 0 && row < int(m_entries.size()))
        QApplication::clipboard()->setText(m_entries[size_t(row)].Text);
}

TfrmObjectsExcluded::TfrmObjectsExcluded(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ObjectsExcludedForm"));
    setWindowTitle(QStringLiteral("Objects Excluded"));
    resize(360, 420);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Objects left out of the last comparison by the project's include and "
                                                "exclude lists:"),
                                 this));
    m_list = new QListWidget(this);
    layout->addWidget(m_list, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
}

// Takes the list by value because it is sorted in place and may gain the placeholder row.
void TfrmObjectsExcluded::SetNames(QStringList names)
{
    names.sort(Qt::CaseInsensitive);
    m_list->clear();
    if (names.isEmpty())
        names << QStringLiteral("(none)");
    m_list->addItems(names);
}

// Reads the rows back as displayed: in sorted order, and as the single entry "(none)" after an
// empty list was set.
QStringList TfrmObjectsExcluded::Names() const
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i)
        names << m_list->item(i)->text();
    return names;
}

} // namespace kestrum
