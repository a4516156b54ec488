/*
 * Runs the main window: the user names two references, a ComparisonSession compares them on a
 * worker thread, and the result appears as a filtered tree beside a details pane. StartComparison
 * releases the old tree, replaces m_session and starts the worker, whose last act is to queue
 * comparisonDone back to the window's thread. Messages and parse logs from the worker cross over
 * through GuiThreadInteraction and Observer. m_busy covers the time between and gates the
 * commands. The tree shown by m_model lives in m_session, so the model must let go of it before
 * the session is replaced or destroyed.
 */
#include "gui/main_window.h"

#include "compare/result_tree.h"
#include "foundation/private_temp.h"
#include "workflow/change_script_files.h"
#include "gui/change_script_commands.h"
#include "gui/dialog_interaction.h"
#include "gui/message_log_window.h"
#include "gui/options_dialog.h"
#include "gui/project_options_dialog.h"
#include "gui/reference_box.h"
#include "gui/result_icons.h"
#include "gui/result_tree_model.h"
#include "model/database_structure.h"
#include "model/script_operation.h"
#include "workflow/app_options_store.h"
#include "workflow/change_application.h"
#include "workflow/comparison_session.h"
#include "workflow/exception_guard.h"
#include "workflow/external_tool.h"
#include "workflow/reference_text.h"
#include "workflow/settings_store.h"
#include "workflow/shorten_path.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace kestrum {

namespace {

// Shown in place of the results whenever there is none to show: at start, after a run without a
// result and after a new project.
const QString kStartText = QStringLiteral("SELECT DATABASES OR SCRIPT FILES TO COMPARE, THEN PRESS THE COMPARE BUTTON");
const QString kParsingText = QStringLiteral("Busy parsing database scripts...");
// nodePath joins with this and nodeByPath splits on it, so it must be a string that does not occur
// inside a node's text; a plain backslash or dot would cut captions apart.
const QString kPathSeparator = QStringLiteral(":$KB$:");

// Gives the text for one side's operation in the details pane. A null operation means the object
// is missing on that side and reads "None"; kinds other than Drop and Create read "?".
QString operationKindText(const TScriptOperation *operation)
{
    if (!operation)
        return QStringLiteral("None");
    switch (operation->OperationKind) {
    case TScriptOperationKind::Drop:
        return QStringLiteral("Drop");
    case TScriptOperationKind::Create:
        return QStringLiteral("Create");
    default:
        return QStringLiteral("?");
    }
}

// The texts from the top-level node down to the node.
QString nodePath(const TCompareTreeNode *node)
{
    // Climbs the Parent links, the root included, and prepends each text, so "dbo.Orders" below
    // "Tables" below a root "R" gives R, Tables, dbo.Orders in that order. A null node gives an
    // empty string, which callers take as "nothing was selected".
    QStringList texts;
    for (; node; node = node->Parent())
        texts.prepend(node->Text);
    return texts.join(kPathSeparator);
}

// Reverses nodePath: walks down from the root one text at a time and gives null as soon as a level
// has no child with that text. Matching is exact, and among siblings with equal texts the first
// one wins.
const TCompareTreeNode *nodeByPath(const TCompareTreeNode &root, const QString &path)
{
    const QStringList texts = path.split(kPathSeparator);
    // The first text stands for the root itself, so it is compared here and the loop below starts
    // at index 1. A path of three texts therefore descends two levels.
    if (texts.isEmpty() || texts.first() != root.Text)
        return nullptr;
    const TCompareTreeNode *at = &root;
    for (qsizetype i = 1; i < texts.size(); ++i) {
        const TCompareTreeNode *next = nullptr;
        for (int c = 0; c < at->ChildCount(); ++c) {
            if (at->Child(c)->Text == texts.at(i)) {
                next = at->Child(c);
                break;
            }
        }
        if (!next)
            return nullptr;
        at = next;
    }
    return at;
}

// Messages asked for from the comparison's worker thread are shown on the window's thread,
// which waits for the answer.
class GuiThreadInteraction : public UserInteraction
{
public:
    // The target is a function and not a reference because SetInteraction can swap the window's
    // interaction while this object lives; it is asked again at each message. The context only
    // supplies the thread on which messages are shown.
    GuiThreadInteraction(QObject *context, std::function<UserInteraction &()> target)
        : m_context(context), m_target(std::move(target))
    {
    }

    MessageAnswer ShowMessage(const QString &text, MessageKind kind, MessageButtons buttons,
                              const QString &title) override
    {
        // A caller already on the window's thread must be served directly: a blocking queued call
        // to one's own thread would wait for itself forever.
        if (QThread::currentThread() == m_context->thread())
            return m_target().ShowMessage(text, kind, buttons, title);
        // Stands as the answer if the call below is not carried out. The lambda may capture
        // everything by reference because this thread stays blocked until it has run.
        MessageAnswer answer = CautiousAnswer(buttons);
        QMetaObject::invokeMethod(
            m_context, [&] { answer = m_target().ShowMessage(text, kind, buttons, title); }, Qt::BlockingQueuedConnection);
        return answer;
    }
    // Answered on the calling thread; only ShowMessage changes threads.
    bool IsUnattended() const override { return m_target().IsUnattended(); }

private:
    QObject *m_context;
    std::function<UserInteraction &()> m_target;
};

} // namespace

// Hears the comparison on its worker thread and passes what it hears to the window's thread.
struct TfrmMain::Observer : ComparisonObserver
{
    // The window must outlive the run, since the worker reports through this reference. The
    // window's destructor waits for the worker before its members go.
    explicit Observer(TfrmMain &window) : Window(window) {}

    void Status(const QString &text) override
    {
        // Queued without waiting, so the comparison is not slowed by repainting. The text is
        // captured by value because the caller's string may be gone when the lambda runs, and the
        // window as context lets Qt drop calls still pending when it is destroyed.
        QMetaObject::invokeMethod(&Window, [w = &Window, text] { w->SetStatusText(text); }, Qt::QueuedConnection);
    }
    void ParseMessageLog(ComparisonSide, const std::vector<TMessageLogEntry> &messages, const QString &scriptFile) override
    {
        // Messages and file name are copied into the closure for the same reason as the status
        // text: the worker goes on at once and its references need not last.
        QMetaObject::invokeMethod(
            &Window,
            [w = &Window, messages, scriptFile] {
                // Messages add up over the calls of one run, while the file name keeps just the
                // latest call's value. StartComparison empties the list for the next run.
                w->m_pendingMessages.insert(w->m_pendingMessages.end(), messages.begin(), messages.end());
                w->m_pendingMessagesFile = scriptFile;
                w->m_messageLog->ShowParseMessages(messages, scriptFile);
            },
            Qt::QueuedConnection);
    }

    TfrmMain &Window;
};

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Kestrum"));
    setWindowIcon(NodeKindIcon(0));
    // The window's own message boxes come first, so that m_interaction is valid before anything
    // below can want to show a message.
    m_ownInteraction = std::make_unique<DialogInteraction>(this);
    m_interaction = m_ownInteraction.get();
    // Dereferences m_interaction at the time of the call, which is what makes a later
    // SetInteraction reach the worker's messages too.
    m_threadInteraction = std::make_unique<GuiThreadInteraction>(this, [this]() -> UserInteraction & { return *m_interaction; });
    m_observer = std::make_unique<Observer>(*this);
    m_messageLog = new TfrmMessageLog(this);
    // Opening a message's script goes through the same path as the browse buttons, so the external
    // editor settings apply to both.
    m_messageLog->SetScriptOpener([this](const QString &file, int line, const QString &caption) {
        openScriptAtLine(file, line, caption);
    });

    // The actions must exist first: the reference page connects the browse actions, and the menus
    // and tool bar add the rest.
    buildActions();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 8, 8, 4);
    m_pages = new QStackedWidget(central);
    m_referencePage = buildReferencePage();
    m_captionPage = buildCaptionPage();
    m_pages->addWidget(m_referencePage);
    m_pages->addWidget(m_captionPage);
    // The page stack may not grow beyond its natural height, which leaves the remaining space to
    // the info text or the results below it.
    m_pages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(m_pages);

    m_infoText = new QLabel(kStartText, central);
    m_infoText->setObjectName(QStringLiteral("pnlBaseBottomInfo"));
    m_infoText->setAlignment(Qt::AlignCenter);
    m_infoText->setWordWrap(true);
    m_infoText->setFrameShape(QFrame::StyledPanel);
    // The info text and the results panel have the same stretch and share one place in the layout;
    // StartComparison, comparisonDone and newProject hide one when they show the other.
    layout->addWidget(m_infoText, 1);

    m_resultsPanel = buildResultsPanel();
    m_resultsPanel->hide();
    layout->addWidget(m_resultsPanel, 1);
    setCentralWidget(central);

    // The menus come before the tool bar, because the redo button there opens m_historyMenu, which
    // buildMenus creates.
    buildMenus();
    buildToolBar();

    m_statusText = new QLabel(this);
    m_progress = new QProgressBar(this);
    m_progress->setMaximumWidth(220);
    m_progress->setTextVisible(false);
    m_progress->hide();
    statusBar()->addWidget(m_statusText, 1);
    statusBar()->addPermanentWidget(m_progress);

    // Gives the window a usable project even if Initialise is not called; Initialise makes it
    // again from the loaded options.
    m_projects.NewProject(DefaultProjectOptions(m_options), m_includeExtendedProperties);
    // These calls touch the reference boxes, the model, the message log, the menus and the results
    // panel, so they must stay behind the code that builds those.
    applyDisplayOptions();
    refreshCommands();
    updateTitle();
    resize(1100, 720);
}

TfrmMain::~TfrmMain()
{
    // The worker uses m_session, m_observer and m_threadInteraction, which are destroyed with this
    // object, so it has to end first. closeEvent refuses to close while a comparison runs, so
    // there is normally nothing left to wait for.
    if (m_worker) {
        m_worker->wait();
    }
    // The model is a child object and is deleted after the window's members, m_session among them.
    // Without this it would still point into a tree that is already gone.
    m_model->SetTree(nullptr);
}

// ---- Construction ---------------------------------------------------------------------------

void TfrmMain::buildActions()
{
    // Makes an action owned by the window and splits its hint in two.
    const auto action = [this](const QString &text, const QString &hint, const QIcon &icon = {}) {
        auto *a = new QAction(icon, text, this);
        // Hints read "short|long": the tool tip shows the short part, the status bar the long one.
        const qsizetype bar = hint.indexOf(QLatin1Char('|'));
        // For "New Project|Create new Kestrum project." the bar is at 11: the tool tip gets the 11
        // characters before it and the status tip what follows. Without a bar, indexOf gives -1
        // and both get the whole hint.
        a->setToolTip(bar < 0 ? hint : hint.left(bar));
        a->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
        return a;
    };
    QStyle *s = style();
    m_actFileNew = action(QStringLiteral("&New Project"), QStringLiteral("New Project|Create new Kestrum project."),
                          s->standardIcon(QStyle::SP_FileIcon));
    m_actFileNew->setShortcut(QKeySequence::New);
    m_actFileOpen = action(QStringLiteral("&Open Project..."), QStringLiteral("Open Project|Open Kestrum project file."),
                           s->standardIcon(QStyle::SP_DialogOpenButton));
    m_actFileOpen->setShortcut(QKeySequence::Open);
    m_actFileSave = action(QStringLiteral("&Save Project"), QStringLiteral("Save Project|Save Kestrum project file."),
                           s->standardIcon(QStyle::SP_DialogSaveButton));
    m_actFileSave->setShortcut(QKeySequence::Save);
    m_actFileSaveAs = action(QStringLiteral("Save Project &As..."),
                             QStringLiteral("Save Project As...|Save Kestrum project file using new name."));
    m_actFileClose = action(QStringLiteral("&Close Project"), QStringLiteral("Close Project|Close Kestrum project."),
                            s->standardIcon(QStyle::SP_DialogCloseButton));
    m_actFileExit = action(QStringLiteral("E&xit"), QStringLiteral("Exit Application|Exit Kestrum."));
    m_actFileExit->setShortcut(QKeySequence::Quit);
    m_actCompare = action(QStringLiteral("Start &Comparison"),
                          QStringLiteral("Start Comparison|Compare selected databases or scripts."),
                          s->standardIcon(QStyle::SP_MediaPlay));
    m_actCompare->setShortcut(Qt::Key_F5);
    m_actRedoCompare = action(QStringLiteral("&Redo Comparison"), QStringLiteral("Redo Compare|Redo previous comparison."),
                              s->standardIcon(QStyle::SP_BrowserReload));
    m_actSwitch = action(QStringLiteral("Switch Source and Target"),
                         QStringLiteral("Switch Source and Target|Switch source and target databases / scripts and redo "
                                        "comparison."),
                         SwitchIcon());
    m_actOnlyDifferent = action(QStringLiteral("Display Only Different Nodes"),
                                QStringLiteral("Display Only Different Nodes|Toggle between displaying all items and just "
                                               "the items that are different."),
                                StateIcon(2, 1));
    m_actOnlyDifferent->setCheckable(true);
    // Checked before toggled is connected further down. The connected slot uses m_model and
    // m_tree, which do not exist until the results panel is built.
    m_actOnlyDifferent->setChecked(true);
    m_actBrowseSource = action(QStringLiteral("&Browse for script..."), QStringLiteral("Browse for the source script"));
    m_actBrowseTarget = action(QStringLiteral("&Browse for script..."), QStringLiteral("Browse for the target script"));
    m_actViewSourceFile = action(QStringLiteral("View &Source File"), QStringLiteral("View the source script file"));
    m_actViewTargetFile = action(QStringLiteral("View &Target File"), QStringLiteral("View the target script file"));
    m_actViewExcluded = action(QStringLiteral("View &Excluded Objects List"), QString());
    m_actViewMessageLog = action(QStringLiteral("&Message Log"), QStringLiteral("Message Log|Show the messages of the last parse."));
    m_actReports = action(QStringLiteral("Re&ports"), QStringLiteral("Reports|Generate a report."));
    m_actProjectOptions = action(QStringLiteral("&Project Options"),
                                 QStringLiteral("Project Options|Change settings that can be saved with the project."),
                                 s->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_actOptions = action(QStringLiteral("&Options"), QStringLiteral("Options|Configure Kestrum."),
                          s->standardIcon(QStyle::SP_ComputerIcon));
    m_actCommandLine = action(QStringLiteral("Show Command-&Line Arguments"), QStringLiteral("Show Command-Line Arguments"));
    // Stays hidden until SetCommandLineArguments receives a list that is not empty.
    m_actCommandLine->setVisible(false);
    m_actAbout = action(QStringLiteral("About..."), QStringLiteral("About Kestrum|Additional information about Kestrum."));
    m_actNextDifference = action(QStringLiteral("&Next Difference"), QStringLiteral("Next Difference|Go to the next different node."),
                                 s->standardIcon(QStyle::SP_ArrowDown));
    m_actNextDifference->setShortcut(Qt::Key_F7);
    m_actPreviousDifference = action(QStringLiteral("Pre&vious Difference"),
                                     QStringLiteral("Previous Difference|Go to the previous different node."),
                                     s->standardIcon(QStyle::SP_ArrowUp));
    m_actPreviousDifference->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));

    // Every node command needs its entry here: NodeCommandAction looks it up with at(), which
    // throws for a missing one, and RefreshNodeCommands uses the pointers without a null check.
    m_nodeActions[NodeCommand::MakeTargetLikeSource] =
        action(QStringLiteral("&Make Target Like Source"),
               QStringLiteral("Apply changes to target|Apply changes to target node + generate change scripts (if "
                              "appropriate options selected)."));
    m_nodeActions[NodeCommand::PreviewChangeFirst] =
        action(QStringLiteral("&Preview Change First"),
               QStringLiteral("Preview changes to transform target|Preview changes before applying to target."));
    m_nodeActions[NodeCommand::CompareSQLText] =
        action(QStringLiteral("&Compare SQL Text"),
               QStringLiteral("Compare SQL for source and target|Compare source and target SQL using external "
                              "comparison utility (requires configuration)."));
    m_nodeActions[NodeCommand::ClearWorkingDefaults] =
        action(QStringLiteral("Clear \"Working Defaults\""),
               QStringLiteral("Clear user-supplied defaults|Clears user-supplied defaults for the selected node so that "
                              "they can be re-entered."));
    m_nodeActions[NodeCommand::ExecuteProcedure] = action(QStringLiteral("&Execute Procedure"), QString());
    // Include and Exclude are not in m_nodeActions since they need no registered handler; the
    // window carries them out itself in includeOrExclude.
    m_actInclude = action(QStringLiteral("&Include Object"), QString());
    m_actExclude = action(QStringLiteral("E&xclude Object"), QString());

    for (auto &[command, act] : m_nodeActions) {
        // The init-capture copies the command into the closure under the same name, so the slot
        // does not depend on the loop's structured binding.
        connect(act, &QAction::triggered, this, GuardedSlot([this, command = command] { runNodeCommand(command); }));
    }
    connect(m_actFileNew, &QAction::triggered, this, GuardedSlot([this] { newProject(); }));
    connect(m_actFileOpen, &QAction::triggered, this, GuardedSlot([this] { openProjectCommand(); }));
    connect(m_actFileSave, &QAction::triggered, this, GuardedSlot([this] { saveProject(); }));
    connect(m_actFileSaveAs, &QAction::triggered, this, GuardedSlot([this] { saveProjectAs(); }));
    connect(m_actFileClose, &QAction::triggered, this, GuardedSlot([this] { closeProject(); }));
    // Exit goes through close() and so through closeEvent, which may ask about unsaved changes or
    // refuse while busy.
    connect(m_actFileExit, &QAction::triggered, this, &QWidget::close);
    connect(m_actCompare, &QAction::triggered, this, GuardedSlot([this] { CompareCommand(); }));
    // Redo is the first history entry chosen again, so it asks for confirmation just as a pick
    // from the history menu does.
    connect(m_actRedoCompare, &QAction::triggered, this, GuardedSlot([this] { historyEntryChosen(0); }));
    connect(m_actSwitch, &QAction::triggered, this, GuardedSlot([this] { switchSourceAndTarget(); }));
    // toggled fires for a click as well as for setChecked from code; SetDisplayOnlyDifferentNodes
    // relies on this to call itself back.
    connect(m_actOnlyDifferent, &QAction::toggled, this, GuardedSlot([this](bool on) { SetDisplayOnlyDifferentNodes(on); }));
    connect(m_actViewSourceFile, &QAction::triggered, this, GuardedSlot([this] { viewScriptFile(true); }));
    connect(m_actViewTargetFile, &QAction::triggered, this, GuardedSlot([this] { viewScriptFile(false); }));
    connect(m_actViewExcluded, &QAction::triggered, this, GuardedSlot([this] { showExcludedObjects(); }));
    connect(m_actViewMessageLog, &QAction::triggered, this, [this] {
        m_messageLog->show();
        m_messageLog->raise();
    });
    connect(m_actProjectOptions, &QAction::triggered, this, GuardedSlot([this] { showProjectOptions(); }));
    connect(m_actOptions, &QAction::triggered, this, GuardedSlot([this] { showOptions(); }));
    connect(m_actCommandLine, &QAction::triggered, this, GuardedSlot([this] { showCommandLine(); }));
    connect(m_actAbout, &QAction::triggered, this, GuardedSlot([this] { showAbout(); }));
    connect(m_actNextDifference, &QAction::triggered, this, [this] { GoToDifference(true); });
    connect(m_actPreviousDifference, &QAction::triggered, this, [this] { GoToDifference(false); });
    connect(m_actInclude, &QAction::triggered, this, GuardedSlot([this] { includeOrExclude(true); }));
    connect(m_actExclude, &QAction::triggered, this, GuardedSlot([this] { includeOrExclude(false); }));

    // Reports, help, the update check and feedback are not part of this program yet.
    m_actReports->setEnabled(false);
    // refreshCommands disables these while a comparison runs and enables them afterwards, then
    // narrows some by further conditions. Compare, Redo and Switch are absent because their state
    // depends on the references and the history as well.
    m_busyDisabled = {m_actFileNew,      m_actFileOpen,        m_actFileSave,       m_actFileSaveAs,
                      m_actFileClose,    m_actProjectOptions,  m_actOptions,        m_actViewSourceFile,
                      m_actViewTargetFile, m_actViewExcluded,  m_actBrowseSource,   m_actBrowseTarget,
                      m_actNextDifference, m_actPreviousDifference, m_actInclude,   m_actExclude};
}

void TfrmMain::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(m_actFileNew);
    file->addAction(m_actFileOpen);
    m_reopenMenu = file->addMenu(QStringLiteral("&Reopen"));
    // Owned by the window and not by the Reopen menu, since it is used in two places:
    // refreshRecentMenu hangs it into Reopen, and the tool bar's redo button drops it down.
    m_historyMenu = new QMenu(QStringLiteral("&Unsaved"), this);
    file->addAction(m_actFileSave);
    file->addAction(m_actFileSaveAs);
    file->addAction(m_actFileClose);
    file->addSeparator();
    file->addAction(m_actCompare);
    file->addAction(m_actRedoCompare);
    file->addSeparator();
    file->addAction(m_actFileExit);

    QMenu *select = menuBar()->addMenu(QStringLiteral("&Select"));
    QMenu *source = select->addMenu(QStringLiteral("&Source"));
    QAction *sourceDb = source->addAction(QStringLiteral("&Select source database"));
    sourceDb->setEnabled(false);
    source->addAction(m_actBrowseSource);
    QMenu *target = select->addMenu(QStringLiteral("&Target"));
    QAction *targetDb = target->addAction(QStringLiteral("&Select target database"));
    targetDb->setEnabled(false);
    target->addAction(m_actBrowseTarget);
    select->addAction(m_actSwitch);

    m_nodeMainMenu = menuBar()->addMenu(QStringLiteral("&Node"));
    m_nodeMainMenu->addAction(m_nodeActions[NodeCommand::MakeTargetLikeSource]);
    m_nodeMainMenu->addAction(m_nodeActions[NodeCommand::PreviewChangeFirst]);
    m_nodeMainMenu->addAction(m_nodeActions[NodeCommand::CompareSQLText]);
    m_nodeMainMenu->addSeparator();
    m_nodeMainMenu->addAction(m_actNextDifference);
    m_nodeMainMenu->addAction(m_actPreviousDifference);
    // Selecting a node does not refresh the node actions, so their state is worked out when the
    // menu is about to open.
    connect(m_nodeMainMenu, &QMenu::aboutToShow, this, [this] { RefreshNodeCommands(); });

    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(m_actViewSourceFile);
    view->addAction(m_actViewTargetFile);
    view->addAction(m_actViewExcluded);
    view->addAction(m_actViewMessageLog);
    view->addAction(m_actOnlyDifferent);
    view->addSeparator();
    view->addAction(m_actReports);
    view->addAction(m_actProjectOptions);
    view->addAction(m_actOptions);
    view->addAction(m_actCommandLine);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(m_actAbout);

    // The node popup menu, in the order users know.
    m_nodeMenu = new QMenu(this);
    m_nodeMenu->addAction(m_nodeActions[NodeCommand::MakeTargetLikeSource]);
    m_nodeMenu->addAction(m_nodeActions[NodeCommand::PreviewChangeFirst]);
    m_nodeMenu->addAction(m_nodeActions[NodeCommand::ClearWorkingDefaults]);
    // Kept as a member so that it can vanish together with Execute Procedure on nodes that are not
    // procedures; otherwise two separators would stand side by side.
    m_actExecuteSeparator = m_nodeMenu->addSeparator();
    m_nodeMenu->addAction(m_nodeActions[NodeCommand::ExecuteProcedure]);
    m_nodeMenu->addSeparator();
    m_nodeMenu->addAction(m_actInclude);
    m_nodeMenu->addAction(m_actExclude);
    m_nodeMenu->addSeparator();
    m_nodeMenu->addAction(m_nodeActions[NodeCommand::CompareSQLText]);
}

void TfrmMain::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Main"));
    // QMainWindow's saveState and restoreState recognise a tool bar by its object name, so
    // changing the name loses its stored state.
    bar->setObjectName(QStringLiteral("MainToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addAction(m_actFileNew);
    bar->addAction(m_actFileOpen);
    bar->addAction(m_actFileSave);
    bar->addAction(m_actFileClose);
    bar->addSeparator();
    bar->addAction(m_actProjectOptions);
    bar->addSeparator();
    bar->addAction(m_actCompare);
    // One button with two functions: a click triggers Redo, and the arrow beside it opens the
    // comparison history.
    auto *reopen = new QToolButton(bar);
    reopen->setDefaultAction(m_actRedoCompare);
    reopen->setMenu(m_historyMenu);
    reopen->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(reopen);
    bar->addAction(m_actSwitch);
    bar->addAction(m_actOnlyDifferent);
    bar->addSeparator();
    bar->addAction(m_actPreviousDifference);
    bar->addAction(m_actNextDifference);
    bar->addSeparator();
    bar->addAction(m_actOptions);
}

QWidget *TfrmMain::buildReferencePage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    m_sourceBox = new ReferenceBox(QStringLiteral("Select source script"), page);
    m_sourceBox->setObjectName(QStringLiteral("fraSelectFile1"));
    m_targetBox = new ReferenceBox(QStringLiteral("Select target script"), page);
    m_targetBox->setObjectName(QStringLiteral("fraSelectFile2"));
    auto *sourceLabel = new QLabel(QStringLiteral("&Source:"), page);
    // The label's mnemonic puts the focus into the edit box, not into the frame around it.
    sourceLabel->setBuddy(m_sourceBox->LineEdit());
    auto *targetLabel = new QLabel(QStringLiteral("&Target:"), page);
    targetLabel->setBuddy(m_targetBox->LineEdit());
    m_compareButton = new QPushButton(QStringLiteral("C&ompare"), page);
    m_compareButton->setObjectName(QStringLiteral("btnCompare"));
    m_compareButton->setDefault(true);
    m_compareButton->setAutoDefault(true);
    m_compareButton->setMinimumHeight(48);
    m_compareButton->setMinimumWidth(110);
    m_compareButton->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    grid->addWidget(sourceLabel, 0, 0);
    grid->addWidget(m_sourceBox, 0, 1);
    grid->addWidget(targetLabel, 1, 0);
    grid->addWidget(m_targetBox, 1, 1);
    grid->addWidget(m_compareButton, 0, 2, 2, 1);
    grid->setColumnStretch(1, 1);
    connect(m_compareButton, &QPushButton::clicked, this, GuardedSlot([this] { CompareCommand(); }));
    // Enter in a box reaches CompareCommand even when the Compare button is disabled, which is one
    // reason why CompareCommand tests the references itself.
    connect(m_sourceBox, &ReferenceBox::ReturnPressed, this, GuardedSlot([this] { CompareCommand(); }));
    connect(m_targetBox, &ReferenceBox::ReturnPressed, this, GuardedSlot([this] { CompareCommand(); }));
    // Typing changes whether both boxes have text, and with it whether Compare and Switch are
    // available.
    connect(m_sourceBox, &ReferenceBox::TextChanged, this, [this] { refreshCommands(); });
    connect(m_targetBox, &ReferenceBox::TextChanged, this, [this] { refreshCommands(); });
    // The browse actions go straight to the boxes, so the menus need no knowledge of the file
    // dialog.
    connect(m_actBrowseSource, &QAction::triggered, m_sourceBox, &ReferenceBox::Browse);
    connect(m_actBrowseTarget, &QAction::triggered, m_targetBox, &ReferenceBox::Browse);
    return page;
}

QWidget *TfrmMain::buildCaptionPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    // Makes a read-only label whose text can still be selected for copying.
    const auto panel = [page] {
        auto *label = new QLabel(page);
        label->setFrameShape(QFrame::StyledPanel);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setMinimumHeight(24);
        return label;
    };
    m_sourceCaption = panel();
    m_targetCaption = panel();
    grid->addWidget(new QLabel(QStringLiteral("Source:"), page), 0, 0);
    grid->addWidget(m_sourceCaption, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Target:"), page), 1, 0);
    grid->addWidget(m_targetCaption, 1, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget *TfrmMain::buildResultsPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlBaseComparisonResults"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, panel);
    m_splitter->setObjectName(QStringLiteral("ResultsSplitter"));
    layout->addWidget(m_splitter);

    auto *left = new QWidget(m_splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_filterBox = new QLineEdit(left);
    m_filterBox->setObjectName(QStringLiteral("edtFilter"));
    m_filterBox->setPlaceholderText(QStringLiteral("Filter objects by name"));
    m_filterBox->setClearButtonEnabled(true);
    leftLayout->addWidget(m_filterBox);
    m_tree = new QTreeView(left);
    m_tree->setObjectName(QStringLiteral("tvwMainW"));
    m_model = new ResultTreeModel(this);
    m_tree->setModel(m_model);
    // Lets the view measure one row and use that height for the rest, which matters with large
    // trees. It requires rows of equal height.
    m_tree->setUniformRowHeights(true);
    m_tree->setIconSize(QSize(36, 16));
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With the stretch of the last section off, the name column takes the spare width and the
    // result column keeps its own, 170 at first and adjustable by the user.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(ResultTreeModel::NameColumn, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(ResultTreeModel::ResultColumn, QHeaderView::Interactive);
    m_tree->header()->resizeSection(ResultTreeModel::ResultColumn, 170);
    leftLayout->addWidget(m_tree, 1);

    auto *effective = new QGroupBox(QStringLiteral("Effective Project Options:"), left);
    auto *marks = new QGridLayout(effective);
    marks->setContentsMargins(6, 2, 6, 2);
    marks->setVerticalSpacing(0);
    // The position in this list is the link to refreshEffectiveOptions, whose array names the
    // object type for each mark. Both lists have nine entries and must be changed together.
    const QStringList names{"Stored Procs", "Functions", "Views",  "Tables",        "Defaults",
                            "Triggers",     "Rules",     "UDTs",   "Extended Props"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto *mark = new QCheckBox(names.at(i), effective);
        // The marks only display the project's options. Ignoring mouse and focus keeps them from
        // being changed without greying them out.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->setFocusPolicy(Qt::NoFocus);
        // Fills three columns row by row: "UDTs" has index 7 and lands in row 2, column 1.
        marks->addWidget(mark, int(i / 3), int(i % 3));
        m_effectiveMarks.append(mark);
    }
    leftLayout->addWidget(effective);

    m_splitter->addWidget(left);
    m_splitter->addWidget(buildDetailsPanel());
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 4);

    connect(m_filterBox, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The node belongs to the session's tree and not to the model, so the pointer remains good
        // while the filter changes what the model shows.
        const TCompareTreeNode *selected = SelectedNode();
        m_model->SetNameFilter(text.trimmed());
        m_tree->expandToDepth(0);
        // Without a filter the top nodes are opened; with one, a further level is, so that
        // matching objects come into view without a click.
        if (!text.trimmed().isEmpty())
            m_tree->expandToDepth(1);
        SelectNode(selected);
    });
    connect(m_tree, &QTreeView::customContextMenuRequested, this, &TfrmMain::nodeContextMenu);
    // A model reset clears the view's current index without a currentChanged signal, so the
    // details of the former node would stay on screen without this connection.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { clearDetails(); });
    // Must come after setModel, which gives the view a new selection model; a connection to the
    // earlier one would hear nothing.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { showDetails(); });
    return panel;
}

