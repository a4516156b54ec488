#pragma once

#include "foundation/app_options.h"
#include "workflow/message_log.h"
#include "workflow/project.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QThread;
class QToolButton;
class QTreeView;

namespace kestrum {

class ComparisonSession;
class ReferenceBox;
class ResultTreeModel;
class TCompareTreeNode;
class TDBStructure;
class TfrmMessageLog;
class TfrmObjectsExcluded;
class UserInteraction;
enum class TItemEqualStatus : quint8;

// The node commands whose engines live elsewhere: they stay disabled until a handler is set.
enum class NodeCommand { MakeTargetLikeSource, PreviewChangeFirst, CompareSQLText, ClearWorkingDefaults, ExecuteProcedure };

// The main window: the two comparison references (or, when the program was started with
// captions, the two captions in their place), the Compare command, the result tree with the
// details of the selected node, the node commands and the project commands. The comparison
// itself runs in a ComparisonSession on a worker thread; the window stays responsive and
// disables the commands that must wait.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    using NodeCommandHandler = std::function<void(TfrmMain &window, TCompareTreeNode &node)>;

    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Reads the settings: options, comparison history, recent projects and the window's
    // geometry; puts the most recent comparison into the boxes. Separate from construction so
    // that tests choose the settings folder first.
    void Initialise();
    // Takes options (the Options dialog's result) and applies the display options.
    void SetOptions(const TAppOptions &options);
    const TAppOptions &Options() const { return m_options; }
    // Where messages and questions go (default: message boxes over this window).
    void SetInteraction(UserInteraction *interaction);
    UserInteraction &Interaction() const;
    // What the command line gives every comparison of this run.
    void SetIncludeExtendedProperties(bool on) { m_includeExtendedProperties = on; }
    void SetCommandLineArguments(const QStringList &arguments);

    // ---- References and pages ----------------------------------------------------------
    void SetReferences(const QString &source, const QString &target);
    QString SourceReference() const;
    QString TargetReference() const;
    void ShowReferencePage();
    void ShowCaptionPage(const QString &sourceCaption, const QString &targetCaption);
    bool CaptionMode() const { return m_captionMode; }
    bool ReferencePageShown() const;
    void SetStatusText(const QString &text);

    // ---- Comparison ------------------------------------------------------------------------
    // The Compare command: checks both references, then runs the comparison.
    void CompareCommand();
    // Runs the comparison of the two boxes (no checks); returns at once, the work goes on in
    // the background. ComparisonFinished tells the end.
    void StartComparison();
    bool IsBusy() const { return m_busy; }
    // After ComparisonFinished: the session of the last comparison (its script files, tree
    // and structures).
    ComparisonSession *Session() const { return m_session.get(); }
    TDBStructure *SourceStructure() const;
    TDBStructure *TargetStructure() const;
    // The target reference as it stood when the last comparison started (changes are applied
    // to that database, whatever the box holds now).
    const QString &ComparedTargetReference() const { return m_comparedTarget; }
    bool ResultsShown() const;

    // ---- Result tree ---------------------------------------------------------------------
    QTreeView *ResultTree() const { return m_tree; }
    ResultTreeModel *ResultModel() const { return m_model; }
    TCompareTreeNode *SelectedNode() const;
    void SelectNode(const TCompareTreeNode *node);
    void SetDisplayOnlyDifferentNodes(bool on);
    QLineEdit *FilterBox() const { return m_filterBox; }
    void GoToDifference(bool forward);
    // Marks the node (default: the selected one) with Applied or AppliedWithDoubt, with its
    // descendants and the ancestors that have nothing open left, and refreshes the view. The
    // description defaults to the succeeded or failed text of the status.
    void UpdateNodeStatus(TItemEqualStatus status, TCompareTreeNode *node = nullptr, const QString &description = {});

    // ---- Node commands -------------------------------------------------------------------
    void SetNodeCommandHandler(NodeCommand command, NodeCommandHandler handler);
    QAction *NodeCommandAction(NodeCommand command) const;
    QMenu *NodeMenu() const { return m_nodeMenu; }
    // Recomputes which node commands are enabled for the selected node.
    void RefreshNodeCommands();

    // ---- Projects --------------------------------------------------------------------------
    ProjectSession &Projects() { return m_projects; }
    // Loads a project file; false with the message when it cannot (nothing changes then).
    bool OpenProject(const QString &fileName, QString &errorText);
    // Asks to save unsaved changes; false when the user cancelled.
    bool ConfirmSaveChanges();
    bool SaveProjectTo(const QString &fileName);
    // At start: opens the newest recent project when the options ask for it.
    void ReopenLastProject();

    // ---- Widgets for tests and other windows ----------------------------------------------
    QLineEdit *SourceBox() const;
    QLineEdit *TargetBox() const;
    QPushButton *CompareButton() const { return m_compareButton; }
    QLabel *SourceCaptionPanel() const { return m_sourceCaption; }
    QLabel *TargetCaptionPanel() const { return m_targetCaption; }
    QLabel *InfoText() const { return m_infoText; }
    QTextEdit *DescriptionBox() const { return m_description; }
    QLabel *ComparisonResultLabel() const { return m_resultLabel; }
    QAction *CompareAction() const { return m_actCompare; }
    QAction *OnlyDifferentAction() const { return m_actOnlyDifferent; }
    TfrmMessageLog *MessageLog() const { return m_messageLog; }
    QMenu *HistoryMenu() const { return m_historyMenu; }

Q_SIGNALS:
    // The user asked for a comparison (button, menu, Enter in a box).
    void CompareRequested();
    void ComparisonStarted();
    void ComparisonFinished(bool succeeded);
    // The options changed (Options dialog).
    void OptionsChanged();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Observer;
    friend struct Observer;

