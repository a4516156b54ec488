#pragma once

#include "compare/item_equal_status.h"
#include "gui/script_preview.h"
#include "transform/change_script_run.h"
#include "workflow/change_application.h"
#include "workflow/change_script_files.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

namespace kestrum {

class TCompareTreeNode;
class TQFSQLObjectName;

// The node commands that make the target like the source: "Make Target Like Source",
// "Preview Change First" and "Execute Procedure". The change script is generated for a node,
// shown in the preview (when asked for, or when a column conversion may fail) and applied:
// executed against the target when the options ask for it, the node marked applied or failed,
// the script recorded in the change-script files. A preview stays bound to the node it was
// generated for, and to the comparison that node belongs to.
class TChangeScriptCommands : public QObject
{
    Q_OBJECT
public:
    // What the commands need from the window that owns them.
    struct Environment
    {
        QWidget *Window = nullptr;
        std::function<TAppOptions()> Options;
        // The target of the last comparison.
        std::function<TTargetDatabase()> Target;
        // The project compares only some of the object groups.
        std::function<bool()> PartialComparison;
        // Generates the change script of a node; exceptions carry the message to show.
        std::function<TChangeScriptResult(TCompareTreeNode &node)> Generate;
        // A node's status changed (the view refreshes it).
        std::function<void(TCompareTreeNode &node, TItemEqualStatus status)> NodeStatusChanged;
        std::function<void(const QString &text)> Status;
        // Messages and questions; message boxes over the window when not given.
        std::function<void(const QString &text, bool error)> Message;
        std::function<bool(const QString &question)> Confirm;
        // Quotes a procedure's name (owner included when it has one) for the target's
        // server version; SQL Server 2005 quoting when not given.
        std::function<QString(const TQFSQLObjectName &name)> QuoteName;
    };

    TChangeScriptCommands(Environment environment, TLoginSource *loginSource, QObject *parent = nullptr);
    ~TChangeScriptCommands() override;

    // A new comparison replaces the tree: the change-script files start afresh and an open
    // preview can no longer be applied.
    void ComparisonStarted();

    void MakeTargetLikeSource(TCompareTreeNode &node);
    void PreviewChangeFirst(TCompareTreeNode &node);
    void ExecuteProcedure(TCompareTreeNode &node);
    // The command line's transform of an interactive run (-transform after the immediate
    // comparison): the node's change script is applied as the options say, with no preview
    // unless the script is known to leave objects differing. The conversion warning is asked
    // unless suppressWarnings (-disablewarnings); failures are shown as errors.
    void ApplyFromCommandLine(TCompareTreeNode &node, bool suppressWarnings);
    // "Clear "Working Defaults"": forgets the values typed for the node's tables so that the
    // next change script asks for them again. Returns how many were cleared.
    int ClearWorkingDefaults(TCompareTreeNode &node);

    // Applies a script to the node it was generated for (the preview's Proceed): true when
    // the change was applied; otherwise error says why.
    bool ApplyScript(TCompareTreeNode &node, quint64 comparison, const QString &scriptText, QString &error);

    TfrmScriptPreview *Preview() const { return m_preview; }
    // The comparison the commands work for now (ApplyScript checks it).
    quint64 CurrentComparison() const { return m_comparison; }
    TChangeApplier &Applier() { return m_applier; }
    TChangeScriptFiles &Files() { return m_files; }

private:
    // The node's change script, or nothing when generation failed or found nothing to change
    // (the user has then been told why).
    std::optional<TChangeScriptResult> generateFor(TCompareTreeNode &node);
    void generateAndApply(TCompareTreeNode &node, bool previewOnly);
    void showPreview(TCompareTreeNode &node, const QString &text, bool conversionWarning, const QStringList &warnings);
    void message(const QString &text, bool error) const;
    bool confirm(const QString &question) const;
    void status(const QString &text) const;
    void prepareApplier();

    Environment m_env;
    TChangeScriptFiles m_files;
    TChangeApplier m_applier;
    QPointer<TfrmScriptPreview> m_preview;
    // Counts comparisons; a preview applies only within the comparison it was made in.
    quint64 m_comparison = 1;
};

// The caption of a node and its ancestors below the root, as a path ("TABLES\dbo.Orders").
QString NodeCaptionPath(const TCompareTreeNode &node);

// "Execute Procedure" runs only a procedure that needs no arguments: the target's procedure,
// or the source's when the target has none. False for any other node.
bool ProcedureRunsWithoutArguments(const TCompareTreeNode &node);

} // namespace kestrum

namespace kestrum {

class TfrmMain;

// Gives the main window its change-script commands: "Make Target Like Source", "Preview
// Change First", "Clear "Working Defaults"" and "Execute Procedure" on the node menu, with the
// working-defaults form for the values new NOT NULL columns need and the login dialog for the
// target. The commands live as long as the window.
TChangeScriptCommands *InstallChangeScriptCommands(TfrmMain &window);

// The command line's transform on the window's last comparison: the node named by path
// (captions from the top-level node down, separated by "\", one leading "\" ignored) is
// selected and ApplyFromCommandLine runs on it; "Unable to find node from path %s" when there
// is no such node.
void TransformNodeByPath(TfrmMain &window, TChangeScriptCommands &commands, const QString &path, bool suppressWarnings);

} // namespace kestrum