QWidget *TfrmMain::buildDetailsPanel()
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const auto field = [panel] {
        auto *label = new QLabel(panel);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    m_itemName = field();
    m_itemName->setWordWrap(true);
    m_itemType = field();
    m_resultLabel = field();
    m_sourceOpType = field();
    m_targetOpType = field();
    QFont bold = m_itemName->font();
    bold.setBold(true);
    m_itemName->setFont(bold);
    form->addRow(QStringLiteral("Item Name:"), m_itemName);
    form->addRow(QStringLiteral("Item Type:"), m_itemType);
    form->addRow(QStringLiteral("Comparison Result:"), m_resultLabel);
    auto *ops = new QHBoxLayout;
    ops->addWidget(m_sourceOpType);
    ops->addSpacing(16);
    ops->addWidget(new QLabel(QStringLiteral("Target Op Type:"), panel));
    ops->addWidget(m_targetOpType);
    ops->addStretch(1);
    form->addRow(QStringLiteral("Source Op Type:"), ops);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Description:"), panel));
    m_description = new QTextEdit(panel);
    m_description->setReadOnly(true);
    m_description->setMaximumHeight(110);
    layout->addWidget(m_description);

    m_sqlTabs = new QTabWidget(panel);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_sourceSql = new QPlainTextEdit(m_sqlTabs);
    m_targetSql = new QPlainTextEdit(m_sqlTabs);
    // Both SQL views are read-only, unwrapped and in a fixed-width font, so that lines and columns
    // look as they do in the script.
    for (QPlainTextEdit *edit : {m_sourceSql, m_targetSql}) {
        edit->setReadOnly(true);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setFont(fixed);
    }
    m_sqlTabs->addTab(m_sourceSql, QStringLiteral("Source SQL"));
    m_sqlTabs->addTab(m_targetSql, QStringLiteral("Target SQL"));
    layout->addWidget(m_sqlTabs, 1);

    auto *buttons = new QHBoxLayout;
    m_browseSource = new QPushButton(QStringLiteral("Browse S&ource Script"), panel);
    m_browseTarget = new QPushButton(QStringLiteral("&Browse &Target Script"), panel);
    buttons->addWidget(m_browseSource);
    buttons->addWidget(m_browseTarget);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // These buttons share viewScriptFile with the View menu, which opens the script at the
    // selected node's line when it has one.
    connect(m_browseSource, &QPushButton::clicked, this, GuardedSlot([this] { viewScriptFile(true); }));
    connect(m_browseTarget, &QPushButton::clicked, this, GuardedSlot([this] { viewScriptFile(false); }));
    return panel;
}

// ---- Settings ----------------------------------------------------------------------------------

void TfrmMain::Initialise()
{
    // Second stage of construction, which reads the stored settings. Options come first, because
    // the default project options are taken from them; problems found while loading are collected
    // and shown at the very end, when the window is ready.
    QStringList problems;
    SetOptions(LoadOptions(&problems));
    m_projects.NewProject(DefaultProjectOptions(m_options), m_includeExtendedProperties);
    refreshHistoryMenu();
    refreshRecentMenu();
    const auto history = ReadComparisonHistory();
    // Starts with the references of the first history entry; with an empty history the boxes stay
    // blank.
    if (!history.empty())
        SetReferences(history.front().first, history.front().second);
    // The project takes over the texts just put into the boxes and is then marked saved. Without
    // this, ConfirmSaveChanges would see them as a change and ask to save a project the user has
    // not touched.
    m_projects.Project().SourceRefText = SourceReference();
    m_projects.Project().TargetRefText = TargetReference();
    m_projects.MarkSaved();
    restoreGeometrySettings();
    // Set after the positions have been restored. Until then closing the window writes neither
    // positions nor options, so a window that was not initialised cannot overwrite the user's
    // settings.
    m_initialised = true;
    updateTitle();
    if (!problems.isEmpty())
        Interaction().ShowMessage(problems.join(QStringLiteral("\r\n")), MessageKind::Warning);
}

void TfrmMain::SetOptions(const TAppOptions &options)
{
    // Takes effect on the display at once but writes nothing to the settings; closeEvent saves
    // m_options when the program ends.
    m_options = options;
    applyDisplayOptions();
}

void TfrmMain::applyDisplayOptions()
{
    m_sourceBox->SetAutoCompletion(m_options.DBRefAutoCompletion);
    m_targetBox->SetAutoCompletion(m_options.DBRefAutoCompletion);
    m_model->SetIconSet(m_options.LookAndFeelStatusIconSet);
    // Double-clicking a message is useful only when the editor can jump to its line, so the
    // command line has to contain the [line] placeholder. Case is ignored: "-n[Line] [file]"
    // qualifies, "[file]" alone does not.
    m_messageLog->SetDoubleClickOpens(m_options.ExternalEditorEnabled
                                      && m_options.EditorCommandLine.toUpper().contains(QLatin1String("[LINE]")));
}

void TfrmMain::SetInteraction(UserInteraction *interaction)
{
    // Null brings back the window's own message boxes. The window does not own an interaction
    // passed in, so the caller must keep it alive until it is replaced.
    m_interaction = interaction ? interaction : m_ownInteraction.get();
}

UserInteraction &TfrmMain::Interaction() const
{
    return *m_interaction;
}

void TfrmMain::SetCommandLineArguments(const QStringList &arguments)
{
    m_arguments = arguments;
    m_actCommandLine->setVisible(!arguments.isEmpty());
}

void TfrmMain::saveGeometrySettings()
{
    // Nothing is written for a window that was not initialised or while saving of positions is
    // suspended.
    if (!m_initialised || settings_store::WindowPositionSavingSuspended())
        return;
    auto settings = settings_store::OpenKey();
    // The keys here must match those in restoreGeometrySettings, one for one.
    settings->setValue(QStringLiteral("FormPositions/frmMain"), saveGeometry());
    settings->setValue(QStringLiteral("FormPositions/frmMainState"), saveState());
    settings->setValue(QStringLiteral("FormPositions/frmMainSplitter"), m_splitter->saveState());
    settings->setValue(QStringLiteral("FormPositions/frmMainTreeHeader"), m_tree->header()->saveState());
    settings->setValue(QStringLiteral("FormPositions/MessageLogForm"), m_messageLog->saveGeometry());
    settings->sync();
}

void TfrmMain::restoreGeometrySettings()
{
    auto settings = settings_store::OpenKey();
    // On a first run the values are missing and the byte arrays empty. Qt's restore functions then
    // return false and leave the sizes set in the constructor.
    restoreGeometry(settings->value(QStringLiteral("FormPositions/frmMain")).toByteArray());
    restoreState(settings->value(QStringLiteral("FormPositions/frmMainState")).toByteArray());
    m_splitter->restoreState(settings->value(QStringLiteral("FormPositions/frmMainSplitter")).toByteArray());
    m_tree->header()->restoreState(settings->value(QStringLiteral("FormPositions/frmMainTreeHeader")).toByteArray());
    m_messageLog->restoreGeometry(settings->value(QStringLiteral("FormPositions/MessageLogForm")).toByteArray());
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Busy is tested first, so no question about saving appears while a comparison runs. Closing
    // then would make the destructor wait for a worker that may itself be waiting for an answer on
    // this thread.
    if (m_busy || !ConfirmSaveChanges()) {
        event->ignore();
        return;
    }
    saveGeometrySettings();
    if (m_initialised) {
        // ReopenLastProject reads this at the next start: after a session that ended without a
        // named project, the most recent file is not opened.
        m_options.LastProjectWasUnnamed = m_projects.ProjectPath().isEmpty();
        Guarded([this] { SaveOptions(m_options); });
    }
    m_messageLog->close();
    event->accept();
}

// ---- References and pages ------------------------------------------------------------------------

void TfrmMain::SetReferences(const QString &source, const QString &target)
{
    m_sourceBox->SetText(source);
    m_targetBox->SetText(target);
    refreshCommands();
}

QString TfrmMain::SourceReference() const
{
    // Gives the text as typed, spaces included; StartComparison trims it for the comparison, while
    // the project stores it untrimmed.
    return m_sourceBox->Text();
}

QString TfrmMain::TargetReference() const
{
    return m_targetBox->Text();
}

QLineEdit *TfrmMain::SourceBox() const
{
    return m_sourceBox->LineEdit();
}

QLineEdit *TfrmMain::TargetBox() const
{
    return m_targetBox->LineEdit();
}

void TfrmMain::ShowReferencePage()
{
    // Leaves caption mode, which makes history, Redo and Switch available again.
    m_captionMode = false;
    m_pages->setCurrentWidget(m_referencePage);
    m_sourceBox->LineEdit()->setFocus();
    refreshCommands();
}

void TfrmMain::ShowCaptionPage(const QString &sourceCaption, const QString &targetCaption)
{
    // Caption mode shows two fixed names instead of the edit boxes. The boxes stay behind the page
    // and still supply the references; StartComparison passes the captions along with them. In
    // this mode nothing is added to the history, and Redo and Switch are off.
    m_captionMode = true;
    m_sourceCaptionText = sourceCaption;
    m_targetCaptionText = targetCaption;
    m_sourceCaption->setText(sourceCaption);
    m_targetCaption->setText(targetCaption);
    m_pages->setCurrentWidget(m_captionPage);
    refreshCommands();
}

bool TfrmMain::ReferencePageShown() const
{
    return m_pages->currentWidget() == m_referencePage;
}

void TfrmMain::SetStatusText(const QString &text)
{
    m_statusText->setText(text);
}

void TfrmMain::updateTitle()
{
    setWindowTitle(m_projects.WindowTitle());
}

// ---- Commands' states --------------------------------------------------------------------------

void TfrmMain::setBusy(bool busy)
{
    // The one place where m_busy changes. Calls must come in pairs, true in StartComparison and
    // false in comparisonDone, because the override cursor is a stack: an extra true would leave
    // the busy cursor standing.
    m_busy = busy;
    m_referencePage->setEnabled(!busy);
    if (busy) {
        // A range from 0 to 0 makes the bar show movement without a percentage, as the length of
        // the run is not known.
        m_progress->setRange(0, 0);
        m_progress->show();
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        m_progress->hide();
        QApplication::restoreOverrideCursor();
    }
    refreshCommands();
}