    void buildActions();
    void buildMenus();
    void buildToolBar();
    QWidget *buildReferencePage();
    QWidget *buildCaptionPage();
    QWidget *buildResultsPanel();
    QWidget *buildDetailsPanel();

    void setBusy(bool busy);
    void refreshCommands();
    void comparisonDone(bool succeeded, const QString &failure);
    void showDetails();
    void clearDetails();
    void populateTree(bool keepSelection);
    void refreshHistoryMenu();
    void refreshRecentMenu();
    void refreshEffectiveOptions();
    void applyDisplayOptions();
    void saveGeometrySettings();
    void restoreGeometrySettings();
    void updateTitle();

    void newProject();
    void openProjectCommand();
    void saveProject();
    void saveProjectAs();
    void closeProject();
    void showOptions();
    void showProjectOptions();
    void switchSourceAndTarget();
    void historyEntryChosen(int index);
    void recentProjectChosen(const QString &fileName);
    void includeOrExclude(bool include);
    void showExcludedObjects();
    void viewScriptFile(bool source);
    void compareSqlText(TCompareTreeNode &node);
    void nodeContextMenu(const QPoint &position);
    void runNodeCommand(NodeCommand command);
    void openScriptAtLine(const QString &scriptFile, int line, const QString &caption);
    void showCommandLine();
    void showAbout();

    TAppOptions m_options;
    UserInteraction *m_interaction = nullptr;
    std::unique_ptr<UserInteraction> m_ownInteraction;
    std::unique_ptr<UserInteraction> m_threadInteraction;
    ProjectSession m_projects;
    std::unique_ptr<ComparisonSession> m_session;
    std::unique_ptr<Observer> m_observer;
    QPointer<QThread> m_worker;
    std::vector<TMessageLogEntry> m_pendingMessages;
    QString m_pendingMessagesFile;
    bool m_busy = false;
    bool m_captionMode = false;
    bool m_includeExtendedProperties = true;
    bool m_initialised = false;
    QStringList m_arguments;
    QString m_sourceCaptionText;
    QString m_targetCaptionText;
    QString m_comparedSource;
    QString m_comparedTarget;
    QString m_comparedSourceScript;
    QString m_comparedTargetScript;
    std::map<NodeCommand, NodeCommandHandler> m_handlers;

    // Widgets
    QStackedWidget *m_pages = nullptr;
    QWidget *m_referencePage = nullptr;
    QWidget *m_captionPage = nullptr;
    ReferenceBox *m_sourceBox = nullptr;
    ReferenceBox *m_targetBox = nullptr;
    QPushButton *m_compareButton = nullptr;
    QLabel *m_sourceCaption = nullptr;
    QLabel *m_targetCaption = nullptr;
    QLabel *m_infoText = nullptr;
    QWidget *m_resultsPanel = nullptr;
    QSplitter *m_splitter = nullptr;
    QTreeView *m_tree = nullptr;
    ResultTreeModel *m_model = nullptr;
    QLineEdit *m_filterBox = nullptr;
    QList<QCheckBox *> m_effectiveMarks;
    QLabel *m_itemName = nullptr;
    QLabel *m_itemType = nullptr;
    QLabel *m_resultLabel = nullptr;
    QTextEdit *m_description = nullptr;
    QLabel *m_sourceOpType = nullptr;
    QLabel *m_targetOpType = nullptr;
    QPushButton *m_browseSource = nullptr;
    QPushButton *m_browseTarget = nullptr;
    QTabWidget *m_sqlTabs = nullptr;
    QPlainTextEdit *m_sourceSql = nullptr;
    QPlainTextEdit *m_targetSql = nullptr;
    QLabel *m_statusText = nullptr;
    QProgressBar *m_progress = nullptr;
    TfrmMessageLog *m_messageLog = nullptr;
    TfrmObjectsExcluded *m_excludedWindow = nullptr;

    // Menus and actions
    QMenu *m_reopenMenu = nullptr;
    QMenu *m_historyMenu = nullptr;
    QMenu *m_nodeMenu = nullptr;
    QMenu *m_nodeMainMenu = nullptr;
    QAction *m_actFileNew = nullptr;
    QAction *m_actFileOpen = nullptr;
    QAction *m_actFileSave = nullptr;
    QAction *m_actFileSaveAs = nullptr;
    QAction *m_actFileClose = nullptr;
    QAction *m_actFileExit = nullptr;
    QAction *m_actCompare = nullptr;
    QAction *m_actRedoCompare = nullptr;
    QAction *m_actSwitch = nullptr;
    QAction *m_actOnlyDifferent = nullptr;
    QAction *m_actBrowseSource = nullptr;
    QAction *m_actBrowseTarget = nullptr;
    QAction *m_actViewSourceFile = nullptr;
    QAction *m_actViewTargetFile = nullptr;
    QAction *m_actViewExcluded = nullptr;
    QAction *m_actViewMessageLog = nullptr;
    QAction *m_actReports = nullptr;
    QAction *m_actProjectOptions = nullptr;
    QAction *m_actOptions = nullptr;
    QAction *m_actCommandLine = nullptr;
    QAction *m_actAbout = nullptr;
    QAction *m_actNextDifference = nullptr;
    QAction *m_actPreviousDifference = nullptr;
    QAction *m_actInclude = nullptr;
    QAction *m_actExclude = nullptr;
    QAction *m_actExecuteSeparator = nullptr;
    std::map<NodeCommand, QAction *> m_nodeActions;
    QList<QAction *> m_busyDisabled;
};

} // namespace kestrum
