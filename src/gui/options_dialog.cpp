/*
 * Builds the options window page by page and moves settings between a TAppOptions value and the
 * controls. fill writes options into the controls, refreshEnabled greys out what the current
 * choices make irrelevant, and Collect reads the controls back. Apply ties these together: it
 * validates, collects, saves, updates m_options and then emits Applied. Radio button ids double as
 * the stored numeric values, so the order of the label lists matters. The logging level and path
 * travel separately, through the configuration file named by m_loggingFile.
 */
#include "gui/options_dialog.h"

#include "foundation/exceptions.h"
#include "workflow/app_options_store.h"
#include "workflow/exception_guard.h"
#include "workflow/logging_configuration.h"
#include "workflow/logging_setup.h"
#include "workflow/settings_store.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrum {

namespace {

// Indexed by the button ids of m_logLevel, so the order must match the labels on the logging page:
// id 2 is "Warning messages or above" and gives "WARN". fill looks a name up here to find the
// button, and Apply goes the other way. fill's loop has the length 5 written out.
const char *const kLevels[] = {"FATAL", "ERROR", "WARN", "INFO", "DEBUG"};

// An edit with a browse button for a program or a folder.
QWidget *browseRow(QWidget *parent, QLineEdit *&edit, bool folder, const QString &title)
{
    // The edit and its button share this row widget as parent. refreshEnabled relies on that: it
    // disables the edit's parentWidget, which greys out both together. The caller receives the
    // edit through the reference parameter and places the returned row in its own layout.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    edit = new QLineEdit(row);
    auto *button = new QToolButton(row);
    button->setText(QStringLiteral("..."));
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    // The click handler runs long after this function returns, so it holds the edit's address
    // itself rather than depending on the caller's variable, which may be a local such as specific
    // in the constructor.
    QLineEdit *target = edit;
    QObject::connect(button, &QToolButton::clicked, row, [row, target, folder, title] {
        // The dialog starts from the text now in the edit. Cancelling gives an empty string, and
        // the edit then keeps what it had.
        const QString chosen = folder ? QFileDialog::getExistingDirectory(row, title, target->text())
                                      : QFileDialog::getOpenFileName(row, title, target->text(),
                                                                     QStringLiteral("All Executable Files (*)"));
        if (!chosen.isEmpty())
            target->setText(chosen);
    });
    return row;
}

} // namespace