void TfrmMain::refreshCommands()
{
    // Works out the state of the window's commands from the boxes, m_busy, caption mode and the
    // last comparison. Whatever changes one of these must call it afterwards. Blanks alone count
    // as an empty reference.
    const bool bothBoxes = !SourceReference().trimmed().isEmpty() && !TargetReference().trimmed().isEmpty();
    m_actCompare->setEnabled(bothBoxes && !m_busy);
    m_compareButton->setEnabled(bothBoxes && !m_busy);
    m_actSwitch->setEnabled(bothBoxes && !m_busy && !m_captionMode);
    // Redo needs at least two entries in the history menu; with a single one it stays off. The
    // count comes from the menu, so refreshHistoryMenu has to run before this for a new entry to
    // count.
    const bool redo = !m_busy && m_historyMenu->actions().size() >= 2 && !m_captionMode;
    m_actRedoCompare->setEnabled(redo);
    m_reopenMenu->setEnabled(redo || (!m_busy && !m_reopenMenu->actions().isEmpty()));
    m_historyMenu->setEnabled(redo);
    m_actOnlyDifferent->setEnabled(!m_busy);
    // This sweep comes before the special cases, which then switch some of the same actions off
    // again. In the reverse order, Next Difference would become available with no results on
    // screen.
    for (QAction *action : m_busyDisabled)
        action->setEnabled(!m_busy);
    const bool results = ResultsShown();
    m_actNextDifference->setEnabled(!m_busy && results);
    m_actPreviousDifference->setEnabled(!m_busy && results);
    // Viewing a script needs the file of a finished run, not merely text in the reference box.
    m_actViewSourceFile->setEnabled(!m_busy && !m_comparedSourceScript.isEmpty());
    m_actViewTargetFile->setEnabled(!m_busy && !m_comparedTargetScript.isEmpty());
    // Asks the copy taken at the last successful comparison and not the project being edited,
    // because the excluded objects belong to that comparison.
    const TKMProject *compared = m_projects.ComparedCopy();
    m_actViewExcluded->setEnabled(!m_busy && compared
                                  && (!compared->Options.IncludeMasks.isEmpty() || !compared->Options.ExcludeMasks.isEmpty()));
    // Node actions are forced off while busy but not turned on here otherwise; that is left to
    // RefreshNodeCommands, which knows the selected node.
    if (m_busy) {
        for (auto &[command, action] : m_nodeActions)
            action->setEnabled(false);
    }
}

bool TfrmMain::ResultsShown() const
{
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // whole window is not yet shown or is minimised on some platforms, and the commands would be
    // wrong.
    return !m_resultsPanel->isHidden();
}

// ---- Comparison ---------------------------------------------------------------------------------

void TfrmMain::CompareCommand()
{
    // Emitted before the busy test and the checks, so listeners also hear of requests that go no
    // further.
    Q_EMIT CompareRequested();
    if (m_busy)
        return;
    QStringList problems;
    // Collects instead of stopping, so a problem with the source and one with the target appear in
    // the same message.
    const auto check = [&problems](const QString &side, const QString &reference) {
        const ReferenceParts parts = ParseReferenceText(reference.trimmed());
        if (parts.IsDatabase()) {
            // For a database the script is yet to be written, so only its folder must exist: for
            // "C:/work/out.sql" that is "C:/work". A script reference, in contrast, must name an
            // existing file.
            const QString folder = QFileInfo(parts.ScriptFile).absolutePath();
            if (!QFileInfo(folder).isDir())
                problems << QStringLiteral("%1 script folder \"%2\" doesn't exist").arg(side, ShortenPath(folder, 60));
        } else if (!QFileInfo(parts.ScriptFile).isFile()) {
            // The reference may contain a password, so it is masked before it goes into the
            // message, and then shortened to 60.
            problems << QStringLiteral("%1 script file \"%2\" doesn't exist")
                            .arg(side, ShortenPath(MaskReferencePassword(reference), 60));
        }
    };
    check(QStringLiteral("Source"), SourceReference());
    check(QStringLiteral("Target"), TargetReference());
    if (!problems.isEmpty()) {
        Interaction().ShowMessage(QStringLiteral("Unable to continue until the following is corrected: \r\n\r\n%1")
                                      .arg(problems.join(QStringLiteral("\r\n"))),
                                  MessageKind::Error);
        return;
    }
    StartComparison();
}

