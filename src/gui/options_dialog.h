#pragma once

#include "foundation/app_options.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace kestrum {

// The Options dialog: every user setting, on pages chosen from a list on the left. OK and
// Apply check the choices, save them and report them through Applied.
class TfrmOptions : public QDialog
{
    Q_OBJECT

public:
    TfrmOptions(const TAppOptions &options, QWidget *parent = nullptr);

    // The options as the controls stand.
    TAppOptions Collect() const;
    // Checks, saves and reports; false (with the message shown) when a choice is refused.
    bool Apply();
    // The refusal message for the controls' state, or empty.
    QString Validate() const;
    QListWidget *Pages() const { return m_pageList; }
    // The logging configuration file this dialog reads and writes (tests point it elsewhere).
    void SetLoggingFile(const QString &fileName);

Q_SIGNALS:
    void Applied(const TAppOptions &options);

private:
    QWidget *addPage(const QString &name, const QString &title);
    void fill(const TAppOptions &options);
    void refreshEnabled();

    TAppOptions m_options;
    QString m_loggingFile;
    QListWidget *m_pageList = nullptr;
    QStackedWidget *m_stack = nullptr;

    // User interface
    QButtonGroup *m_iconSet = nullptr;
    QComboBox *m_lookAndFeel = nullptr;
    QCheckBox *m_autoCompletion = nullptr;
    QCheckBox *m_showOwner = nullptr;
    // Messages
    QCheckBox *m_unicodeParsing = nullptr;
    QCheckBox *m_unicodeDialog = nullptr;
    QCheckBox *m_disabledConstraints = nullptr;
    // Database explorer
    QCheckBox *m_systemDatabases = nullptr;
    // Reports
    QLineEdit *m_reportFolder = nullptr;
    // File management
    QRadioButton *m_systemTemp = nullptr;
    QRadioButton *m_specifiedTemp = nullptr;
    QLineEdit *m_tempFolder = nullptr;
    QCheckBox *m_reopenLast = nullptr;
    // Filters
    QCheckBox *m_excludeSystemTables = nullptr;
    QCheckBox *m_parseCheckConstraints = nullptr;
    QCheckBox *m_treatCCAsEqual = nullptr;
    QCheckBox *m_ignoreDupExtProps = nullptr;
    QCheckBox *m_computedText = nullptr;
    QCheckBox *m_simpleConstraints = nullptr;
    QCheckBox *m_unnamedDefaults = nullptr;
    QCheckBox *m_fileGroupsCompare = nullptr;
    QCheckBox *m_fileGroupsTransform = nullptr;
    // Text comparison
    QCheckBox *m_ignoreTrailing = nullptr;
    QCheckBox *m_supplementary = nullptr;
    // Synchronization
    QButtonGroup *m_destination = nullptr;
    QLineEdit *m_subfolder = nullptr;
    QLineEdit *m_specificFolder = nullptr;
    QCheckBox *m_filePerObject = nullptr;
    QCheckBox *m_updateDatabase = nullptr;
    QSpinBox *m_timeout = nullptr;
    QLabel *m_timeoutUnit = nullptr;
    QCheckBox *m_lineLimit = nullptr;
    QSpinBox *m_lineLength = nullptr;
    // Integration
    QCheckBox *m_useEditor = nullptr;
    QLineEdit *m_editorFile = nullptr;
    QLineEdit *m_editorCommand = nullptr;
    QCheckBox *m_useCompareUtil = nullptr;
    QLineEdit *m_compareFile = nullptr;
    QLineEdit *m_compareCommand = nullptr;
    // Updates
    QButtonGroup *m_liveFetch = nullptr;
    QSpinBox *m_scheduleDays = nullptr;
    QCheckBox *m_dialup = nullptr;
    QLineEdit *m_updatesUrl = nullptr;
    QLineEdit *m_feedbackUrl = nullptr;
    // Debug
    QCheckBox *m_logging = nullptr;
    QLineEdit *m_logPath = nullptr;
    QButtonGroup *m_logLevel = nullptr;
    QRadioButton *m_noTrace = nullptr;
    QRadioButton *m_trace = nullptr;
    QLineEdit *m_traceFile = nullptr;
};

} // namespace kestrum