// Creates all the controls first and loads values last. The handlers connected along the way call
// refreshEnabled, which touches controls on nearly every page, so nothing may toggle a connected
// control before the last page exists.
TfrmOptions::TfrmOptions(const TAppOptions &options, QWidget *parent)
    : QDialog(parent), m_options(options), m_loggingFile(LoggingConfigurationFile())
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    resize(760, 520);
    auto *outer = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    m_pageList = new QListWidget(this);
    m_pageList->setFixedWidth(170);
    m_pageList->setSpacing(3);
    m_stack = new QStackedWidget(this);
    body->addWidget(m_pageList);
    body->addWidget(m_stack, 1);
    outer->addLayout(body, 1);

    // User interface
    {
        QWidget *page = addPage(QStringLiteral("USER_INTERFACE"), QStringLiteral("User Interface"));
        auto *layout = new QVBoxLayout(page);
        auto *icons = new QGroupBox(QStringLiteral("Icon Set for Comparison Results Treeview"), page);
        auto *iconLayout = new QVBoxLayout(icons);
        m_iconSet = new QButtonGroup(this);
        // The position in this list becomes the button id and is stored as
        // LookAndFeelStatusIconSet. Reordering the labels would change the meaning of settings
        // already saved.
        const QStringList sets{"&Missing / extra icons", "Source / target icons (&Dim)", "&Source / target icons"};
        for (int i = 0; i < sets.size(); ++i) {
            auto *button = new QRadioButton(sets.at(i), icons);
            m_iconSet->addButton(button, i);
            iconLayout->addWidget(button);
        }
        layout->addWidget(icons);
        auto *form = new QFormLayout;
        m_lookAndFeel = new QComboBox(page);
        // The combo box index is stored as LookAndFeel, so new styles belong at the end, and the
        // upper bound 4 in fill has to grow with them.
        m_lookAndFeel->addItems({"Standard", "Enhanced", "Flat", "XP", "Modern"});
        form->addRow(QStringLiteral("User interface style:"), m_lookAndFeel);
        layout->addLayout(form);
        m_autoCompletion = new QCheckBox(QStringLiteral("&Auto-completion for database / script references"), page);
        m_showOwner = new QCheckBox(QStringLiteral("Show object &owner in treeview"), page);
        layout->addWidget(m_autoCompletion);
        layout->addWidget(m_showOwner);
        layout->addStretch(1);
    }
    // Messages
    {
        QWidget *page = addPage(QStringLiteral("MESSAGES"), QStringLiteral("Messages"));
        auto *layout = new QVBoxLayout(page);
        m_unicodeParsing = new QCheckBox(QStringLiteral("Unicode parsing warnings"), page);
        m_unicodeDialog = new QCheckBox(QStringLiteral("Unicode warning dialog"), page);
        m_disabledConstraints = new QCheckBox(QStringLiteral("Disabled constraints warning"), page);
        layout->addWidget(m_unicodeParsing);
        layout->addWidget(m_unicodeDialog);
        layout->addWidget(m_disabledConstraints);
        layout->addStretch(1);
    }
    // Database explorer
    {
        QWidget *page = addPage(QStringLiteral("DATABASE_EXPLORER"), QStringLiteral("DatabaseExplorer"));
        auto *layout = new QVBoxLayout(page);
        m_systemDatabases =
            new QCheckBox(QStringLiteral("Include \"system\" databases (for example, master, pubs, Northwind)"), page);
        layout->addWidget(m_systemDatabases);
        layout->addStretch(1);
    }
    // Reports
    {
        QWidget *page = addPage(QStringLiteral("REPORTS"), QStringLiteral("Reports"));
        auto *layout = new QFormLayout(page);
        layout->addRow(QStringLiteral("Report Templates Folder:"),
                       browseRow(page, m_reportFolder, true, QStringLiteral("Select Report Templates Folder")));
    }
    // File management
    {
        QWidget *page = addPage(QStringLiteral("FILE_MANAGEMENT"), QStringLiteral("File Management"));
        auto *layout = new QVBoxLayout(page);
        // These two radio buttons have the same parent and no button group, so Qt makes them
        // exclusive by themselves. One toggled connection is therefore enough to notice a change
        // in either direction.
        m_systemTemp = new QRadioButton(QStringLiteral("Use Windows temp folder"), page);
        m_specifiedTemp = new QRadioButton(QStringLiteral("Use the following temp folder:"), page);
        layout->addWidget(m_systemTemp);
        layout->addWidget(m_specifiedTemp);
        layout->addWidget(browseRow(page, m_tempFolder, true, QStringLiteral("Select Temporary Folder")));
        m_reopenLast = new QCheckBox(QStringLiteral("Re-open the last project on start up"), page);
        layout->addWidget(m_reopenLast);
        auto *reset = new QPushButton(QStringLiteral("&Reset Form Startup Positions"), page);
        reset->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        layout->addWidget(reset);
        layout->addStretch(1);
        connect(m_systemTemp, &QRadioButton::toggled, this, [this] { refreshEnabled(); });
        // Takes effect at once, without waiting for OK or Apply, and Cancel does not bring the
        // positions back.
        connect(reset, &QPushButton::clicked, this, [this] {
            auto settings = settings_store::OpenKey();
            settings->remove(QStringLiteral("FormPositions"));
            settings->sync();
            // Removing the stored positions is not enough: windows closing later in this session
            // would write theirs again, so saving is suspended as well.
            settings_store::SuspendWindowPositionSaving();
            QMessageBox::information(this, QStringLiteral("Kestrum"),
                                     QStringLiteral("Form positions will not be saved during this session.  When you "
                                                    "restart the application all forms will be displayed in their "
                                                    "original positions."));
        });
    }
    // Filters
    {
        QWidget *page = addPage(QStringLiteral("FILTERS"), QStringLiteral("Filters"));
        auto *layout = new QVBoxLayout(page);
        m_excludeSystemTables = new QCheckBox(QStringLiteral("&Filter out \"system\" tables when parsing scripts"), page);
        m_parseCheckConstraints =
            new QCheckBox(QStringLiteral("&Parse check constraints to determine whether they're equivalent"), page);
        m_treatCCAsEqual =
            new QCheckBox(QStringLiteral("&Treat check constraints that differ by parentheses as equal"), page);
        m_ignoreDupExtProps = new QCheckBox(QStringLiteral("&Ignore duplicate extended property definitions"), page);
        m_computedText =
            new QCheckBox(QStringLiteral("Parse computed column definitions to determine whether they're equivalent"), page);
        m_simpleConstraints = new QCheckBox(QStringLiteral("Ignore simple constraint differences"), page);
        m_unnamedDefaults = new QCheckBox(
            QStringLiteral("Treat unnamed default constraints and DF__*_*__(8 hex digits) names as equal"), page);
        m_fileGroupsCompare = new QCheckBox(QStringLiteral("Include file &groups in comparison"), page);
        m_fileGroupsTransform = new QCheckBox(QStringLiteral("Include file groups in t&ransformation"), page);
        for (QCheckBox *box : {m_excludeSystemTables, m_parseCheckConstraints, m_treatCCAsEqual, m_ignoreDupExtProps,
                               m_computedText, m_simpleConstraints, m_unnamedDefaults, m_fileGroupsCompare,
                               m_fileGroupsTransform})
            layout->addWidget(box);
        m_treatCCAsEqual->setContentsMargins(20, 0, 0, 0);
        layout->addStretch(1);
        // The parentheses option only applies while check constraints are parsed, and the file
        // group transformation only while file groups are compared. Each master check box
        // therefore re-evaluates the enabled state.
        connect(m_parseCheckConstraints, &QCheckBox::toggled, this, [this] { refreshEnabled(); });
        connect(m_fileGroupsCompare, &QCheckBox::toggled, this, [this] { refreshEnabled(); });
    }
    // Text comparison
    {
        QWidget *page = addPage(QStringLiteral("TEXT_COMPARISON"), QStringLiteral("Text Comparison"));
        auto *layout = new QVBoxLayout(page);
        m_ignoreTrailing = new QCheckBox(QStringLiteral("Ignore trailing whitespace"), page);
        m_supplementary = new QCheckBox(QStringLiteral("Include supplemental SQL text in comparison"), page);
        layout->addWidget(m_ignoreTrailing);
        layout->addWidget(m_supplementary);
        layout->addStretch(1);
    }
    // Synchronization
    {
        QWidget *page = addPage(QStringLiteral("SYNCHRONIZATION"), QStringLiteral("Synchronization"));
        auto *layout = new QVBoxLayout(page);
        auto *output = new QGroupBox(QStringLiteral("Change Script Output Options"), page);
        auto *grid = new QGridLayout(output);
        m_destination = new QButtonGroup(this);
        // The list position is the button id, the grid row and the integer value of
        // TChangeScriptDestination all at once. Choice 2 sits in row 2 next to the subfolder edit,
        // and choice 3 in row 3 next to the specific folder. Inserting a choice means changing the
        // enum, these rows and the ids tested in refreshEnabled and Validate.
        const QStringList choices{"Don't produce change scripts", "Script to target script file folder",
                                  "Script to subfolder within target file folder:", "Script to specific folder:"};
        for (int i = 0; i < choices.size(); ++i) {
            auto *button = new QRadioButton(choices.at(i), output);
            m_destination->addButton(button, i);
            grid->addWidget(button, i, 0);
        }
        m_subfolder = new QLineEdit(output);
        grid->addWidget(m_subfolder, 2, 1);
        QLineEdit *specific = nullptr;
        grid->addWidget(browseRow(output, specific, true, QStringLiteral("Select Change Script Folder")), 3, 1);
        m_specificFolder = specific;
        m_filePerObject =
            new QCheckBox(QStringLiteral("Produce a script file per object (QFKM_OUT_1.SQL, QFKM_OUT_2.SQL etc.)"), output);
        grid->addWidget(m_filePerObject, 4, 0, 1, 2);
        grid->setColumnStretch(1, 1);
        layout->addWidget(output);
        m_updateDatabase = new QCheckBox(QStringLiteral("Update database directly if specified"), page);
        layout->addWidget(m_updateDatabase);
        auto *timeoutRow = new QHBoxLayout;
        timeoutRow->addWidget(new QLabel(QStringLiteral("ADO Command Time-out:"), page));
        m_timeout = new QSpinBox(page);
        // A spin box clamps what it is given, so a stored time-out of 100000 shows as 86400, and
        // the next Apply saves 86400. The line length and update interval boxes behave the same
        // way within their own ranges.
        m_timeout->setRange(0, 86400);
        m_timeoutUnit = new QLabel(page);
        timeoutRow->addWidget(m_timeout);
        timeoutRow->addWidget(m_timeoutUnit, 1);
        layout->addLayout(timeoutRow);
        auto *lineRow = new QHBoxLayout;
        m_lineLimit = new QCheckBox(QStringLiteral("Limit length of script line:"), page);
        m_lineLength = new QSpinBox(page);
        m_lineLength->setRange(1, 100000);
        lineRow->addWidget(m_lineLimit);
        lineRow->addWidget(m_lineLength);
        lineRow->addWidget(new QLabel(QStringLiteral("characters"), page), 1);
        layout->addLayout(lineRow);
        layout->addStretch(1);
        // idToggled fires for the button going off as well as for the one coming on. Running
        // refreshEnabled twice does no harm, because it only looks at the current state.
        connect(m_destination, &QButtonGroup::idToggled, this, [this] { refreshEnabled(); });
        connect(m_lineLimit, &QCheckBox::toggled, this, [this] { refreshEnabled(); });
        connect(m_timeout, &QSpinBox::valueChanged, this, [this](int value) { m_timeoutUnit->setText(TimeoutUnitText(value)); });
    }
    // Outside programs
    {
        QWidget *page = addPage(QStringLiteral("INTEGRATION"), QStringLiteral("ThirdPartyIntegration"));
        auto *layout = new QFormLayout(page);
        m_useEditor = new QCheckBox(QStringLiteral("Use external editor:"), page);
        layout->addRow(m_useEditor);
        layout->addRow(QStringLiteral("Program:"), browseRow(page, m_editorFile, false, QStringLiteral("Select Editor")));
        m_editorCommand = new QLineEdit(page);
        // Shown only while the edit is empty; placeholder text is not part of text(), so Collect
        // stores an empty command line in that case.
        m_editorCommand->setPlaceholderText(QStringLiteral("for example: [file] +[line]"));
        layout->addRow(QStringLiteral("Command line format:"), m_editorCommand);
        m_useCompareUtil = new QCheckBox(QStringLiteral("Use external comparison utility:"), page);
        layout->addRow(m_useCompareUtil);
        layout->addRow(QStringLiteral("Program:"),
                       browseRow(page, m_compareFile, false, QStringLiteral("Select Comparison Utility")));
        m_compareCommand = new QLineEdit(page);
        m_compareCommand->setPlaceholderText(QStringLiteral("for example: [file1] [file2] --label [caption1] --label [caption2]"));
        layout->addRow(QStringLiteral("Command line format:"), m_compareCommand);
        auto *note = new QLabel(QStringLiteral("The programs are started directly (no shell): the command line is split "
                                               "into arguments first, then [file1], [file2], [caption1], [caption2], "
                                               "[file], [line] and [caption] are filled in."),
                                page);
        note->setWordWrap(true);
        layout->addRow(note);
        connect(m_useEditor, &QCheckBox::toggled, this, [this] { refreshEnabled(); });
        connect(m_useCompareUtil, &QCheckBox::toggled, this, [this] { refreshEnabled(); });
    }
    // Updates
    {
        QWidget *page = addPage(QStringLiteral("UPDATES"), QStringLiteral("LiveFetch"));
        auto *layout = new QVBoxLayout(page);
        auto *schedule = new QGroupBox(QStringLiteral("Schedule"), page);
        auto *grid = new QGridLayout(schedule);
        m_liveFetch = new QButtonGroup(this);
        // The position is the integer value of TLiveFetchMethod. The third entry, id 2, is the one
        // that uses the number of days, which is why the spin box is placed in row 2.
        const QStringList methods{"No update checks (user performs check manually)",
                                  "Check for updates every time the application is used",
                                  "Regular update checks      Days between update checks:"};
        for (int i = 0; i < methods.size(); ++i) {
            auto *button = new QRadioButton(methods.at(i), schedule);
            m_liveFetch->addButton(button, i);
            grid->addWidget(button, i, 0);
        }
        m_scheduleDays = new QSpinBox(schedule);
        m_scheduleDays->setRange(1, 365);
        grid->addWidget(m_scheduleDays, 2, 1);
        layout->addWidget(schedule);
        m_dialup = new QCheckBox(QStringLiteral("Dial-Up Internet Access"), page);
        layout->addWidget(m_dialup);
        auto *form = new QFormLayout;
        m_updatesUrl = new QLineEdit(page);
        m_feedbackUrl = new QLineEdit(page);
        form->addRow(QStringLiteral("Updates:"), m_updatesUrl);
        form->addRow(QStringLiteral("Feedback:"), m_feedbackUrl);
        layout->addLayout(form);
        layout->addStretch(1);
        connect(m_liveFetch, &QButtonGroup::idToggled, this, [this] { refreshEnabled(); });
    }
    // Debugging and logging
    {
        QWidget *page = addPage(QStringLiteral("DEBUG_SETTINGS"), QStringLiteral("DebugSettings"));
        auto *layout = new QVBoxLayout(page);
        m_logging = new QCheckBox(QStringLiteral("Enable logging"), page);
        layout->addWidget(m_logging);
        auto *form = new QFormLayout;
        m_logPath = new QLineEdit(page);
        form->addRow(QStringLiteral("Log file path:"), m_logPath);
        layout->addLayout(form);
        auto *levels = new QGroupBox(QStringLiteral("Logging Level"), page);
        auto *levelLayout = new QVBoxLayout(levels);
        m_logLevel = new QButtonGroup(this);
        // Must stay in step with kLevels, entry by entry.
        const QStringList names{"Fatal messages only", "Error or fatal messages", "Warning messages or above",
                                "Info messages or above", "All messages (including debug)"};
        for (int i = 0; i < names.size(); ++i) {
            auto *button = new QRadioButton(names.at(i), levels);
            m_logLevel->addButton(button, i);
            levelLayout->addWidget(button);
        }
        layout->addWidget(levels);
        // Exclusive through their shared parent, the page. The level buttons belong to another
        // parent and their own group, so picking a level does not disturb the trace choice.
        m_noTrace = new QRadioButton(QStringLiteral("No Debug Logging"), page);
        m_trace = new QRadioButton(QStringLiteral("Log Trace Info To File:"), page);
        m_traceFile = new QLineEdit(page);
        layout->addWidget(m_noTrace);
        auto *traceRow = new QHBoxLayout;
        traceRow->addWidget(m_trace);
        traceRow->addWidget(m_traceFile, 1);
        layout->addLayout(traceRow);
        layout->addStretch(1);
        connect(m_logging, &QCheckBox::toggled, this, [this] { refreshEnabled(); });
        connect(m_trace, &QRadioButton::toggled, this, [this] { refreshEnabled(); });
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    outer->addWidget(buttons);
    // OK closes the window only when Apply succeeds. A refused value leaves it open so that the
    // user can correct it.
    connect(buttons, &QDialogButtonBox::accepted, this, GuardedSlot([this] {
                if (Apply())
                    accept();
            }));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Apply's result is not needed here, since the window stays open either way.
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, GuardedSlot([this] { Apply(); }));
    // The list row serves directly as the stack index, which holds because addPage adds one entry
    // to each in the same call.
    connect(m_pageList, &QListWidget::currentRowChanged, m_stack, &QStackedWidget::setCurrentIndex);
    m_pageList->setCurrentRow(0);

    // The options as stored now, not as the window last held them.
    QStringList problems;
    // This comes last because fill needs every control to exist. It also replaces the m_options
    // taken from the constructor argument, so Apply's later before-and-after comparison starts
    // from the stored values. An unknown logging level makes fill throw, and construction then
    // fails.
    fill(LoadOptions(&problems));
}

