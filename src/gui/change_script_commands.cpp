#include "gui/change_script_commands.h"

#include "compare/result_tree.h"
#include "foundation/exceptions.h"
#include "gui/script_preview.h"
#include "model/object_name.h"
#include "model/routines.h"
#include "model/script_operation.h"
#include "model/sql_scripter.h"
#include "transform/working_defaults.h"

#include <QApplication>
#include <QMessageBox>

namespace kestrum {

namespace {

class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

const TQFSQLStoredProc *procedureOf(const TScriptOperation *operation)
{
    return operation ? dynamic_cast<const TQFSQLStoredProc *>(operation->Object) : nullptr;
}

} // namespace

bool ProcedureRunsWithoutArguments(const TCompareTreeNode &node)
{
    const TCompareNodeRecord *data = node.Record();
    if (!data || data->NodeKind != TCompareNodeKind::Object || data->NodeType != TCompareNodeType::StoredProcedure)
        return false;
    const TQFSQLStoredProc *procedure = procedureOf(node.TargetOperation());
    if (!procedure)
        procedure = procedureOf(node.SourceOperation());
    // A procedure node whose object is not known (an unread body) is offered as it stands.
    return !procedure || procedure->ParamCount() == 0;
}

QString NodeCaptionPath(const TCompareTreeNode &node)
{
    QStringList parts;
    for (const TCompareTreeNode *at = &node; at && at->Parent(); at = at->Parent())
        parts.prepend(at->Text);
    return parts.isEmpty() ? node.Text : parts.join(QLatin1Char('\\'));
}

TChangeScriptCommands::TChangeScriptCommands(Environment environment, TLoginSource *loginSource, QObject *parent)
    : QObject(parent), m_env(std::move(environment)), m_applier(m_files)
{
    m_applier.SetLoginSource(loginSource);
    // The script runs on this thread: the window is repainted between its batches.
    m_applier.SetBatchProgress([this](int batch, int batches, int firstLine) {
        status(QStringLiteral("Running batch %1 of %2 (line %3) against the target database...")
                   .arg(batch)
                   .arg(batches)
                   .arg(firstLine));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

TChangeScriptCommands::~TChangeScriptCommands()
{
    delete m_preview.data();
}

void TChangeScriptCommands::message(const QString &text, bool error) const
{
    if (m_env.Message) {
        m_env.Message(text, error);
        return;
    }
    if (error)
        QMessageBox::critical(m_env.Window, QStringLiteral("Kestrum"), text);
    else
        QMessageBox::information(m_env.Window, QStringLiteral("Kestrum"), text);
}

bool TChangeScriptCommands::confirm(const QString &question) const
{
    if (m_env.Confirm)
        return m_env.Confirm(question);
    return QMessageBox::question(m_env.Window, QStringLiteral("Kestrum"), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void TChangeScriptCommands::status(const QString &text) const
{
    if (m_env.Status)
        m_env.Status(text);
}

void TChangeScriptCommands::prepareApplier()
{
    if (m_env.Options)
        m_applier.SetOptions(m_env.Options());
    if (m_env.Target)
        m_applier.SetTarget(m_env.Target());
}

void TChangeScriptCommands::ComparisonStarted()
{
    ++m_comparison;
    m_files.StartComparison();
    if (m_preview) {
        m_preview->DetachFromComparison();
        m_preview->close();
    }
}

void TChangeScriptCommands::MakeTargetLikeSource(TCompareTreeNode &node)
{
    generateAndApply(node, false);
}

void TChangeScriptCommands::PreviewChangeFirst(TCompareTreeNode &node)
{
    const bool fullScript = node.Record() && node.Record()->NodeKind == TCompareNodeKind::Root;
    if (fullScript && m_env.PartialComparison && m_env.PartialComparison() &&
        !confirm(QStringLiteral("Transform process may fail - project options are set to perform partial comparison.  It "
                                "is recommended that you abort this operation and change the project options to include "
                                "all objects in the comparison.  You will also need to redo the comparison operation.  "
                                "Continue?")))
        return;
    generateAndApply(node, true);
}

std::optional<TChangeScriptResult> TChangeScriptCommands::generateFor(TCompareTreeNode &node)
{
    if (!m_env.Generate)
        return std::nullopt;
    TChangeScriptResult result;
    try {
        WaitCursor wait;
        result = m_env.Generate(node);
    } catch (const EQFException &failure) {
        message(failure.message(), true);
        return std::nullopt;
    } catch (const std::exception &failure) {
        message(QString::fromLocal8Bit(failure.what()), true);
        return std::nullopt;
    }
    if (result.ScriptText.trimmed().isEmpty()) {
        status(QStringLiteral("Nothing to change for \"%1\".").arg(NodeCaptionPath(node)));
        return std::nullopt;
    }
    return result;
}

void TChangeScriptCommands::generateAndApply(TCompareTreeNode &node, bool previewOnly)
{
    const std::optional<TChangeScriptResult> generated = generateFor(node);
    if (!generated)
        return;
    const TChangeScriptResult &result = *generated;
    // A script known to leave objects differing is never applied unseen.
    if (previewOnly || result.ConversionWarning || result.IsIncomplete()) {
        showPreview(node, result.IsIncomplete() ? result.PreviewText() : result.ScriptText, result.ConversionWarning,
                    result.Warnings);
        return;
    }
    // A change that would go nowhere (no database to run it in, no change-script file): the
    // preview shows it, so that it can be copied, and says why.
    prepareApplier();
    if (const QString reason = m_applier.NothingDoneReason(); !reason.isEmpty()) {
        status(QStringLiteral("Change not applied - ") + reason);
        showPreview(node, result.ScriptText, result.ConversionWarning, result.Warnings);
        return;
    }
    QString error;
    if (!ApplyScript(node, m_comparison, result.ScriptText, error)) {
        if (NodeAlreadyApplied(node)) {
            message(error, true);
            return;
        }
        message(QStringLiteral("Unable to apply all changes.  Some changes may have been applied while others may not.  "
                               "Please review the SQL script to try and determine what caused the failure.  If necessary "
                               "submit any bugs / suggestions to Quillfen.  Error Message: \"%1\".")
                    .arg(error),
                true);
        showPreview(node, result.ScriptText, result.ConversionWarning, result.Warnings);
    }
}

bool TChangeScriptCommands::ApplyScript(TCompareTreeNode &node, quint64 comparison, const QString &scriptText, QString &error)
{
    if (comparison != m_comparison) {
        error = QStringLiteral("The comparison this script was generated for has been replaced; generate the script again.");
        return false;
    }
    prepareApplier();
    TApplyOutcome outcome;
    {
        WaitCursor wait;
        outcome = m_applier.ApplyChange(node, scriptText);
    }
    if (outcome.NodeMarked && m_env.NodeStatusChanged)
        m_env.NodeStatusChanged(node, outcome.Success ? TItemEqualStatus::Applied : TItemEqualStatus::AppliedWithDoubt);
    status(outcome.Message);
    // A file error after the change ran is told on its own; one that stopped the change is
    // its failure text.
    if (!outcome.FileError.isEmpty() && outcome.Error != outcome.FileError)
        message(outcome.FileError, true);
    else if (!outcome.FileNotice.isEmpty())
        message(outcome.FileNotice, false);
    if (!outcome.Success)
        error = outcome.Error.isEmpty() ? outcome.Message : outcome.Error;
    return outcome.Success;
}

void TChangeScriptCommands::showPreview(TCompareTreeNode &node, const QString &text, bool conversionWarning,
                                        const QStringList &warnings)
{
    if (!m_preview) {
        m_preview = new TfrmScriptPreview(m_env.Window);
        m_preview->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(m_preview, &TfrmScriptPreview::StatusMessage, this, [this](const QString &text) { status(text); });
        // Its messages go where the window's go (message boxes over the preview otherwise).
        if (m_env.Message)
            m_preview->SetErrorHandler([this](const QString &text) { message(text, true); });
    }
    prepareApplier();
    m_preview->SetOptions(m_applier.Options());
    m_preview->SetTargetIsScriptFile(m_applier.Target().Server.trimmed().isEmpty());
    m_preview->SetConversionWarning(conversionWarning);
    m_preview->SetNodeCaption(NodeCaptionPath(node));
    QString shown = text;
    if (!warnings.isEmpty()) {
        QString header;
        for (const QString &warning : warnings)
            header += QStringLiteral("-- WARNING: ") + warning + QStringLiteral("\r\n");
        if (!shown.startsWith(header))
            shown = header + shown;
    }
    m_preview->SetScript(shown);
    // Bound to this node of this comparison, whatever is selected when the user proceeds.
    TCompareTreeNode *bound = &node;
    const quint64 comparison = m_comparison;
    m_preview->SetApplyCallback([this, bound, comparison](const QString &script, QString &error) {
        return ApplyScript(*bound, comparison, script, error);
    });
    m_preview->show();
    m_preview->raise();
    m_preview->activateWindow();
}

void TChangeScriptCommands::ExecuteProcedure(TCompareTreeNode &node)
{
    if (!node.Record())
        return;
    // The name as the comparison shows it: the source's, else the target's.
    const TScriptOperation *operation = node.SourceOperation() ? node.SourceOperation() : node.TargetOperation();
    if (!operation || !operation->ObjectName())
        return;
    const QString name = m_env.QuoteName ? m_env.QuoteName(*operation->ObjectName())
                                         : operation->ObjectName()->QualifiedQuoted(TSQLScripter::Sql2005());
    prepareApplier();
    QString text;
    bool ok = false;
    {
        WaitCursor wait;
        ok = m_applier.ExecuteProcedure(name, text);
    }
    message(text, !ok);
}

void TChangeScriptCommands::ApplyFromCommandLine(TCompareTreeNode &node, bool suppressWarnings)
{
    const std::optional<TChangeScriptResult> generated = generateFor(node);
    if (!generated)
        return;
    const TChangeScriptResult &result = *generated;
    if (result.ConversionWarning && !suppressWarnings &&
        !confirm(QStringLiteral("Transform process may fail - data type conversions may not be valid."))) {
        message(QStringLiteral("Transform process aborted because user cancelled operation."), true);
        return;
    }
    // A script known to leave objects differing is never applied unseen.
    if (result.IsIncomplete()) {
        showPreview(node, result.PreviewText(), result.ConversionWarning, result.Warnings);
        return;
    }
    prepareApplier();
    if (const QString reason = m_applier.NothingDoneReason(); !reason.isEmpty()) {
        status(QStringLiteral("Change not applied - ") + reason);
        showPreview(node, result.ScriptText, result.ConversionWarning, result.Warnings);
        return;
    }
    QString error;
    if (!ApplyScript(node, m_comparison, result.ScriptText, error))
        message(QStringLiteral("Change failed - ") + error, true);
}

int TChangeScriptCommands::ClearWorkingDefaults(TCompareTreeNode &node)
{
    int cleared = 0;
    {
        WaitCursor wait;
        cleared = ClearWorkingDefaultsForNode(node);
    }
    status(cleared == 0 ? QStringLiteral("No working defaults to clear for \"%1\".").arg(NodeCaptionPath(node))
                        : QStringLiteral("%1 working default(s) cleared for \"%2\"; they will be asked for again.")
                              .arg(cleared)
                              .arg(NodeCaptionPath(node)));
    return cleared;
}

} // namespace kestrum

// --- The main window's commands -----------------------------------------------------------------

#include "gui/login_dialog.h"
#include "gui/main_window.h"
#include "gui/working_defaults_form.h"
#include "model/database_structure.h"
#include "model/sql_scripter.h"
#include "workflow/comparison_session.h"
#include "workflow/project.h"
#include "workflow/reference_text.h"
#include "workflow/user_interaction.h"

namespace kestrum {

namespace {

// The scripter of the target's server version when its script told it, else SQL Server 2005.
TSQLScripter targetScripter(const ComparisonSession *session)
{
    const TDBStructure *target = session ? session->TargetStructure() : nullptr;
    TMSSQLVersion version(TMSSQLVersionCode::sv2005);
    if (target && target->Scripter && target->Scripter->Version().Known() &&
        target->Scripter->Version().CodeValue() >= quint8(TMSSQLVersionCode::sv65))
        version = target->Scripter->Version();
    return TSQLScripter(version);
}

// The comparison leaves object groups out (extended properties do not count: they are always
// read from scripts) or objects by name through the include and exclude lists.
bool ComparesPartOfTheObjects(const TProjectOptions &options)
{
    const TScriptGenObjects types = options.EffectiveObjectTypes();
    using G = TScriptGenObject;
    for (G group : {G::sgoDefaults, G::sgoFunctions, G::sgoProcs, G::sgoRules, G::sgoTables, G::sgoTriggers, G::sgoUDTs,
                    G::sgoViews})
        if (!types.Has(group))
            return true;
    return !options.IncludeMasks.isEmpty() || !options.ExcludeMasks.isEmpty();
}

// The window's login dialog as the commands' login source; it lives with the commands.
class WindowLogin : public QObject, public TDialogLoginSource
{
public:
    explicit WindowLogin(QWidget *window) : QObject(window), TDialogLoginSource(window) {}
};

} // namespace

TChangeScriptCommands *InstallChangeScriptCommands(TfrmMain &window)
{
    auto *login = new WindowLogin(&window);
    TChangeScriptCommands::Environment env;
    env.Window = &window;
    env.Options = [&window] { return window.Options(); };
    env.Target = [&window] {
        TTargetDatabase target;
        const ReferenceParts parts = ParseReferenceText(window.ComparedTargetReference());
        if (parts.IsDatabase()) {
            target.Server = parts.Server;
            target.Database = parts.Database;
            target.Login = parts.Login;
            target.Password = parts.Password;
            target.ReferenceHasLogin = !parts.Login.isEmpty();
        }
        // A database reference's script file is the one it was scripted to.
        if (const ComparisonSession *session = window.Session())
            target.ScriptFile = parts.IsDatabase() ? parts.ScriptFile : session->TargetScriptFile();
        return target;
    };
    // What the last comparison compared, not what the project says since.
    env.PartialComparison = [&window] {
        const TKMProject *compared = window.Projects().ComparedCopy();
        return ComparesPartOfTheObjects(compared ? compared->Options : window.Projects().Project().Options);
    };
    env.Generate = [&window](TCompareTreeNode &node) {
        ComparisonSession *session = window.Session();
        if (!session || !session->HasResult())
            throw EQFInvalidState(QStringLiteral("There is no comparison to make a change script for."));
        const TAppOptions options = window.Options();
        const TSQLScripter scripter = targetScripter(session);
        TTransformContext context;
        context.Source = session->SourceStructure();
        context.Target = session->TargetStructure();
        context.Scripter = &scripter;
        context.Options.DoNotPreserveData = window.Projects().Project().Options.DoNotPreserveData;
        context.Options.LineLengthLimit = options.UseLineLengthLimit ? options.SQLScriptLineLengthLimit : 0;
        context.WorkingRoot = &session->ResultTree()->Root();
        // New NOT NULL columns without a default: the form asks for the values to fill in.
        // The hourglass of the generation gives way to the arrow while the form is open.
        context.WorkingDefaults = [ask = WorkingDefaultsFormRequest(&window)](TWorkingDefaultsGrid &grid) {
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            const struct Restore {
                ~Restore() { QApplication::restoreOverrideCursor(); }
            } restore;
            return ask(grid);
        };
        return GenerateChangeScript(&node, context, session->TargetScriptFile(), options);
    };
    env.NodeStatusChanged = [&window](TCompareTreeNode &node, TItemEqualStatus status) {
        window.UpdateNodeStatus(status, &node, node.Record() ? node.Description() : QString());
    };
    env.Status = [&window](const QString &text) { window.SetStatusText(text); };
    env.Message = [&window](const QString &text, bool error) {
        window.Interaction().ShowMessage(text, error ? MessageKind::Error : MessageKind::Information);
    };
    env.Confirm = [&window](const QString &question) {
        return window.Interaction().ShowMessage(question, MessageKind::Confirmation, MessageButtons::YesNo) ==
               MessageAnswer::Yes;
    };
    env.QuoteName = [&window](const TQFSQLObjectName &name) {
        return name.QualifiedQuoted(targetScripter(window.Session()));
    };
    auto *commands = new TChangeScriptCommands(std::move(env), login, &window);
    QObject::connect(&window, &TfrmMain::ComparisonStarted, commands, [commands] { commands->ComparisonStarted(); });
    window.SetNodeCommandHandler(NodeCommand::MakeTargetLikeSource,
                                 [commands](TfrmMain &, TCompareTreeNode &node) { commands->MakeTargetLikeSource(node); });
    window.SetNodeCommandHandler(NodeCommand::PreviewChangeFirst,
                                 [commands](TfrmMain &, TCompareTreeNode &node) { commands->PreviewChangeFirst(node); });
    window.SetNodeCommandHandler(NodeCommand::ExecuteProcedure,
                                 [commands](TfrmMain &, TCompareTreeNode &node) { commands->ExecuteProcedure(node); });
    window.SetNodeCommandHandler(NodeCommand::ClearWorkingDefaults,
                                 [commands](TfrmMain &, TCompareTreeNode &node) { commands->ClearWorkingDefaults(node); });
    return commands;
}

void TransformNodeByPath(TfrmMain &window, TChangeScriptCommands &commands, const QString &path, bool suppressWarnings)
{
    ComparisonSession *session = window.Session();
    // The whole result, not only the nodes the view shows: the path names the comparison's node.
    TCompareTreeNode *node = session && session->HasResult() ? session->ResultTree()->NodeByPath(path) : nullptr;
    if (!node) {
        window.Interaction().ShowMessage(QStringLiteral("Unable to find node from path %1").arg(path), MessageKind::Error);
        return;
    }
    window.SelectNode(node);
    commands.ApplyFromCommandLine(*node, suppressWarnings);
}

} // namespace kestrum
