#pragma once

#include "foundation/app_options.h"

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kestrum {

class TQFEdit;

// The preview of a change script: the script in an editable SQL view, what will and will not
// happen to it, and buttons to copy it, open it in an editor, apply it or close the window.
// Not modal: it stays open beside the main window until the script is applied or the window
// is closed. A script belongs to the node it was generated for; the apply callback is bound
// to that node, not to whichever node is selected when the user proceeds.
class TfrmScriptPreview : public QWidget
{
    Q_OBJECT
public:
    // Applies the text as edited in the window; returns false with the reason on failure.
    using ApplyCallback = std::function<bool(const QString &scriptText, QString &error)>;

    explicit TfrmScriptPreview(QWidget *parent = nullptr);

    void SetScript(const QString &text);
    QString Script() const;
    void SetConversionWarning(bool warning);
    // The options decide the notes shown: database not updated, no script file written.
    void SetOptions(const TAppOptions &options);
    // The target is a script file, not a database: nothing will be executed.
    void SetTargetIsScriptFile(bool scriptFileOnly);
    // The node the script was generated for, shown in the window's title.
    void SetNodeCaption(const QString &caption);
    void SetApplyCallback(ApplyCallback callback) { m_apply = std::move(callback); }
    // Forgets the callback: the comparison behind the script is gone.
    void DetachFromComparison();

    // Where error messages go; a message box unless replaced.
    void SetErrorHandler(std::function<void(const QString &text)> handler) { m_errorHandler = std::move(handler); }

    TQFEdit *Editor() const { return m_edit; }
    // The notes shown above the buttons, in order.
    QStringList Notes() const;

    // The button actions (also what the buttons call).
    void CopyToClipboard();
    // True when the callback applied the script (the window then closes).
    bool Proceed();
    void OpenInTextEditor();
    void OpenInSqlEditor();

Q_SIGNALS:
    // A short report for the main window's status line.
    void StatusMessage(const QString &text);

private:
    void updateNotes();
    // The script in a new temporary ".sql" file of the private folder; empty after an error
    // (shown to the user).
    QString writeTemporaryFile();
    void showError(const QString &text);

    TQFEdit *m_edit = nullptr;
    QWidget *m_notesPanel = nullptr;
    QVBoxLayout *m_notesLayout = nullptr;
    QPushButton *m_btnProceed = nullptr;
    TAppOptions m_options;
    bool m_conversionWarning = false;
    bool m_targetIsScriptFile = false;
    QString m_nodeCaption;
    ApplyCallback m_apply;
    std::function<void(const QString &text)> m_errorHandler;
};

} // namespace kestrum