// Adds one list entry and one empty page at the same index, and returns the page for the caller to
// lay out. The stack owns the page and the list owns the item.
QWidget *TfrmOptions::addPage(const QString &name, const QString &title)
{
    auto *item = new QListWidgetItem(title, m_pageList);
    // The fixed name is kept beside the visible title, so a page can be identified without
    // depending on its wording.
    item->setData(Qt::UserRole, name);
    auto *page = new QWidget(m_stack);
    m_stack->addWidget(page);
    return page;
}

// Switches to another logging configuration and reads it by refilling the whole window from
// m_options. Edits not yet applied are lost on every page, so call this before the user starts
// working.
void TfrmOptions::SetLoggingFile(const QString &fileName)
{
    m_loggingFile = fileName;
    fill(m_options);
}

void TfrmOptions::fill(const TAppOptions &o)
{
    // o may be m_options itself, as when SetLoggingFile calls, so nothing below may change
    // m_options while o is still being read.
    m_options = o;
    // Values outside 0 to 2 fall back to 2, so both 7 and -1 select the third button. The check
    // has to come first, because button() returns null for an unknown id.
    const int iconSet = o.LookAndFeelStatusIconSet >= 0 && o.LookAndFeelStatusIconSet <= 2 ? o.LookAndFeelStatusIconSet : 2;
    m_iconSet->button(iconSet)->setChecked(true);
    // Clamped to the five styles: 9 becomes 4 and -3 becomes 0.
    m_lookAndFeel->setCurrentIndex(qBound(0, o.LookAndFeel, 4));
    m_autoCompletion->setChecked(o.DBRefAutoCompletion);
    m_showOwner->setChecked(o.ShowObjectOwnerInTreeView);
    m_unicodeParsing->setChecked(o.UnicodeParsingErrorWarnings);
    m_unicodeDialog->setChecked(o.UnicodeWarningDialog);
    m_disabledConstraints->setChecked(o.DisabledConstraintsWarnings);
    m_systemDatabases->setChecked(o.DBExplorerIncludeSystemTables);
    m_reportFolder->setText(o.ReportTemplateFolder);
    // Both buttons are set because clearing one of an exclusive pair does not select the other. On
    // the first fill neither is checked, so setting only the first to false would leave no choice
    // at all.
    m_systemTemp->setChecked(o.UseWindowsTempFolder);
    m_specifiedTemp->setChecked(!o.UseWindowsTempFolder);
    m_tempFolder->setText(o.SpecifiedTempFolder);
    m_reopenLast->setChecked(o.ReopenLastProject);
    m_excludeSystemTables->setChecked(o.MiscExcludeSystemTables);
    m_parseCheckConstraints->setChecked(o.MiscParseCheckConstraints);
    m_treatCCAsEqual->setChecked(o.MiscTreatCCAsEqual);
    m_ignoreDupExtProps->setChecked(o.IgnoreDupExtPropsInScript);
    // Despite the label's wording about parsing, the box shows this flag directly, without
    // negation, and Collect stores it the same way.
    m_computedText->setChecked(o.IgnoreComputedTextParenDiffs);
    m_simpleConstraints->setChecked(o.IgnoreSimpleConstraintDiffs);
    m_unnamedDefaults->setChecked(o.IdentifyUnnamedDefaultNames);
    m_fileGroupsCompare->setChecked(o.IncludeFileGroupsInCompare);
    m_fileGroupsTransform->setChecked(o.IncludeFileGroupsInTransform);
    m_ignoreTrailing->setChecked(o.CompareUtilIgnoreTrailingWhitespace);
    m_supplementary->setChecked(o.CompareIncludeSupplSQLText);
    // Needs a value from 0 to 3, the ids handed out in the constructor; button() has nothing to
    // return for others.
    m_destination->button(int(o.ChangeScriptDestination))->setChecked(true);
    m_subfolder->setText(o.ChangeScriptSubfolder);
    m_specificFolder->setText(o.ChangeScriptSpecificFolder);
    // The option says "one file" while the check box says "a file per object", so the value is
    // negated here and again in Collect.
    m_filePerObject->setChecked(!o.ChangeScriptToOneFile);
    m_updateDatabase->setChecked(o.ChangeScriptUpdateDatabase);
    m_timeout->setValue(o.ADOCommandTimeout);
    // Set explicitly because valueChanged is not emitted when the value stays the same. A new spin
    // box already holds 0, so a stored 0 would otherwise leave the unit label blank.
    m_timeoutUnit->setText(TimeoutUnitText(o.ADOCommandTimeout));
    m_lineLimit->setChecked(o.UseLineLengthLimit);
    m_lineLength->setValue(o.SQLScriptLineLengthLimit);
    m_useEditor->setChecked(o.ExternalEditorEnabled);
    m_editorFile->setText(o.ExternalEditorFileName);
    m_editorCommand->setText(o.EditorCommandLine);
    m_useCompareUtil->setChecked(o.CompareUtilEnabled);
    m_compareFile->setText(o.CompareUtilFileName);
    m_compareCommand->setText(o.CompareUtilCommandLine);
    // As with the destination, the enum value must be one of the button ids, here 0 to 2.
    m_liveFetch->button(int(o.LiveFetchMethod))->setChecked(true);
    m_scheduleDays->setValue(o.LiveFetchScheduleDays);
    m_dialup->setChecked(o.LiveFetchUseDialup);
    m_updatesUrl->setText(o.LiveFetchSiteURL);
    m_feedbackUrl->setText(o.FeedbackSiteURL);
    m_logging->setChecked(o.Log4Delphi);
    // The level and path come from the logging configuration file, not from o, so each fill reads
    // that file again.
    const TLoggingConfiguration logging = ReadLoggingConfiguration(m_loggingFile);
    m_logPath->setText(logging.Path);
    // The comparison is exact and case-sensitive: "WARN" gives 2, while "warn" matches nothing and
    // stays -1. An unmatched level raises an error instead of showing a level that was not
    // configured.
    int level = -1;
    for (int i = 0; i < 5; ++i) {
        if (logging.Level == QLatin1String(kLevels[i]))
            level = i;
    }
    if (level < 0)
        throw EQFInternalError(QStringLiteral("Unable to set logging level \"%1\" on form.").arg(logging.Level));
    m_logLevel->button(level)->setChecked(true);
    m_noTrace->setChecked(!o.TraceLog);
    m_trace->setChecked(o.TraceLog);
    m_traceFile->setText(o.TraceLogFile);
    // The toggled handlers run only for controls whose state really changed, so one final call
    // makes the enabled state right whatever was set above.
    refreshEnabled();
}

