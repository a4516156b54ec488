#pragma once

#include "dbaccess/batch_splitter.h"
#include "foundation/exceptions.h"

#include <QString>
#include <functional>
#include <memory>

namespace kestrum {

// A connection or a statement that failed; the message names the server's error and never
// holds the password.
KESTRUM_DECLARE_EXCEPTION(EQFODBCError, EQFException)

// How a script run ended.
struct TScriptRunResult
{
    bool Success = true;
    // Batches that ran to their end (a repeated batch counts once per run).
    int BatchesExecuted = 0;
    // The failing batch: its first and last line in the script; 0 when none failed.
    int FailedFirstLine = 0;
    int FailedLastLine = 0;
    // The server's or the driver's error text.
    QString Error;

    // "Error in the batch at line %d: %s" or "... at lines %d to %d: %s".
    QString Message() const;
};

// Runs SQL against one database through Qt's ODBC driver. Every result of every batch is read
// to its end, because a server reports the errors of a batch's later statements only while
// their results are read; any error fails the batch. Nothing runs in a transaction: batches
// that ran stay done.
class TQFODBCExecutor
{
public:
    // The password is what messages must never show; the connection string carries it.
    TQFODBCExecutor(QString connectionString, QString password);
    ~TQFODBCExecutor();
    TQFODBCExecutor(const TQFODBCExecutor &) = delete;
    TQFODBCExecutor &operator=(const TQFODBCExecutor &) = delete;

    // True when Qt's ODBC driver can be loaded.
    static bool DriverAvailable();

    // Raises EQFODBCError "Unable to connect to the database: %s" on failure.
    void Open();
    void Close();
    bool IsOpen() const;

    // Seconds every statement may run; 0 waits without limit. Set after Open.
    void SetCommandTimeout(int seconds);

    // Told before each batch of ExecuteScript runs: its number (from 1), the number of
    // batches, and its first line in the script. The window repaints there.
    using BatchProgress = std::function<void(int batch, int batches, int firstLine)>;
    void SetBatchProgress(BatchProgress progress) { m_progress = std::move(progress); }

    // Cuts the script at its GO lines and runs the batches in order, each as often as its
    // separator asks, up to the first failing one.
    TScriptRunResult ExecuteScript(const QString &script);
    // Runs one batch; raises EQFODBCError with the server's text on failure.
    void ExecuteBatch(const QString &sql);

private:
    // The error text of the failed batch, or empty when it ran.
    QString runBatch(const QString &sql);
    QString clean(const QString &text) const;

    QString m_connectionName;
    QString m_connectionString;
    QString m_password;
    bool m_open = false;
    BatchProgress m_progress;
};

} // namespace kestrum
