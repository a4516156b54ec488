#include "workflow/change_application.h"

#include "compare/result_tree.h"
#include "dbaccess/odbc_executor.h"
#include "foundation/exceptions.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcChangeApplication, "kestrum.workflow.apply", QtInfoMsg)

namespace kestrum {

namespace {

int stateImageFor(TItemEqualStatus status, bool node)
{
    switch (status) {
    case TItemEqualStatus::Applied:
        return state_image::Applied;
    case TItemEqualStatus::AppliedWithDoubt:
        return state_image::AppliedWithDoubt;
    default:
        break;
    }
    throw EQFInternalError(2, node ? QStringLiteral("Unsupported ItemEqualStatus constant of %1").arg(int(status))
                                   : QStringLiteral("Unsupported NewNodeStatus value of %1").arg(int(status)));
}

void markBelow(TCompareTreeNode &node, TItemEqualStatus status, int stateImage)
{
    for (int i = 0; i < node.ChildCount(); ++i) {
        TCompareTreeNode &child = *node.Child(i);
        if (child.Record())
            child.Record()->Status = status;
        child.StateIndex = stateImage;
        markBelow(child, status, stateImage);
    }
}

bool isDoneStatus(TItemEqualStatus status, bool failedCounts)
{
    return status == TItemEqualStatus::Equal || status == TItemEqualStatus::Applied ||
           (failedCounts && status == TItemEqualStatus::AppliedWithDoubt);
}

// A child is done when its change is behind it; a child without record when none of its own
// children still differs.
bool childDone(const TCompareTreeNode &child)
{
    if (child.Record())
        return isDoneStatus(child.Record()->Status, true);
    for (int i = 0; i < child.ChildCount(); ++i) {
        const TCompareTreeNode &grandChild = *child.Child(i);
        if (grandChild.Record() && !isDoneStatus(grandChild.Record()->Status, false))
            return false;
    }
    return true;
}

} // namespace

QString TransformSucceededDescription()
{
    return QStringLiteral("Source->Target transformation succeeded");
}

QString TransformFailedDescription()
{
    return QStringLiteral("Source->Target transformation failed - unknown state");
}

QString TransformNotAppliedDescription()
{
    return QStringLiteral("Source->Target change script written - not applied to the target database");
}

void MarkNodeTransformed(TCompareTreeNode &node, TItemEqualStatus status, const QString &description)
{
    const int stateImage = stateImageFor(status, true);
    if (node.Record()) {
        node.Record()->Status = status;
        node.SetDescription(description);
    }
    node.StateIndex = stateImage;
    markBelow(node, status, stateImageFor(status, false));
    for (TCompareTreeNode *ancestor = node.Parent(); ancestor; ancestor = ancestor->Parent()) {
        bool allDone = true;
        for (int i = 0; i < ancestor->ChildCount() && allDone; ++i)
            allDone = childDone(*ancestor->Child(i));
        if (!allDone)
            continue;
        if (ancestor->Record())
            ancestor->Record()->Status = status;
        ancestor->StateIndex = stateImage;
    }
}

bool NodeAlreadyApplied(const TCompareTreeNode &node)
{
    return node.StateIndex == state_image::Applied || (node.Record() && node.Record()->Status == TItemEqualStatus::Applied);
}

TChangeApplier::TChangeApplier(TChangeScriptFiles &files) : m_files(files) {}

TChangeApplier::~TChangeApplier() = default;

bool TChangeApplier::UpdatesDatabase() const
{
    return m_options.ChangeScriptUpdateDatabase && !m_target.Server.trimmed().isEmpty();
}

std::unique_ptr<TQFODBCExecutor> TChangeApplier::openTarget(QString &error)
{
    error.clear();
    QString login = m_target.Login;
    QString password = m_target.Password;
    const QString server = ResolveServerName(m_target.Server);
    const bool asked = !m_target.ReferenceHasLogin;
    if (asked) {
        if (!m_loginSource || !m_loginSource->GetLogin(server, login, password))
            return nullptr;
    }
    const TODBCConnectionSettings settings =
        m_connectionFactory ? m_connectionFactory(m_target.Server, m_target.Database, login, password)
                            : SQLServerConnectionSettings(m_target.Server, m_target.Database, login, password);
    auto executor = std::make_unique<TQFODBCExecutor>(BuildODBCConnectionString(settings), password);
    try {
        executor->Open();
        executor->SetCommandTimeout(m_options.ADOCommandTimeout);
    } catch (const EQFException &failure) {
        error = failure.message();
        if (asked && m_loginSource)
            m_loginSource->LoginFailed(server);
        return nullptr;
    }
    return executor;
}

bool TChangeApplier::ExecuteScript(const QString &scriptText, QString &error, bool &executed)
{
    executed = false;
    error.clear();
    if (m_target.Server.trimmed().isEmpty())
        return true; // a script file: nothing to run
    std::unique_ptr<TQFODBCExecutor> executor = openTarget(error);
    if (!executor)
        return false;
    executed = true;
    executor->SetBatchProgress(m_progress);
    const TScriptRunResult result = executor->ExecuteScript(scriptText);
    executor->Close();
    if (!result.Success) {
        error = result.Message();
        return false;
    }
    return true;
}

TApplyOutcome TChangeApplier::ApplyChange(TCompareTreeNode &node, const QString &scriptText)
{
    TApplyOutcome outcome;
    if (NodeAlreadyApplied(node)) {
        outcome.Message = QStringLiteral("Change already applied!");
        return outcome;
    }

    if (const QString reason = NothingDoneReason(); !reason.isEmpty()) {
        outcome.Error = reason;
        outcome.Message = QStringLiteral("Change not applied - ") + reason;
        qCInfo(lcChangeApplication).noquote() << outcome.Message;
        return outcome;
    }

    bool executed = false;
    if (m_options.ChangeScriptUpdateDatabase)
        outcome.Success = ExecuteScript(scriptText, outcome.Error, executed);
    else
        outcome.Success = true;
    outcome.Executed = executed;

    // The change is recorded first: a change that was only to be written and could not be
    // written has gone nowhere, and the node keeps its status.
    const QString header = !executed && outcome.Success ? NotAppliedChangeHeader()
                           : outcome.Success            ? SucceededChangeHeader()
                                                        : FailedChangeHeader();
    const TChangeScriptFileSettings settings =
        TChangeScriptFileSettings::FromOptions(m_options, m_target.ScriptFile, m_outputFile);
    try {
        outcome.FileName = m_files.WriteChange(settings, header, scriptText);
    } catch (const EQFException &failure) {
        const QString name = settings.OneFile ? QStringLiteral("QFKM_OUT.SQL") : ChangeScriptFolder(settings);
        outcome.FileError = QStringLiteral("Unable to write change script to file \"%1\", the reason given was: \"%2\"")
                                .arg(m_files.OneFileName().isEmpty() ? name : m_files.OneFileName(), failure.message());
    }

    if (!outcome.Success) {
        MarkNodeTransformed(node, TItemEqualStatus::AppliedWithDoubt, TransformFailedDescription());
        outcome.NodeMarked = true;
        outcome.Message = QStringLiteral("Change failed - ") + outcome.Error;
    } else if (!executed && !outcome.FileError.isEmpty()) {
        outcome.Success = false;
        outcome.Error = outcome.FileError;
        outcome.Message = QStringLiteral("Change not applied - ") + outcome.FileError;
    } else {
        MarkNodeTransformed(node, TItemEqualStatus::Applied,
                            executed ? TransformSucceededDescription() : TransformNotAppliedDescription());
        outcome.NodeMarked = true;
        outcome.Message = executed ? QStringLiteral("Change applied")
                                   : QStringLiteral("Change script written - not applied to the target database");
    }
    qCInfo(lcChangeApplication).noquote() << outcome.Message;

    if (!executed && outcome.Success && outcome.FileError.isEmpty() && outcome.FileName != NoChangeScriptFileText())
        outcome.FileNotice = QStringLiteral("Change script \"%1\" updated.").arg(outcome.FileName);
    return outcome;
}

QString TChangeApplier::NothingDoneReason() const
{
    if (UpdatesDatabase())
        return {};
    const TChangeScriptFileSettings settings =
        TChangeScriptFileSettings::FromOptions(m_options, m_target.ScriptFile, m_outputFile);
    if (!ChangeScriptFolder(settings).isEmpty())
        return {};
    const QString why = m_options.ChangeScriptUpdateDatabase
                            ? QStringLiteral("the target is not a database and no change-script file is written")
                            : QStringLiteral("updating the target database is turned off and no change-script file is written");
    return QStringLiteral("nothing can be run or written (%1).  Choose a change-script folder in the options, "
                          "or copy the script from the preview.")
        .arg(why);
}

bool TChangeApplier::ExecuteProcedure(const QString &quotedName, QString &message)
{
    auto failed = [&](const QString &error) {
        message = QStringLiteral("Error while trying to execute stored procedure \"%1\". Error message: \"%2\".")
                      .arg(quotedName, error);
        return false;
    };
    if (m_target.Server.trimmed().isEmpty())
        return failed(QStringLiteral("The target is a script file, not a database"));
    QString error;
    std::unique_ptr<TQFODBCExecutor> executor = openTarget(error);
    if (!executor)
        return failed(error);
    try {
        executor->ExecuteBatch(QStringLiteral("EXEC ") + quotedName);
    } catch (const EQFException &failure) {
        return failed(failure.message());
    }
    executor->Close();
    message = QStringLiteral("Successfully executed stored procedure \"%1\" in target database.").arg(quotedName);
    return true;
}

} // namespace kestrum
