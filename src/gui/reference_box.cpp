/*
 * Keeps one reference as the text of an editable combo box, which typing, the history list, the
 * browse dialog and file drops all change. Browsing and dropping go through SetText, so they reach
 * listeners through the same TextChanged signal as typing does. SetHistory is the exception: it
 * rebuilds the list silently and keeps the text. Drops are handled twice, by the widget's own drag
 * events and by an event filter on the inner line edit, with droppedFile deciding for both.
 */
#include "gui/reference_box.h"

#include "workflow/reference_text.h"

#include <QComboBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>

namespace kestrum {

namespace {

// The first local file of a drag, or nothing.
QString droppedFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    // Folders, remote addresses and paths that don't exist are skipped, so a drag of a folder
    // followed by a script yields the script. Further files in the same drag are ignored.
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            return url.toLocalFile();
    }
    return {};
}

} // namespace

ReferenceBox::ReferenceBox(const QString &title, QWidget *parent) : QWidget(parent), m_title(title)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    // Pressing Enter must not add the typed text to the drop-down, whose entries come from
    // SetHistory alone.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(30);
    m_combo->lineEdit()->setPlaceholderText(QStringLiteral("Script file, or || server | database | script file"));
    m_combo->lineEdit()->setClearButtonEnabled(true);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_browse = new QToolButton(this);
    m_browse->setText(QStringLiteral("..."));
    m_browse->setToolTip(QStringLiteral("Browse for script"));
    layout->addWidget(m_combo, 1);
    layout->addWidget(m_browse);
    setAcceptDrops(true);
    // The line edit takes drops of its own (text); files dropped on it are references.
    m_combo->lineEdit()->installEventFilter(this);
    connect(m_browse, &QToolButton::clicked, this, &ReferenceBox::Browse);
    connect(m_combo, &QComboBox::editTextChanged, this, &ReferenceBox::TextChanged);
    connect(m_combo->lineEdit(), &QLineEdit::returnPressed, this, &ReferenceBox::ReturnPressed);
}

QString ReferenceBox::Text() const
{
    return m_combo->currentText();
}

// TextChanged is emitted when the new text differs from the old, so callers that set the text from
// a slot of that signal must expect to be called again.
void ReferenceBox::SetText(const QString &text)
{
    QCompleter *completer = m_combo->lineEdit()->completer();
    m_combo->lineEdit()->setCompleter(nullptr);
    m_combo->setEditText(text);
    m_combo->lineEdit()->setCompleter(completer);
}

void ReferenceBox::SetHistory(const QStringList &references)
{
    const QString text = Text();
    // Clearing the combo and adding items both change the edit text: with "a.sql" typed and a
    // history starting with "b.sql", the box would briefly show "b.sql". Blocking the combo's
    // signals hides these steps from TextChanged listeners, and the saved text is put back before
    // unblocking.
    m_combo->blockSignals(true);
    m_combo->clear();
    m_combo->addItems(references);
    m_combo->setEditText(text);
    m_combo->blockSignals(false);
}

// The completer and its file system model are created on the first switch to on and reused
// afterwards. The completer is a child of this widget, not of the line edit, so detaching it
// doesn't delete it.
void ReferenceBox::SetAutoCompletion(bool on)
{
    if (on && !m_completer) {
        m_completer = new QCompleter(this);
        auto *model = new QFileSystemModel(m_completer);
        model->setRootPath(QString());
        m_completer->setModel(model);
        m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    }
    m_combo->lineEdit()->setCompleter(on ? m_completer : nullptr);
}

QLineEdit *ReferenceBox::LineEdit() const
{
    return m_combo->lineEdit();
}

void ReferenceBox::Browse()
{
    const ReferenceParts parts = ParseReferenceText(Text());
    // The dialog opens in the folder of the current script: a script file of C:/sql/a.sql gives
    // C:/sql. Without a script file the start is empty and Qt chooses the folder.
    const QString start = parts.ScriptFile.isEmpty() ? QString() : QFileInfo(parts.ScriptFile).absolutePath();
    const QString file = QFileDialog::getOpenFileName(this, m_title, start,
                                                      QStringLiteral("SQL Scripts (*.sql);;All Files (*)"));
    // A cancelled dialog returns an empty string and leaves the text alone. A chosen file replaces
    // the whole text, including a server and database part.
    if (!file.isEmpty())
        SetText(file);
}

// Qt delivers a drop only where the drag was accepted, so a drag without a usable file is refused
// from the start.
void ReferenceBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void ReferenceBox::dropEvent(QDropEvent *event)
{
    const QString file = droppedFile(event->mimeData());
    if (file.isEmpty())
        return;
    SetText(file);
    event->acceptProposedAction();
}

// The line edit covers most of the box and receives drag events before its parents do, so files
// have to be caught here. Drags without a local file fall through to the base class, and the line
// edit then handles dropped text as usual.
bool ReferenceBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_combo->lineEdit()) {
        if (event->type() == QEvent::DragEnter) {
            auto *drag = static_cast<QDragEnterEvent *>(event);
            if (!droppedFile(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            const QString file = droppedFile(drop->mimeData());
            if (!file.isEmpty()) {
                SetText(file);
                drop->acceptProposedAction();
                // Returning true keeps the event from the line edit, which would otherwise process
                // the drop itself after the text has been set.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrum
