#include "gui/script_preview.h"

#include "foundation/exceptions.h"
#include "foundation/private_temp.h"
#include "gui/sql_edit.h"
#include "workflow/change_script_files.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kestrum {

namespace {

QString conversionWarningText()
{
    return QStringLiteral("WARNING: Transform script may fail because of field type conversion issues.  Review it and "
                          "make manual changes if necessary.");
}

} // namespace

TfrmScriptPreview::TfrmScriptPreview(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmScriptPreview"));
    setWindowTitle(QStringLiteral("Preview SQL Script"));
    resize(760, 520);

    auto *layout = new QVBoxLayout(this);
    m_edit = new TQFEdit(this);
    m_edit->setObjectName(QStringLiteral("qfedtPreview"));
    m_edit->SetGutterWidth(29);
    layout->addWidget(m_edit, 1);

    m_notesPanel = new QWidget(this);
    m_notesLayout = new QVBoxLayout(m_notesPanel);
    m_notesLayout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_notesPanel);

    auto *buttons = new QHBoxLayout;
    auto addButton = [&](const QString &name, const QString &text, auto slot) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    addButton(QStringLiteral("btnClipboard"), QStringLiteral("Clip&board"), [this]() { CopyToClipboard(); });
    addButton(QStringLiteral("btnNotepad"), QStringLiteral("&Notepad"), [this]() { OpenInTextEditor(); });
    addButton(QStringLiteral("btnSQLEditor"), QStringLiteral("SQL &Editor"), [this]() { OpenInSqlEditor(); });
    buttons->addStretch(1);
    m_btnProceed = addButton(QStringLiteral("btnProceed"), QStringLiteral("&Proceed"), [this]() { Proceed(); });
    m_btnProceed->setDefault(true);
    addButton(QStringLiteral("btnCancel"), QStringLiteral("&Cancel"), [this]() { close(); });
    layout->addLayout(buttons);
    updateNotes();
}

void TfrmScriptPreview::SetScript(const QString &text)
{
    m_edit->SetText(text);
    m_edit->setModified(false);
}

QString TfrmScriptPreview::Script() const
{
    return m_edit->Text();
}

void TfrmScriptPreview::SetConversionWarning(bool warning)
{
    m_conversionWarning = warning;
    updateNotes();
}

void TfrmScriptPreview::SetOptions(const TAppOptions &options)
{
    m_options = options;
    updateNotes();
}

void TfrmScriptPreview::SetTargetIsScriptFile(bool scriptFileOnly)
{
    m_targetIsScriptFile = scriptFileOnly;
    updateNotes();
}

void TfrmScriptPreview::SetNodeCaption(const QString &caption)
{
    m_nodeCaption = caption;
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Preview SQL Script")
                                     : QStringLiteral("Preview SQL Script - %1").arg(caption));
}

void TfrmScriptPreview::DetachFromComparison()
{
    m_apply = nullptr;
}

QStringList TfrmScriptPreview::Notes() const
{
    QStringList notes;
    if (m_conversionWarning)
        notes << conversionWarningText();
    if (!m_options.ChangeScriptUpdateDatabase)
        notes << QStringLiteral("Database will not be updated directly (this feature is turned off)");
    else if (m_targetIsScriptFile)
        notes << QStringLiteral("Database will not be updated directly (the target is a script file)");
    if (m_options.ChangeScriptDestination == TChangeScriptDestination::None)
        notes << QStringLiteral("Script file will not be generated (this feature is turned off)");
    return notes;
}

void TfrmScriptPreview::updateNotes()
{
    while (QLayoutItem *item = m_notesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList notes = Notes();
    for (const QString &note : notes) {
        auto *label = new QLabel(note, m_notesPanel);
        label->setWordWrap(true);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        if (note == conversionWarningText())
            label->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
        m_notesLayout->addWidget(label);
    }
    m_notesPanel->setVisible(!notes.isEmpty());
}

void TfrmScriptPreview::CopyToClipboard()
{
    const QString text = m_edit->hasSelectedText() ? m_edit->SelText() : m_edit->Text();
    QApplication::clipboard()->setText(text);
    Q_EMIT StatusMessage(QStringLiteral("SQL script copied to clipboard."));
}

void TfrmScriptPreview::showError(const QString &text)
{
    if (m_errorHandler) {
        m_errorHandler(text);
        return;
    }
    QMessageBox::critical(this, windowTitle(), text);
}

bool TfrmScriptPreview::Proceed()
{
    if (!m_apply) {
        showError(QString(EQFInternalError(1, QStringLiteral("Apply Method is Unassigned")).message()));
        return false;
    }
    QString error;
    bool applied = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            applied = m_apply(Script(), error);
        } catch (const EQFException &failure) {
            error = failure.message();
        }
        QApplication::restoreOverrideCursor();
    }
    if (!applied) {
        showError(QStringLiteral("Unable to proceed: \"%1\"").arg(error));
        return false;
    }
    close();
    return true;
}

QString TfrmScriptPreview::writeTemporaryFile()
{
    try {
        const QString base = TempBaseFolder(m_options.UseWindowsTempFolder, m_options.SpecifiedTempFolder);
        return WritePrivateTempFile(QStringLiteral("KSTM"), QStringLiteral(".sql"), base, ScriptFileBytes(Script()));
    } catch (const EQFException &failure) {
        showError(failure.message());
        return {};
    }
}

void TfrmScriptPreview::OpenInTextEditor()
{
    const QString fileName = writeTemporaryFile();
    if (fileName.isEmpty())
        return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)))
        showError(QStringLiteral("Unable to open \"%1\" with the text editor of the desktop").arg(fileName));
}

void TfrmScriptPreview::OpenInSqlEditor()
{
    const QString fileName = writeTemporaryFile();
    if (fileName.isEmpty())
        return;
    if (!m_options.ExternalEditorEnabled || m_options.ExternalEditorFileName.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)))
            showError(QStringLiteral("Unable to open \"%1\" with the program associated with it").arg(fileName));
        return;
    }
    // The command line is split into arguments first and the placeholders are filled in
    // inside each argument, so that a file name never adds arguments of its own.
    QStringList arguments = QProcess::splitCommand(m_options.EditorCommandLine);
    for (QString &argument : arguments) {
        argument.replace(QStringLiteral("[file]"), fileName, Qt::CaseInsensitive);
        argument.replace(QStringLiteral("[caption]"), QStringLiteral("Preview SQL Script"), Qt::CaseInsensitive);
        argument.replace(QStringLiteral("[line]"), QStringLiteral("1"), Qt::CaseInsensitive);
    }
    if (!QProcess::startDetached(m_options.ExternalEditorFileName, arguments))
        showError(QStringLiteral("Unable to start the SQL editor \"%1\"").arg(m_options.ExternalEditorFileName));
}

} // namespace kestrum