// Works out every dependent control's enabled state from scratch, so it can be called at any time
// and in any order. It only enables and disables: a disabled edit keeps its text, and Collect
// still stores it, so a folder typed earlier survives switching to another choice and back.
void TfrmOptions::refreshEnabled()
{
    // The parent is the row made by browseRow, so the browse button is switched along with the
    // edit.
    m_tempFolder->parentWidget()->setEnabled(m_specifiedTemp->isChecked());
    m_treatCCAsEqual->setEnabled(m_parseCheckConstraints->isChecked());
    m_fileGroupsTransform->setEnabled(m_fileGroupsCompare->isChecked());
    // The id is -1 while nothing is checked, which disables all three controls below. With id 2
    // the subfolder edit and the per-object box are enabled and the specific folder is not; with
    // id 1 only the per-object box is.
    const int destination = m_destination->checkedId();
    m_subfolder->setEnabled(destination == 2);
    m_specificFolder->parentWidget()->setEnabled(destination == 3);
    m_filePerObject->setEnabled(destination > 0);
    m_lineLength->setEnabled(m_lineLimit->isChecked());
    m_editorFile->parentWidget()->setEnabled(m_useEditor->isChecked());
    m_editorCommand->setEnabled(m_useEditor->isChecked());
    m_compareFile->parentWidget()->setEnabled(m_useCompareUtil->isChecked());
    m_compareCommand->setEnabled(m_useCompareUtil->isChecked());
    m_scheduleDays->setEnabled(m_liveFetch->checkedId() == 2);
    // Only the path follows the logging check box; the level buttons stay available while logging
    // is off.
    m_logPath->setEnabled(m_logging->isChecked());
    m_traceFile->setEnabled(m_trace->isChecked());
}

