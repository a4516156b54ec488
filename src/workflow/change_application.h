#pragma once

#include "compare/item_equal_status.h"
#include "dbaccess/odbc_connection_string.h"
#include "foundation/app_options.h"
#include "workflow/change_script_files.h"

#include <QString>
#include <functional>
#include <memory>

namespace kestrum {

class TCompareTreeNode;
class TQFODBCExecutor;

// Supplies the login for a server: the stored login when it still works, else the login
// dialog. The batch run answers from the reference alone.
class TLoginSource
{
public:
    virtual ~TLoginSource() = default;
    // False when no login could be had (the dialog was cancelled). An empty login means the
    // operating system's login.
    virtual bool GetLogin(const QString &server, QString &login, QString &password) = 0;
    // The login GetLogin gave for the server did not open a connection: a source that remembers
    // logins forgets it, so that the next attempt asks again.
    virtual void LoginFailed(const QString &server) { static_cast<void>(server); }
};

// The target of the last comparison as far as applying changes needs it.
struct TTargetDatabase
{
    // Empty when the target was a script file: nothing can be executed then.
    QString Server;
    QString Database;
    // A login given with the reference is used as it is; otherwise the login source asks.
    QString Login;
    QString Password;
    bool ReferenceHasLogin = false;
    // The target's script file (the scripted database's file for a database reference).
    QString ScriptFile;
};

// The description a node takes after its change.
QString TransformSucceededDescription(); // "Source->Target transformation succeeded"
QString TransformFailedDescription();    // "Source->Target transformation failed - unknown state"
QString TransformNotAppliedDescription(); // the script was written, nothing was executed

// Marks the node and everything below it with status 27 (applied, state image 7) or 28
// (failed, state image 10) and gives the node the description; then every ancestor whose
// children are all done (equal, applied or failed) takes the same status. Raises
// EQFInternalError #2 for any other status.
void MarkNodeTransformed(TCompareTreeNode &node, TItemEqualStatus status, const QString &description);

// True when the node was marked applied before.
bool NodeAlreadyApplied(const TCompareTreeNode &node);

// What applying one change came to.
struct TApplyOutcome
{
    bool Success = false;
    // The script ran against the target database.
    bool Executed = false;
    // The node was marked applied or failed.
    bool NodeMarked = false;
    // "Change applied", "Change script written - not applied to the target database",
    // "Change failed - ...", "Change not applied - ...", "Change already applied!".
    QString Message;
    // The failure text on its own (may be empty after a refused login).
    QString Error;
    // The change-script file written, or "<no file>".
    QString FileName = NoChangeScriptFileText();
    // "Unable to write change script to file ..." when writing failed.
    QString FileError;
    // "Change script "%s" updated." when nothing was executed and a file was written.
    QString FileNotice;
};

// Applies generated change scripts: runs them against the target database when the options
// ask for it, marks the node applied or failed and records the script in the change-script
// files. Qt Core and Qt Sql only: the window and the batch run both drive it.
class TChangeApplier
{
public:
    using ConnectionFactory = std::function<TODBCConnectionSettings(const QString &server, const QString &database,
                                                                    const QString &login, const QString &password)>;

    explicit TChangeApplier(TChangeScriptFiles &files);
    ~TChangeApplier();

    void SetOptions(const TAppOptions &options) { m_options = options; }
    const TAppOptions &Options() const { return m_options; }
    void SetTarget(const TTargetDatabase &target) { m_target = target; }
    const TTargetDatabase &Target() const { return m_target; }
    // The batch run's output file: every change goes to it.
    void SetOutputFile(const QString &fileName) { m_outputFile = fileName; }
    void SetLoginSource(TLoginSource *source) { m_loginSource = source; }
    // How a connection is made from server, database and login; SQL Server through FreeTDS
    // unless replaced.
    void SetConnectionFactory(ConnectionFactory factory) { m_connectionFactory = std::move(factory); }
    // Told before each batch of a script runs against the target (batch number, number of
    // batches, first line).
    using BatchProgress = std::function<void(int batch, int batches, int firstLine)>;
    void SetBatchProgress(BatchProgress progress) { m_progress = std::move(progress); }

    // True when a change would be executed: the option is on and the target is a database.
    bool UpdatesDatabase() const;
    // Why a change would go nowhere: neither run against the target nor written to a
    // change-script file. Empty when it does one of the two. Such a change is refused, and
    // the node keeps its status.
    QString NothingDoneReason() const;

    // Applies the script of the node (the text as the preview shows it, maybe edited).
    TApplyOutcome ApplyChange(TCompareTreeNode &node, const QString &scriptText);

    // Runs the script against the target. executed tells whether anything was sent; a refused
    // login fails with an empty error text.
    bool ExecuteScript(const QString &scriptText, QString &error, bool &executed);

    // Runs "EXEC " + name in the target database. The message is the one to show.
    bool ExecuteProcedure(const QString &quotedName, QString &message);

private:
    // An open connection to the target, or none with the reason (empty after a refused login).
    std::unique_ptr<TQFODBCExecutor> openTarget(QString &error);

    TChangeScriptFiles &m_files;
    TAppOptions m_options;
    TTargetDatabase m_target;
    QString m_outputFile;
    TLoginSource *m_loginSource = nullptr;
    ConnectionFactory m_connectionFactory;
    BatchProgress m_progress;
};

} // namespace kestrum
