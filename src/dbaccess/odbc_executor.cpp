#include "dbaccess/odbc_executor.h"

#include "dbaccess/odbc_connection_string.h"

#include <QAtomicInteger>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sql.h>
#include <sqlext.h>

Q_LOGGING_CATEGORY(lcOdbcExecutor, "kestrum.dbaccess.odbc", QtInfoMsg)

namespace kestrum {

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("kestrum-odbc-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// The server's words first; Qt's own text only when the server said nothing.
QString errorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (!error.nativeErrorCode().isEmpty() && !text.contains(error.nativeErrorCode()))
        text += QStringLiteral(" (") + error.nativeErrorCode() + QLatin1Char(')');
    return text;
}

} // namespace

QString TScriptRunResult::Message() const
{
    if (Success)
        return {};
    if (FailedLastLine > FailedFirstLine)
        return QStringLiteral("Error in the batch at lines %1 to %2: %3").arg(FailedFirstLine).arg(FailedLastLine).arg(Error);
    return QStringLiteral("Error in the batch at line %1: %2").arg(FailedFirstLine).arg(Error);
}

TQFODBCExecutor::TQFODBCExecutor(QString connectionString, QString password)
    : m_connectionName(nextConnectionName()), m_connectionString(std::move(connectionString)),
      m_password(std::move(password))
{
}

TQFODBCExecutor::~TQFODBCExecutor()
{
    Close();
}

bool TQFODBCExecutor::DriverAvailable()
{
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"));
}

QString TQFODBCExecutor::clean(const QString &text) const
{
    return RemovePassword(text, m_password);
}

void TQFODBCExecutor::Open()
{
    if (m_open)
        return;
    if (!DriverAvailable())
        throw EQFODBCError(QStringLiteral("Unable to connect to the database: Qt's ODBC driver (QODBC) is not installed"));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connectionName);
        db.setDatabaseName(m_connectionString);
        qCDebug(lcOdbcExecutor) << "connecting:" << ConnectionStringForDisplay(m_connectionString);
        if (db.open()) {
            m_open = true;
            return;
        }
        failure = clean(errorText(db.lastError()));
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    throw EQFODBCError(QStringLiteral("Unable to connect to the database: %1").arg(failure));
}

void TQFODBCExecutor::Close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_open = false;
}

bool TQFODBCExecutor::IsOpen() const
{
    return m_open;
}

void TQFODBCExecutor::SetCommandTimeout(int seconds)
{
    if (!m_open)
        throw EQFInvalidCall(QStringLiteral("The command time-out is set on an open connection"));
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return;
    SQLHANDLE connection = handle.value<SQLHANDLE>();
    if (!connection)
        return;
    // A statement attribute set on the connection is the default of every statement made
    // on it later. Drivers that do not know it keep waiting without limit.
    const SQLRETURN result = SQLSetConnectAttr(connection, SQL_ATTR_QUERY_TIMEOUT,
                                               reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(qMax(0, seconds))), 0);
    if (!SQL_SUCCEEDED(result))
        qCInfo(lcOdbcExecutor) << "the driver does not take a command time-out; statements wait without limit";
}

QString TQFODBCExecutor::runBatch(const QString &sql)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery query(db);
    // A forward-only cursor is the driver's plain result stream: every result of the batch
    // in turn, and no server cursor that would refuse batches of several statements.
    query.setForwardOnly(true);
    if (!query.exec(sql))
        return errorText(query.lastError());
    for (;;) {
        while (query.next()) {
        }
        if (query.lastError().isValid())
            return errorText(query.lastError());
        if (!query.nextResult()) {
            if (query.lastError().isValid())
                return errorText(query.lastError());
            break;
        }
    }
    return {};
}

void TQFODBCExecutor::ExecuteBatch(const QString &sql)
{
    if (!m_open)
        throw EQFInvalidCall(QStringLiteral("The connection is not open"));
    const QString error = runBatch(sql);
    if (!error.isEmpty())
        throw EQFODBCError(clean(error));
}

TScriptRunResult TQFODBCExecutor::ExecuteScript(const QString &script)
{
    if (!m_open)
        throw EQFInvalidCall(QStringLiteral("The connection is not open"));
    TScriptRunResult result;
    const std::vector<TScriptBatch> batches = SplitScriptIntoBatches(script);
    for (size_t index = 0; index < batches.size(); ++index) {
        const TScriptBatch &batch = batches[index];
        if (m_progress)
            m_progress(int(index) + 1, int(batches.size()), batch.FirstLine);
        for (int run = 0; run < batch.RepeatCount; ++run) {
            const QString error = runBatch(batch.Text);
            if (!error.isEmpty()) {
                result.Success = false;
                result.FailedFirstLine = batch.FirstLine;
                result.FailedLastLine = batch.LastLine;
                result.Error = clean(error);
                qCInfo(lcOdbcExecutor).noquote() << result.Message();
                return result;
            }
            ++result.BatchesExecuted;
        }
    }
    return result;
}

} // namespace kestrum