// The reverse of fill for everything kept in TAppOptions. It changes neither the window nor
// storage, and it does not validate; Apply calls Validate first. The logging level and path are
// not in the result.
TAppOptions TfrmOptions::Collect() const
{
    // Starting from m_options rather than an empty value keeps any setting that has no control in
    // this window.
    TAppOptions o = m_options;
    o.LookAndFeelStatusIconSet = m_iconSet->checkedId();
    o.LookAndFeel = m_lookAndFeel->currentIndex();
    o.DBRefAutoCompletion = m_autoCompletion->isChecked();
    o.ShowObjectOwnerInTreeView = m_showOwner->isChecked();
    o.UnicodeParsingErrorWarnings = m_unicodeParsing->isChecked();
    o.UnicodeWarningDialog = m_unicodeDialog->isChecked();
    o.DisabledConstraintsWarnings = m_disabledConstraints->isChecked();
    o.DBExplorerIncludeSystemTables = m_systemDatabases->isChecked();
    o.ReportTemplateFolder = m_reportFolder->text();
    o.UseWindowsTempFolder = m_systemTemp->isChecked();
    o.SpecifiedTempFolder = m_tempFolder->text();
    o.ReopenLastProject = m_reopenLast->isChecked();
    o.MiscExcludeSystemTables = m_excludeSystemTables->isChecked();
    o.MiscParseCheckConstraints = m_parseCheckConstraints->isChecked();
    o.MiscTreatCCAsEqual = m_treatCCAsEqual->isChecked();
    o.IgnoreDupExtPropsInScript = m_ignoreDupExtProps->isChecked();
    o.IgnoreComputedTextParenDiffs = m_computedText->isChecked();
    o.IgnoreSimpleConstraintDiffs = m_simpleConstraints->isChecked();
    o.IdentifyUnnamedDefaultNames = m_unnamedDefaults->isChecked();
    o.IncludeFileGroupsInCompare = m_fileGroupsCompare->isChecked();
    o.IncludeFileGroupsInTransform = m_fileGroupsTransform->isChecked();
    o.CompareUtilIgnoreTrailingWhitespace = m_ignoreTrailing->isChecked();
    o.CompareIncludeSupplSQLText = m_supplementary->isChecked();
    // checkedId is -1 when no button is checked; qMax turns that into 0, the choice that produces
    // no scripts.
    o.ChangeScriptDestination = TChangeScriptDestination(qMax(0, m_destination->checkedId()));
    o.ChangeScriptSubfolder = m_subfolder->text();
    o.ChangeScriptSpecificFolder = m_specificFolder->text();
    // The per-object choice only means something while scripts are produced.
    if (o.ChangeScriptDestination != TChangeScriptDestination::None)
        o.ChangeScriptToOneFile = !m_filePerObject->isChecked();
    o.ChangeScriptUpdateDatabase = m_updateDatabase->isChecked();
    o.ADOCommandTimeout = m_timeout->value();
    o.UseLineLengthLimit = m_lineLimit->isChecked();
    o.SQLScriptLineLengthLimit = m_lineLength->value();
    o.ExternalEditorEnabled = m_useEditor->isChecked();
    o.ExternalEditorFileName = m_editorFile->text();
    o.EditorCommandLine = m_editorCommand->text();
    o.CompareUtilEnabled = m_useCompareUtil->isChecked();
    o.CompareUtilFileName = m_compareFile->text();
    o.CompareUtilCommandLine = m_compareCommand->text();
    // Unlike the destination, a missing choice here has no fallback. Throwing prevents -1 from
    // being cast to a TLiveFetchMethod and saved.
    if (m_liveFetch->checkedId() < 0)
        throw EQFInternalError(QStringLiteral("One of the radio buttons for Live Fetch Method must be checked - internal error."));
    o.LiveFetchMethod = TLiveFetchMethod(m_liveFetch->checkedId());
    o.LiveFetchScheduleDays = m_scheduleDays->value();
    o.LiveFetchUseDialup = m_dialup->isChecked();
    o.LiveFetchSiteURL = m_updatesUrl->text();
    o.FeedbackSiteURL = m_feedbackUrl->text();
    o.Log4Delphi = m_logging->isChecked();
    o.TraceLog = m_trace->isChecked();
    o.TraceLogFile = m_traceFile->text();
    return o;
}