void TfrmMain::StartComparison()
{
    // Checked here too, because the history and Switch call this method without passing through
    // CompareCommand.
    if (m_busy)
        return;
    // Everything the worker needs is gathered in this value, and the thread gets its own copy. It
    // therefore does not read the boxes or the project while it runs.
    ComparisonRequest request;
    request.SourceReference = SourceReference().trimmed();
    request.TargetReference = TargetReference().trimmed();
    if (m_captionMode) {
        request.SourceCaption = m_sourceCaptionText;
        request.TargetCaption = m_targetCaptionText;
    }
    request.IncludeExtendedProperties = m_includeExtendedProperties;
    request.Options = m_options;
    // The project records the references as typed, which is what ConfirmSaveChanges compares with
    // later.
    m_projects.Project().SourceRefText = SourceReference();
    m_projects.Project().TargetRefText = TargetReference();
    // A copy, which the filter below captures by value. The worker can then apply the masks
    // without touching m_projects, which belongs to the window's thread.
    const TProjectOptions project = m_projects.Project().Options;
    request.Selection = project.EffectiveObjectTypes();
    // With neither kind of mask the filter function stays unset, which saves a call for each
    // object.
    if (!project.IncludeMasks.isEmpty() || !project.ExcludeMasks.isEmpty())
        request.AcceptObject = [project](const TQFSQLObjectName &name) { return project.IsIncluded(name); };

    m_comparedSource = request.SourceReference;
    m_comparedTarget = request.TargetReference;
    // Captions stand for references the user did not type, so such a run leaves the history and
    // the suggestions in the boxes alone.
    if (!m_captionMode) {
        Guarded([&] { AddComparisonToHistory(request.SourceReference, request.TargetReference); });
        refreshHistoryMenu();
        const auto history = ReadComparisonHistory();
        QStringList sources, targets;
        for (const auto &[source, target] : history) {
            // Splits the pairs into two suggestion lists without repeats, in history order: (A,B),
            // (A,C), (D,B) gives the sources A, D and the targets B, C.
            if (!sources.contains(source))
                sources << source;
            if (!targets.contains(target))
                targets << target;
        }
        m_sourceBox->SetHistory(sources);
        m_targetBox->SetHistory(targets);
    }

    // The view lets go of the old result before the session replaces it.
    m_resultsPanel->hide();
    m_infoText->show();
    m_infoText->setText(kParsingText);
    m_model->SetTree(nullptr);
    m_pendingMessages.clear();
    m_messageLog->Clear();
    // Must be set before the thread starts, as it is what keeps a second comparison from replacing
    // the session under the running worker.
    setBusy(true);
    // Both references may hold passwords, so they are masked for the status bar as well.
    SetStatusText(QStringLiteral("Comparison started: %1 <--> %2")
                      .arg(MaskReferencePassword(request.SourceReference), MaskReferencePassword(request.TargetReference)));
    // The old session still exists at this point, so listeners can let go of its nodes before they
    // are destroyed just below.
    Q_EMIT ComparisonStarted();

    auto session = std::make_unique<ComparisonSession>(*m_threadInteraction);
    session->SetObserver(m_observer.get());
    // The assignment destroys the previous session and its result tree. The view released that
    // tree above.
    m_session = std::move(session);
    // The worker uses a raw pointer. It stays valid because m_session is replaced only here, and
    // not while m_busy is set.
    ComparisonSession *running = m_session.get();
    auto *worker = QThread::create([this, running, request] {
        QString failure;
        try {
            // An exception that left the thread's function would end the program, so whatever is
            // thrown becomes a text for the window.
            running->Run(request);
        } catch (...) {
            failure = CurrentExceptionMessage();
            // An empty text means success in the call below, so a failure without a message of its
            // own must be given one.
            if (failure.isEmpty())
                failure = QStringLiteral("The comparison failed.");
        }
        // Queued to the window's thread, since comparisonDone works on widgets. The thread may
        // still be finishing when it runs.
        QMetaObject::invokeMethod(this, [this, failure] { comparisonDone(failure.isEmpty(), failure); }, Qt::QueuedConnection);
    });
    m_worker = worker;
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void TfrmMain::comparisonDone(bool succeeded, const QString &failure)
{
    // The worker queued this call before it returned, so it is given the moment it needs to end
    // before its session is read.
    if (m_worker)
        m_worker->wait();
    // Taken over after a failure too, so a script that was already written can still be opened
    // from the View menu.
    m_comparedSourceScript = m_session ? m_session->SourceScriptFile() : QString();
    m_comparedTargetScript = m_session ? m_session->TargetScriptFile() : QString();
    m_infoText->clear();
    setBusy(false);
    SetStatusText(QString());
    // A run can end without an error and without a result; it then takes the other branch and
    // returns to the start text with no message.
    if (succeeded && m_session && m_session->HasResult()) {
        // Keeps the project as it was compared. The project commands were disabled during the run,
        // so these are still the options the request was made from.
        m_projects.TakeComparedCopy();
        m_infoText->hide();
        m_resultsPanel->show();
        populateTree(false);
        refreshEffectiveOptions();
        if (m_options.UnicodeWarningDialog) {
            const bool source = m_session->SourceStructure() && m_session->SourceStructure()->HasUnicode;
            const bool target = m_session->TargetStructure() && m_session->TargetStructure()->HasUnicode;
            if (source || target) {
                // Names the sides concerned: "Source and Target", "Source" or "Target".
                const QString sides = source && target ? QStringLiteral("Source and Target")
                                                       : (source ? QStringLiteral("Source") : QStringLiteral("Target"));
                Interaction().ShowMessage(
                    QStringLiteral("The %1 database(s)/script(s) contain unicode characters.  This warning is being "
                                   "displayed because the \"Unicode Warning Dialog\" option has been turned on.")
                        .arg(sides),
                    MessageKind::Warning);
            }
        }
    } else {
        m_infoText->setText(kStartText);
    }
    refreshCommands();
    // Shown after the window is idle again and its commands are refreshed, so the user does not
    // face a busy window behind the message.
    if (!failure.isEmpty())
        Interaction().ShowMessage(failure, MessageKind::Error);
    // Comes last, after the messages have been answered; listeners find the tree filled and the
    // commands enabled.
    Q_EMIT ComparisonFinished(succeeded);
}

TDBStructure *TfrmMain::SourceStructure() const
{
    // Null while a comparison runs, because the worker is then filling the structures. The session
    // hands them out as const and callers here need them writable, hence the cast. The pointer is
    // good until the next comparison starts.
    return m_session && !m_busy ? const_cast<TDBStructure *>(m_session->SourceStructure()) : nullptr;
}

// The same rules as for the source structure apply: null while busy, and owned by the session.
TDBStructure *TfrmMain::TargetStructure() const
{
    return m_session && !m_busy ? const_cast<TDBStructure *>(m_session->TargetStructure()) : nullptr;
}

void TfrmMain::refreshEffectiveOptions()
{
    // Reads the current project, which directly after a comparison equals the one compared.
    const TScriptGenObjects types = m_projects.Project().Options.EffectiveObjectTypes();
    // The marks' order against the type ordinals.
    const TScriptGenObject order[] = {TScriptGenObject::sgoProcs,    TScriptGenObject::sgoFunctions,
                                      TScriptGenObject::sgoViews,    TScriptGenObject::sgoTables,
                                      TScriptGenObject::sgoDefaults, TScriptGenObject::sgoTriggers,
                                      TScriptGenObject::sgoRules,    TScriptGenObject::sgoUDTs,
                                      TScriptGenObject::sgoExtendedProps};
    // The index joins the array above with the captions in buildResultsPanel; an entry added to
    // one without the other would tick the wrong mark or read past the array.
    for (int i = 0; i < m_effectiveMarks.size(); ++i)
        m_effectiveMarks[i]->setChecked(types.Has(order[i]));
}

// ---- Result tree ---------------------------------------------------------------------------------

void TfrmMain::populateTree(bool keepSelection)
{
    // The selection is kept as a path of texts, as a node pointer would be of no use if the tree
    // has been replaced.
    const QString path = keepSelection ? nodePath(SelectedNode()) : QString();
    m_model->SetTree(m_session && m_session->HasResult() ? m_session->ResultTree() : nullptr);
    m_tree->expandToDepth(0);
    if (!m_filterBox->text().trimmed().isEmpty())
        m_tree->expandToDepth(1);
    // With a remembered path its node is selected if it still exists, and otherwise nothing is.
    // Without one the first row becomes current, which also fills the details.
    if (!path.isEmpty() && m_model->Tree())
        SelectNode(nodeByPath(m_model->Tree()->Root(), path));
    else if (m_model->rowCount() > 0)
        m_tree->setCurrentIndex(m_model->index(0, 0));
}

void TfrmMain::SetDisplayOnlyDifferentNodes(bool on)
{
    // The action's check mark holds the setting. If it differs, it is changed and the work is left
    // to the call that toggled makes; a second run here would build the view twice. If it already
    // agrees, the filter is applied again.
    if (m_actOnlyDifferent->isChecked() != on) {
        m_actOnlyDifferent->setChecked(on); // comes back here through toggled
        return;
    }
    // Remembered as text before the rows change. If the node is not shown under the new setting,
    // the selection is not restored.
    const QString path = nodePath(SelectedNode());
    m_model->SetOnlyDifferent(on);
    m_tree->expandToDepth(0);
    if (!path.isEmpty() && m_model->Tree())
        SelectNode(nodeByPath(m_model->Tree()->Root(), path));
}

TCompareTreeNode *TfrmMain::SelectedNode() const
{
    // Null when no row is current; callers must test for it.
    return m_model->NodeAt(m_tree->currentIndex());
}

void TfrmMain::SelectNode(const TCompareTreeNode *node)
{
    // A node for which the model has no index leaves the selection as it is, so callers may pass
    // one that has been filtered out.
    const QModelIndex index = m_model->IndexOf(node);
    if (!index.isValid())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

void TfrmMain::GoToDifference(bool forward)
{
    // The search starts from the current row and follows what the model shows, so the filter and
    // the "only different" setting affect it.
    const QModelIndex next = m_model->NextDifference(m_tree->currentIndex(), forward);
    if (!next.isValid()) {
        SetStatusText(QStringLiteral("No differences to show."));
        return;
    }
    m_tree->setCurrentIndex(next);
    m_tree->scrollTo(next);
}

void TfrmMain::UpdateNodeStatus(TItemEqualStatus status, TCompareTreeNode *node, const QString &description)
{
    // Without a node the result is recorded on the selected one; without that either, there is
    // nothing to do.
    if (!node)
        node = SelectedNode();
    if (!node)
        return;
    // A given description wins. Otherwise Applied gets the success text and any other status the
    // failure text, so AppliedWithDoubt with an empty description reads as failed.
    MarkNodeTransformed(*node, status,
                        !description.isEmpty()                ? description
                        : status == TItemEqualStatus::Applied ? TransformSucceededDescription()
                                                              : TransformFailedDescription());
    // Goes up to the root because the state shown for a group depends on its children, so the
    // ancestors need redrawing as well.
    for (TCompareTreeNode *n = node; n; n = n->Parent())
        m_model->NodeChanged(n);
    // The descendants changed as well; they are drawn from the records.
    m_tree->viewport()->update();
    // The status and description of the selected node may just have changed, and no selection
    // signal will refresh them.
    showDetails();
}

void TfrmMain::clearDetails()
{
    // Runs on each model reset and for nodes without a record, so it uses none of the tree's data.
    for (QLabel *label : {m_itemName, m_itemType, m_resultLabel, m_sourceOpType, m_targetOpType})
        label->clear();
    m_description->clear();
    m_sourceSql->clear();
    m_targetSql->clear();
    m_browseSource->setEnabled(false);
    m_browseTarget->setEnabled(false);
}

void TfrmMain::showDetails()
{
    const TCompareTreeNode *node = SelectedNode();
    // Nodes without a record only group others and have nothing to describe.
    if (!node || !node->Record()) {
        clearDetails();
        return;
    }
    const TCompareNodeRecord &record = *node->Record();
    TScriptOperation *const source = node->SourceOperation();
    TScriptOperation *const target = node->TargetOperation();
    const QString typeText = NodeTypeText(record.NodeType);
    // The heading tries the item's name, then for objects the node's caption, and finally the type
    // text, so it is not left blank when a type is known.
    QString name = node->ItemName();
    if (name.isEmpty() && record.NodeKind == TCompareNodeKind::Object)
        name = node->Text;
    m_itemName->setText(name.isEmpty() ? typeText : name);
    m_itemType->setText(typeText);
    m_resultLabel->setText(StatusText(record.Status));
    // Works on a copy, so the line breaks are changed for display and the record keeps its own.
    m_description->setPlainText(QString(node->Description()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    m_sourceOpType->setText(operationKindText(source));
    m_targetOpType->setText(operationKindText(target));
    m_sourceSql->setPlainText(source ? source->SQLText.Get() : QString());
    m_targetSql->setPlainText(target ? target->SQLText.Get() : QString());
    m_browseSource->setEnabled(source != nullptr);
    m_browseTarget->setEnabled(target != nullptr);
    // When the object exists on one side, that side's SQL comes to the front instead of an empty
    // page. With both sides present the tab the user chose stays.
    if (!source && target)
        m_sqlTabs->setCurrentWidget(m_targetSql);
    else if (source && !target)
        m_sqlTabs->setCurrentWidget(m_sourceSql);
}

// ---- Node commands --------------------------------------------------------------------------------

void TfrmMain::SetNodeCommandHandler(NodeCommand command, NodeCommandHandler handler)
{
    // An empty handler removes the command. Since RefreshNodeCommands enables a command only if it
    // can be carried out, registering and removing show up in the menus at once.
    if (handler)
        m_handlers[command] = std::move(handler);
    else
        m_handlers.erase(command);
    RefreshNodeCommands();
}

QAction *TfrmMain::NodeCommandAction(NodeCommand command) const
{
    // Throws for a command without an action; buildActions must have made it.
    return m_nodeActions.at(command);
}

namespace {

// A child (or grandchild below a child without a record) that still differs, and none failed.
bool groupHasWork(const TCompareTreeNode &node)
{
    // Decides whether a group can be transformed as a whole. Children that are Equal, Applied and
    // PositionDiffers give true, since the last is still open; one more child with
    // AppliedWithDoubt turns that into false whatever the others are.
    bool open = false;
    bool failed = false;
    const auto visit = [&](const TCompareTreeNode &child) {
        if (!child.Record())
            return;
        const TItemEqualStatus s = child.Record()->Status;
        if (s == TItemEqualStatus::AppliedWithDoubt)
            failed = true;
        else if (s != TItemEqualStatus::Equal && s != TItemEqualStatus::Applied)
            open = true;
    };
    for (int i = 0; i < node.ChildCount(); ++i) {
        const TCompareTreeNode &child = *node.Child(i);
        if (child.Record()) {
            visit(child);
        } else {
            // Looks one level further down and no deeper, for groups whose direct children are
            // mere headings without a record.
            for (int j = 0; j < child.ChildCount(); ++j)
                visit(*child.Child(j));
        }
    }
    return open && !failed;
}

} // namespace

void TfrmMain::RefreshNodeCommands()
{
    // Starts with everything off, so the early return for a busy window or a node without a record
    // leaves no action enabled by mistake.
    for (auto &[command, action] : m_nodeActions)
        action->setEnabled(false);
    m_actInclude->setEnabled(false);
    m_actExclude->setEnabled(false);
    m_nodeActions[NodeCommand::ExecuteProcedure]->setVisible(false);
    m_actExecuteSeparator->setVisible(false);
    const TCompareTreeNode *node = m_busy ? nullptr : SelectedNode();
    if (!node || !node->Record())
        return;
    const TCompareNodeRecord &record = *node->Record();
    // A command without a registered handler would do nothing when chosen, so it stays disabled.
    const auto has = [this](NodeCommand command) { return m_handlers.count(command) != 0; };
    using K = TCompareNodeKind;
    using St = TItemEqualStatus;

    bool transformable = false;
    if (record.NodeKind == K::Root || record.NodeKind == K::Group) {
        const int type = int(record.NodeType);
        // The range refers to the ordinals of TCompareNodeType, so reordering that enumeration
        // changes which groups qualify. A root passes also when its state image is not Equal, for
        // example when a failed child makes groupHasWork false.
        transformable = type >= 1 && type <= 12
                        && (groupHasWork(*node) || (record.NodeKind == K::Root && node->StateIndex != state_image::Equal));
    } else if (record.NodeKind == K::Object) {
        // An object that is already alike or has been tried once in this comparison is not offered
        // again; neither is one that differs only in position.
        transformable = record.Status != St::PositionDiffers && record.Status != St::Equal && record.Status != St::Applied
                        && record.Status != St::AppliedWithDoubt;
    }
    m_nodeActions[NodeCommand::MakeTargetLikeSource]->setEnabled(transformable && has(NodeCommand::MakeTargetLikeSource));
    m_nodeActions[NodeCommand::PreviewChangeFirst]->setEnabled(transformable && has(NodeCommand::PreviewChangeFirst));
    const bool bothOperations = node->SourceOperation() && node->TargetOperation();
    // Two texts are needed to compare. Either the configured utility or a registered handler will
    // do, in the same order of preference as in runNodeCommand.
    m_nodeActions[NodeCommand::CompareSQLText]->setEnabled(
        bothOperations && (m_options.CompareUtilEnabled || has(NodeCommand::CompareSQLText)));
    // Offered for the root, for the group of tables, and for a single table that exists on both
    // sides.
    const bool clearable = record.NodeKind == K::Root || (record.NodeKind == K::Group && record.NodeType == TCompareNodeType::Tables)
                           || (record.NodeKind == K::Object && record.NodeType == TCompareNodeType::Table && bothOperations);
    m_nodeActions[NodeCommand::ClearWorkingDefaults]->setEnabled(clearable && has(NodeCommand::ClearWorkingDefaults));
    const bool procedure = record.NodeKind == K::Object && record.NodeType == TCompareNodeType::StoredProcedure;
    // Hidden for other kinds of node, but only greyed out for a procedure that cannot be run, so
    // the user sees that the command exists.
    m_nodeActions[NodeCommand::ExecuteProcedure]->setVisible(procedure);
    m_actExecuteSeparator->setVisible(procedure);
    // A procedure that needs arguments cannot be run from here.
    m_nodeActions[NodeCommand::ExecuteProcedure]->setEnabled(procedure && ProcedureRunsWithoutArguments(*node)
                                                             && has(NodeCommand::ExecuteProcedure));

    if (record.NodeKind == K::Object) {
        // The name is taken from the source if the object exists there and from the target
        // otherwise. Without a name both Include and Exclude stay off.
        const TScriptOperation *operation = node->SourceOperation() ? node->SourceOperation() : node->TargetOperation();
        const QString name = operation && operation->ObjectName() ? operation->ObjectName()->Name : QString();
        // Compares the name with whole entries of the list, ignoring case, and does not evaluate
        // an entry as a pattern. The result decides which of the two commands is available, so
        // they are not both enabled.
        const bool excluded = m_projects.Project().Options.ExcludeMasks.contains(name, Qt::CaseInsensitive);
        m_actExclude->setEnabled(!name.isEmpty() && !excluded);
        m_actInclude->setEnabled(!name.isEmpty() && excluded);
    }
}

void TfrmMain::nodeContextMenu(const QPoint &position)
{
    const QModelIndex index = m_tree->indexAt(position);
    // The row under the mouse becomes current before the states are worked out, so the menu
    // belongs to the row that was clicked. A click on empty space keeps the former selection.
    if (index.isValid())
        m_tree->setCurrentIndex(index);
    RefreshNodeCommands();
    QAction *first = m_nodeActions[NodeCommand::MakeTargetLikeSource];
    // When scripts are written but the target is not updated, the command changes no database, and
    // its text says so. The action is shared, so the Node menu shows the same text afterwards.
    first->setText(m_options.ChangeScriptDestination != TChangeScriptDestination::None && !m_options.ChangeScriptUpdateDatabase
                       ? QStringLiteral("&Write To Change Script")
                       : QStringLiteral("&Make Target Like Source"));
    m_nodeMenu->popup(m_tree->viewport()->mapToGlobal(position));
}

void TfrmMain::runNodeCommand(NodeCommand command)
{
    // Selection and m_busy are read again here, since the action's enabled state may date from an
    // earlier selection.
    TCompareTreeNode *node = SelectedNode();
    if (!node || m_busy)
        return;
    // The configured utility takes precedence over a registered handler for this one command.
    // Other commands without a handler are silently ignored.
    if (command == NodeCommand::CompareSQLText && m_options.CompareUtilEnabled) {
        compareSqlText(*node);
        return;
    }
    const auto handler = m_handlers.find(command);
    if (handler != m_handlers.end())
        handler->second(*this, *node);
}

void TfrmMain::compareSqlText(TCompareTreeNode &node)
{
    if (!node.Record() || !node.SourceOperation() || !node.TargetOperation())
        return;
    // Tested before the temporary files are written, so a wrong setting leaves nothing behind.
    if (!QFileInfo(m_options.CompareUtilFileName).isFile()) {
        Interaction().ShowMessage(QStringLiteral("The comparison utility that has been configured for use when comparing "
                                                 "SQL text cannot be found.  Please make sure that \"%1\" is a valid file.")
                                      .arg(m_options.CompareUtilFileName),
                                  MessageKind::Error);
        return;
    }
    const QString base = TempBaseFolder(m_options.UseWindowsTempFolder, m_options.SpecifiedTempFolder);
    const auto write = [&](const TScriptOperation &operation, const QString &side) {
        QString text = operation.SQLText.Get();
        const QString supplement = operation.SupplementaryText.Get();
        // The supplement must begin on a line of its own, so a line break is added when the text
        // lacks one: "CREATE VIEW v" becomes that line followed by the supplement, with no blank
        // line between.
        if (m_options.CompareIncludeSupplSQLText && !supplement.isEmpty()) {
            if (!text.endsWith(QLatin1String("\r\n")))
                text += QStringLiteral("\r\n");
            text += supplement;
        }
        // A new file in this run's private folder: the external program reads it after this
        // returns, and the folder goes when the program ends.
        return WritePrivateTempFile(QStringLiteral("KSTM_%1_").arg(side), QStringLiteral(".sql"), base,
                                    ScriptFileBytes(text, true));
    };
    const TScriptOperation &source = *node.SourceOperation();
    const TScriptOperation &target = *node.TargetOperation();
    const QString file1 = write(source, QStringLiteral("SOURCE"));
    const QString file2 = write(target, QStringLiteral("TARGET"));
    // Builds the caption: "dbo.Orders" with an owner, "Orders" without one, and an empty text when
    // the operation has no object name.
    const auto display = [](const TScriptOperation &op) {
        return op.ObjectName() ? (op.ObjectName()->Owner.isEmpty() ? op.ObjectName()->Name
                                                               : op.ObjectName()->Owner + QLatin1Char('.') + op.ObjectName()->Name)
                             : QString();
    };
    const QStringList arguments =
        ToolArguments(m_options.CompareUtilCommandLine, {{QStringLiteral("[file1]"), file1},
                                                         {QStringLiteral("[file2]"), file2},
                                                         {QStringLiteral("[caption1]"), QStringLiteral("Source: ") + display(source)},
                                                         {QStringLiteral("[caption2]"), QStringLiteral("Target: ") + display(target)}});
    // An empty result means the program was started; any other text is the reason why it was not,
    // and is shown to the user.
    const QString failure = StartExternalTool(m_options.CompareUtilFileName, arguments);
    if (!failure.isEmpty())
        Interaction().ShowMessage(failure, MessageKind::Error);
}

void TfrmMain::includeOrExclude(bool include)
{
    const TCompareTreeNode *node = SelectedNode();
    // Groups and headings have no single name to put on the list.
    if (!node || !node->Record() || node->Record()->NodeKind != TCompareNodeKind::Object)
        return;
    const TScriptOperation *operation = node->SourceOperation() ? node->SourceOperation() : node->TargetOperation();
    if (!operation || !operation->ObjectName())
        return;
    const QString name = operation->ObjectName()->Name;
    // A reference into the current project, so the change is saved with it. The tree on screen
    // stays as it is, because the list is read when the next comparison starts.
    QStringList &masks = m_projects.Project().Options.ExcludeMasks;
    // Include removes every entry equal to the name in any case, so duplicates such as "Orders"
    // and "ORDERS" go together; Exclude adds the name only if no such entry exists.
    if (include)
        masks.removeIf([&name](const QString &mask) { return mask.compare(name, Qt::CaseInsensitive) == 0; });
    else if (!masks.contains(name, Qt::CaseInsensitive))
        masks.append(name);
    SetStatusText(include ? QStringLiteral("\"%1\" will be included in the next comparison.").arg(name)
                          : QStringLiteral("\"%1\" will be excluded from the next comparison.").arg(name));
}

void TfrmMain::showExcludedObjects()
{
    // Created at first use and kept as a child of the window; the names are set afresh at each
    // call, so it does not show those of an earlier comparison.
    if (!m_excludedWindow)
        m_excludedWindow = new TfrmObjectsExcluded(this);
    m_excludedWindow->SetNames(m_session ? m_session->ExcludedObjectNames() : QStringList());
    m_excludedWindow->show();
    m_excludedWindow->raise();
}

// ---- Outside programs --------------------------------------------------------------------------

void TfrmMain::openScriptAtLine(const QString &scriptFile, int line, const QString &caption)
{
    if (m_options.ExternalEditorEnabled && !m_options.ExternalEditorFileName.isEmpty()) {
        const QStringList arguments =
            ToolArguments(m_options.EditorCommandLine.isEmpty() ? QStringLiteral("[file]") : m_options.EditorCommandLine,
                          {{QStringLiteral("[file]"), scriptFile},
                           {QStringLiteral("[line]"), QString::number(line)},
                           {QStringLiteral("[caption]"), QFileInfo(scriptFile).fileName() + QStringLiteral(" (") + caption
                                                             + QLatin1Char(')')}});
        StartExternalTool(m_options.ExternalEditorFileName, arguments);
        return;
    }
    // The system's default program for the file takes over; it cannot be told the line, so line
    // and caption are lost here.
    QDesktopServices::openUrl(QUrl::fromLocalFile(scriptFile));
}

void TfrmMain::viewScriptFile(bool source)
{
    const TCompareTreeNode *node = SelectedNode();
    const TScriptOperation *operation = nullptr;
    // A node may lack an operation on the requested side. The file is opened even so, at its
    // beginning.
    if (node && node->Record())
        operation = source ? node->SourceOperation() : node->TargetOperation();
    const QString file = source ? m_comparedSourceScript : m_comparedTargetScript;
    if (file.isEmpty())
        return;
    // Line numbers start at 1, so a start line of 0 or less is replaced by 1. A StartLine of 42
    // gives "Line #42"; without an operation the caption is "Viewing".
    const int line = operation && operation->StartLine > 0 ? operation->StartLine : 1;
    openScriptAtLine(file, line, operation ? QStringLiteral("Line #%1").arg(line) : QStringLiteral("Viewing"));
}

// ---- History -----------------------------------------------------------------------------------

void TfrmMain::refreshHistoryMenu()
{
    m_historyMenu->clear();
    // In caption mode the menu stays empty, which through the entry count in refreshCommands also
    // keeps Redo off.
    if (!m_captionMode) {
        const auto history = ReadComparisonHistory();
        for (int i = 0; i < int(history.size()); ++i) {
            QAction *entry = m_historyMenu->addAction(HistoryEntryCaption(i, history[size_t(i)]));
            const QString hint = HistoryEntryHint(i, history[size_t(i)]);
            // Takes the long part of the hint after the bar. Without a bar, -1 + 1 gives 0 and the
            // whole hint is used.
            entry->setStatusTip(hint.mid(hint.indexOf(QLatin1Char('|')) + 1));
            // The slot holds a position and not the references, and historyEntryChosen reads the
            // history again. The menu must therefore be rebuilt after each change to the history,
            // or its entries would lead to the wrong comparison.
            connect(entry, &QAction::triggered, this, GuardedSlot([this, i] { historyEntryChosen(i); }));
        }
    }
    refreshRecentMenu();
}

void TfrmMain::historyEntryChosen(int index)
{
    const auto history = ReadComparisonHistory();
    // Redo passes 0 without looking at the history, which may be empty, and the stored list may
    // have become shorter since the menu was built.
    if (index < 0 || index >= int(history.size()) || m_busy)
        return;
    // The boxes are filled before the question, so the user can see what would be compared. Cancel
    // leaves the new references in place.
    SetReferences(history[size_t(index)].first, history[size_t(index)].second);
    if (Interaction().ShowMessage(QStringLiteral("Do you wish to proceed with the comparison?"), MessageKind::Confirmation,
                                  MessageButtons::OkCancel)
        == MessageAnswer::Ok)
        StartComparison();
}

void TfrmMain::switchSourceAndTarget()
{
    // Saved first, because SetReferences overwrites the source box.
    const QString source = SourceReference();
    SetReferences(TargetReference(), source);
    StartComparison();
}

// ---- Projects ------------------------------------------------------------------------------------

void TfrmMain::refreshRecentMenu()
{
    m_reopenMenu->clear();
    // clear() deletes actions that the menu owns, but m_historyMenu belongs to the window and so
    // survives to be added again.
    m_reopenMenu->addMenu(m_historyMenu);
    const QStringList recent = TQFMRUList().Items();
    if (!recent.isEmpty())
        m_reopenMenu->addSeparator();
    for (int i = 0; i < recent.size(); ++i) {
        // The number goes in first and the path last, so a "%1" or "%2" inside a file name is not
        // taken for a place to fill. The first entry reads "&0" followed by its path.
        QAction *entry = m_reopenMenu->addAction(QStringLiteral("&%1 %2").arg(i).arg(recent.at(i)));
        const QString file = recent.at(i);
        connect(entry, &QAction::triggered, this, GuardedSlot([this, file] { recentProjectChosen(file); }));
    }
}

bool TfrmMain::OpenProject(const QString &fileName, QString &errorText)
{
    // Loads a project into the window, or returns false with the reason in errorText. Nothing in
    // the window changes until the file has been read without error. Asking about unsaved changes
    // is up to the caller.
    TProjectFileLoad load;
    try {
        load = ReadProjectFile(fileName, m_includeExtendedProperties);
    } catch (const EQFException &e) {
        errorText = e.message();
        return false;
    }
    if (!load.Ok) {
        errorText = load.ErrorText;
        return false;
    }
    // The boxes get the project's references, since ConfirmSaveChanges later copies the boxes back
    // into the project; differing texts would make it look modified.
    m_sourceBox->SetText(load.Project.SourceRefText);
    m_targetBox->SetText(load.Project.TargetRefText);
    m_sourceBox->LineEdit()->setFocus();
    m_projects.Opened(fileName, load.Project);
    updateTitle();
    // The list gets the path as m_projects holds it, which SaveProjectTo does as well.
    Guarded([&] { TQFMRUList().Add(m_projects.ProjectPath()); });
    refreshRecentMenu();
    refreshCommands();
    // Shown after the project is fully in place, because the message appears over a window that
    // already displays it.
    if (!load.ConversionMessage.isEmpty())
        Interaction().ShowMessage(load.ConversionMessage, MessageKind::Information);
    return true;
}

void TfrmMain::ReopenLastProject()
{
    // Does nothing if the option is off or the last session ended with an unnamed project.
    if (!m_options.ReopenLastProject || m_options.LastProjectWasUnnamed)
        return;
    const QStringList recent = TQFMRUList().Items();
    // A file that has since been moved or deleted is passed over without a message, so that
    // starting the program is not interrupted.
    if (recent.isEmpty() || !QFileInfo(recent.first()).isFile())
        return;
    QString errorText;
    if (!OpenProject(recent.first(), errorText))
        Interaction().ShowMessage(errorText, MessageKind::Warning);
}

bool TfrmMain::SaveProjectTo(const QString &fileName)
{
    // The boxes are the current state of the references and the project has to catch up with them
    // before it is written.
    m_projects.Project().SourceRefText = SourceReference();
    m_projects.Project().TargetRefText = TargetReference();
    try {
        m_projects.Save(fileName);
    } catch (const EQFException &e) {
        // The title is refreshed after a failure too, and false lets ConfirmSaveChanges stop
        // whatever would have discarded the project.
        updateTitle();
        Interaction().ShowMessage(e.message(), MessageKind::Error);
        return false;
    }
    updateTitle();
    Guarded([&] { TQFMRUList().Add(m_projects.ProjectPath()); });
    refreshRecentMenu();
    return true;
}

bool TfrmMain::ConfirmSaveChanges()
{
    // True means the caller may discard the current project. The box texts are copied first, as
    // typing in a box does not reach the project by itself and would otherwise go unnoticed as a
    // change.
    m_projects.Project().SourceRefText = SourceReference();
    m_projects.Project().TargetRefText = TargetReference();
    if (!m_projects.IsModified())
        return true;
    switch (Interaction().ShowMessage(QStringLiteral("Changes to the current project have not been saved.  Do you wish to save?"),
                                      MessageKind::Confirmation, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        if (m_projects.ProjectPath().isEmpty()) {
            // Save As returns nothing and the user may cancel its dialog, so the project's
            // modified state tells whether it was really saved.
            saveProjectAs();
            return !m_projects.IsModified();
        }
        return SaveProjectTo(m_projects.ProjectPath());
    case MessageAnswer::No:
        return true;
    // Cancel ends up here, and so does closing the question without a choice; the caller must then
    // leave everything as it is.
    default:
        return false;
    }
}

void TfrmMain::newProject()
{
    if (!ConfirmSaveChanges())
        return;
    // The new project is made before the boxes are emptied, and the old result is taken out of
    // view because it does not belong to it.
    m_projects.NewProject(DefaultProjectOptions(m_options), m_includeExtendedProperties);
    SetReferences(QString(), QString());
    m_resultsPanel->hide();
    m_model->SetTree(nullptr);
    m_infoText->show();
    m_infoText->setText(kStartText);
    updateTitle();
    refreshCommands();
}

void TfrmMain::openProjectCommand()
{
    if (!ConfirmSaveChanges())
        return;
    QFileDialog dialog(this, QStringLiteral("Select Kestrum Project File"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("kxp"));
    dialog.setNameFilters({QStringLiteral("All Files (*)"), QStringLiteral("Kestrum Project Files (*.kxp)")});
    // Has to equal one of the texts in setNameFilters exactly, or the dialog will not preselect
    // it.
    dialog.selectNameFilter(QStringLiteral("Kestrum Project Files (*.kxp)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString errorText;
    if (!OpenProject(dialog.selectedFiles().first(), errorText))
        Interaction().ShowMessage(errorText, MessageKind::Warning);
}

void TfrmMain::recentProjectChosen(const QString &fileName)
{
    if (!ConfirmSaveChanges())
        return;
    // An entry whose file is gone, or cannot be read further down, is removed from the recent list
    // so that it is not offered again.
    if (!QFileInfo(fileName).isFile()) {
        TQFMRUList().Remove(fileName);
        refreshRecentMenu();
        Interaction().ShowMessage(QStringLiteral("Unable to open project file: \"%1\"").arg(fileName), MessageKind::Error);
        return;
    }
    QString errorText;
    if (!OpenProject(fileName, errorText)) {
        TQFMRUList().Remove(fileName);
        refreshRecentMenu();
        Interaction().ShowMessage(errorText, MessageKind::Warning);
    }
}

void TfrmMain::saveProject()
{
    // A project without a path has not been stored yet and needs a name first.
    if (m_projects.ProjectPath().isEmpty())
        saveProjectAs();
    else
        SaveProjectTo(m_projects.ProjectPath());
}

void TfrmMain::saveProjectAs()
{
    QFileDialog dialog(this, QStringLiteral("Save Kestrum Project File"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Completes a name typed without an extension: "orders" is saved as "orders.kxp".
    dialog.setDefaultSuffix(QStringLiteral("kxp"));
    dialog.setNameFilters({QStringLiteral("All Files (*)"), QStringLiteral("Kestrum Project Files (*.kxp)")});
    dialog.selectNameFilter(QStringLiteral("Kestrum Project Files (*.kxp)"));
    if (!m_projects.ProjectPath().isEmpty())
        dialog.selectFile(m_projects.ProjectPath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveProjectTo(dialog.selectedFiles().first());
}

void TfrmMain::closeProject()
{
    if (!ConfirmSaveChanges())
        return;
    newProject();
    // Returns to the state Initialise leaves behind: an unnamed project with the references of the
    // first history entry.
    const auto history = ReadComparisonHistory();
    if (!history.empty())
        SetReferences(history.front().first, history.front().second);
    // Copied and marked saved in this order, so the references filled in here do not count as
    // unsaved changes.
    m_projects.Project().SourceRefText = SourceReference();
    m_projects.Project().TargetRefText = TargetReference();
    m_projects.MarkSaved();
    updateTitle();
}

// ---- Dialogs ---------------------------------------------------------------------------------------

void TfrmMain::showOptions()
{
    TfrmOptions dialog(m_options, this);
    // Applied arrives while the dialog is still open, so the new options reach the window before
    // exec returns. OptionsChanged follows SetOptions, so listeners find the new values in the
    // window.
    connect(&dialog, &TfrmOptions::Applied, this, [this](const TAppOptions &options) {
        SetOptions(options);
        Q_EMIT OptionsChanged();
    });
    dialog.exec();
}

void TfrmMain::showProjectOptions()
{
    TdlgProjectOptions dialog(m_projects.Project().Options, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Changes the current project from the next comparison on; the result on screen was made with
    // the earlier options.
    m_projects.Project().Options = dialog.Result();
    if (dialog.SetAsDefault()) {
        // As a default the choice also becomes part of the program's options, which are saved at
        // once and not only on closing.
        SetDefaultProjectOptions(m_options, dialog.Result());
        SaveOptions(m_options);
    }
    refreshCommands();
}

void TfrmMain::showCommandLine()
{
    Interaction().ShowMessage(QStringLiteral("Command-Line Parameters:\r\n") + m_arguments.join(QStringLiteral("\r\n")),
                              MessageKind::Information);
}

void TfrmMain::showAbout()
{
    QMessageBox::about(this, QStringLiteral("About Kestrum"),
                       QStringLiteral("<h3>Kestrum %1</h3><p>Schema comparison for Microsoft SQL Server scripts.</p>")
                           .arg(QCoreApplication::applicationVersion()));
}

} // namespace kestrum