// Returns the message to show the user, or an empty string when the settings are acceptable. It
// reads the controls, not m_options, so it judges what is about to be saved, and it stops at the
// first problem.
QString TfrmOptions::Validate() const
{
    // At least one output must remain. Choice 0 passes while the database update box is checked,
    // and an unchecked box passes with any script destination from 1 to 3.
    if (m_destination->checkedId() == 0 && !m_updateDatabase->isChecked())
        return QStringLiteral("You may not turn off change script generation and database updates because this prevents "
                              "Kestrum from performing transforms.");
    // The folder matters only when it is the chosen one. isDir is false for an empty path, a
    // missing folder and a plain file alike, so all three give the same message. The folder is not
    // created.
    if (m_specifiedTemp->isChecked() && !QFileInfo(m_tempFolder->text()).isDir())
        return QStringLiteral("Temporary folder doesn't exist or is invalid.");
    return {};
}

// Saves the window's contents and returns true, or returns false with nothing written when
// Validate refuses. The order matters: every check runs before the first write, and listeners hear
// of the change only after it is stored.
bool TfrmOptions::Apply()
{
    const QString refusal = Validate();
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Options"), refusal);
        return false;
    }
    // Copied because m_options is overwritten below, while the old values are still needed to
    // detect what changed.
    const TAppOptions before = m_options;
    TAppOptions options = Collect();
    // Checked before anything is written, and needed because the id indexes kLevels just below,
    // where -1 would read outside the array.
    if (m_logLevel->checkedId() < 0)
        throw EQFInternalError(QStringLiteral("Unable to determine logging level from form."));
    // Gets the logging switch both before and after, along with the level name and path. With the
    // second button checked, id 1, the level passed is "ERROR".
    SaveLoggingChoice(m_loggingFile, before.Log4Delphi, options.Log4Delphi, QLatin1String(kLevels[m_logLevel->checkedId()]),
                      m_logPath->text());
    SaveOptions(options);
    // Updated only after both save calls have returned, so an exception from either leaves the
    // earlier values as the basis for the next attempt.
    m_options = options;
    // Appears only when the setting differs from the last applied state. Pressing Apply again
    // without another change shows nothing, because m_options already holds the new value.
    if (before.ShowObjectOwnerInTreeView != options.ShowObjectOwnerInTreeView) {
        QMessageBox::information(this, QStringLiteral("Options"),
                                 QStringLiteral("The following changes will only take effect after a new comparison "
                                                "operation:\r\n\r\n")
                                     + (options.ShowObjectOwnerInTreeView
                                            ? QStringLiteral("Object ownership will be shown in the treeview.")
                                            : QStringLiteral("Object ownership will not longer be shown in the treeview.")));
    }
    // Comes after saving and after the message above is dismissed, so a receiver that reloads the
    // options or asks this window finds the new values.
    Q_EMIT Applied(options);
    return true;
}

} // namespace kestrum
