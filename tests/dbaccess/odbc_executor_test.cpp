/*
 * Exercises TQFODBCExecutor against a SQLite database file, from splitting a script to reporting
 * the batch that failed. Most tests call run(), which opens an executor and returns a
 * TScriptRunResult, and then use scalar() to ask the database through a second connection what was
 * really done. Both build the same connection string, so they meet in the same file. The driver
 * setup is shared by the whole suite, while each test has its own temporary folder and so starts
 * with no tables.
 */
#include "dbaccess/odbc_connection_string.h"
#include "dbaccess/odbc_executor.h"
#include "sqlite_odbc_setup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace kestrum;

// Runs scripts for real through unixODBC and the SQLite ODBC driver.
class OdbcExecutorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_odbc = std::make_unique<test::SQLiteOdbcSetup>(); }
    // Released here, while the test program is still running normally, since a static pointer
    // would otherwise keep the setup until static destruction.
    static void TearDownTestSuite() { s_odbc.reset(); }

    // A fatal failure here keeps the test body from running, so a missing driver shows up as a
    // failed test with a hint on what to install, not as a silent pass.
    void SetUp() override
    {
        ASSERT_TRUE(s_odbc->Ready()) << "the SQLite ODBC driver (Debian: libsqliteodbc) is not installed";
        ASSERT_TRUE(TQFODBCExecutor::DriverAvailable()) << "Qt's ODBC driver (Debian: libqt6sql6-odbc) is not installed";
        ASSERT_TRUE(m_dir.isValid());
    }

    // StepAPI makes the driver hand rows over one at a time as the database steps through
    // them, so that an error in a later row appears only while the rows are read.
    QString connectionString(const QString &database = {}) const
    {
        TODBCConnectionSettings settings;
        settings.Driver = test::SQLiteOdbcSetup::DriverName();
        // Leaving the argument out selects the one file that run() and scalar() share; it lies in
        // the test's own folder and goes away with it.
        settings.Database = database.isEmpty() ? m_dir.filePath(QStringLiteral("target.db")) : database;
        settings.Attributes.append({QStringLiteral("StepAPI"), QStringLiteral("1")});
        return BuildODBCConnectionString(settings);
    }

    // A value read through a connection of the test's own.
    QString scalar(const QString &sql)
    {
        // Declared outside the block because the database and query objects must be destroyed
        // before removeDatabase is called; Qt warns that the connection is still in use otherwise.
        // Removing it frees the name "check" for the next call. A query that yields no row leaves
        // the value empty.
        QString value;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("check"));
            db.setDatabaseName(connectionString());
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(sql));
            if (query.next())
                value = query.value(0).toString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return value;
    }

    TScriptRunResult run(const QString &script)
    {
        // The second argument is the password to keep out of messages, empty here because the
        // connection string has none. The executor is local, so it is gone before the caller goes
        // on to scalar().
        TQFODBCExecutor executor(connectionString(), QString());
        executor.Open();
        executor.SetCommandTimeout(30);
        return executor.ExecuteScript(script);
    }

    QTemporaryDir m_dir;

private:
    static inline std::unique_ptr<test::SQLiteOdbcSetup> s_odbc;
};

TEST_F(OdbcExecutorTest, RunsEveryBatchInOrderAndRepeatsCountedOnes)
{
    const TScriptRunResult result = run(QStringLiteral(
        "CREATE TABLE orders (id integer, note varchar(20))\r\nGO\r\n"
        "INSERT INTO orders VALUES (1, 'GO\r\nGO')\r\nGO\r\n"
        "-- comment between batches\r\n"
        "INSERT INTO orders VALUES (2, 'again')\r\nGO 3\r\n"
        "\r\nGO\r\n"));
    EXPECT_TRUE(result.Success) << result.Message().toStdString();
    // One CREATE, one INSERT and three runs of the counted INSERT make five; the blank batch
    // before the last GO adds nothing. The table then holds 1 + 3 = 4 rows, and the GO inside the
    // string literal arrives as data.
    EXPECT_EQ(result.BatchesExecuted, 5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM orders")), QStringLiteral("4"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT note FROM orders WHERE id = 1")), QStringLiteral("GO\r\nGO"));
}

TEST_F(OdbcExecutorTest, StopsAtTheFailingBatchAndReportsItsLines)
{
    const TScriptRunResult result = run(QStringLiteral(
        "CREATE TABLE t (x integer)\r\nGO\r\n"
        "INSERT INTO t VALUES (1)\r\nGO\r\n"
        "INSERT INTO\r\n  no_such_table VALUES (1)\r\nGO\r\n"
        "INSERT INTO t VALUES (2)\r\nGO\r\n"));
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.BatchesExecuted, 2);
    EXPECT_EQ(result.FailedFirstLine, 5);
    EXPECT_EQ(result.FailedLastLine, 6);
    EXPECT_TRUE(result.Error.contains(QStringLiteral("no_such_table"))) << result.Error.toStdString();
    EXPECT_TRUE(result.Message().startsWith(QStringLiteral("Error in the batch at lines 5 to 6: ")))
        << result.Message().toStdString();
    // Batches before the failure stay done, the one after it never ran.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(x) FROM t")), QStringLiteral("1"));
}

TEST_F(OdbcExecutorTest, TellsEachBatchBeforeItRunsUpToTheFailingOne)
{
    TQFODBCExecutor executor(connectionString(), QString());
    executor.Open();
    QStringList told;
    // Each call is noted as batch/batches@firstLine. The total of 3 is known before the first
    // batch runs, and the failing second batch is announced as well, but the third, which would
    // read 3/3@5, never is. The list is captured by reference, so it has to outlive the script
    // run.
    executor.SetBatchProgress([&told](int batch, int batches, int firstLine) {
        told << QStringLiteral("%1/%2@%3").arg(batch).arg(batches).arg(firstLine);
    });
    const TScriptRunResult result = executor.ExecuteScript(QStringLiteral(
        "CREATE TABLE p (x integer)\r\nGO\r\n"
        "INSERT INTO no_such_table VALUES (1)\r\nGO\r\n"
        "INSERT INTO p VALUES (2)\r\nGO\r\n"));
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(told, (QStringList{QStringLiteral("1/3@1"), QStringLiteral("2/3@3")}));
}

TEST_F(OdbcExecutorTest, ReadsEveryRowOfAResultAndFailsOnAnErrorInALaterRow)
{
    const TScriptRunResult result = run(QStringLiteral(
        "CREATE TABLE n (a integer)\nGO\n"
        "INSERT INTO n VALUES (1)\nGO\nINSERT INTO n VALUES (2)\nGO\nINSERT INTO n VALUES (3)\nGO\n"
        "SELECT a FROM n ORDER BY a\nGO\n"
        // The first two rows come back; the third overflows only when it is fetched.
        "SELECT CASE WHEN a = 3 THEN abs(-9223372036854775808) ELSE a END FROM n ORDER BY a\nGO\n"
        "DELETE FROM n\nGO\n"));
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.BatchesExecuted, 5);
    EXPECT_EQ(result.FailedFirstLine, 11);
    EXPECT_TRUE(result.Error.contains(QStringLiteral("overflow"))) << result.Error.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM n")), QStringLiteral("3"));
}

TEST_F(OdbcExecutorTest, ABatchTheDriverRefusesIsAFailure)
{
    // This driver takes one statement per batch and says so; the refusal must stop the run.
    const TScriptRunResult result = run(QStringLiteral("SELECT 1; SELECT 2\nGO\nCREATE TABLE after_refusal (x integer)\nGO\n"));
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.FailedFirstLine, 1);
    EXPECT_EQ(result.BatchesExecuted, 0);
    EXPECT_FALSE(result.Error.isEmpty());
    // SQLite lists its tables in sqlite_master, so a count of 0 shows that the second batch did
    // not run.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'after_refusal'")), QStringLiteral("0"));
}

// ExecuteBatch throws EQFODBCError, unlike ExecuteScript, which puts a failure into its result.
// The text must name the missing table, so the database's own message has to get through.
TEST_F(OdbcExecutorTest, ExecuteBatchRaisesTheServerText)
{
    TQFODBCExecutor executor(connectionString(), QString());
    executor.Open();
    EXPECT_NO_THROW(executor.ExecuteBatch(QStringLiteral("CREATE TABLE p (x integer)")));
    try {
        executor.ExecuteBatch(QStringLiteral("DROP TABLE no_such_procedure_table"));
        FAIL() << "no error";
    } catch (const EQFODBCError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("no_such_procedure_table"))) << error.what();
    }
}

TEST_F(OdbcExecutorTest, AFailedConnectionNamesNoPassword)
{
    TODBCConnectionSettings settings;
    settings.Driver = test::SQLiteOdbcSetup::DriverName();
    // SQLite creates a missing file but not a missing folder, so opening has to fail.
    settings.Database = m_dir.filePath(QStringLiteral("missing/folder/x.db"));
    settings.Login = QStringLiteral("app");
    // The semicolon and brace force quoting, so the password looks different inside the connection
    // string than in the settings. The check below searches for its first part only, which also
    // catches a password that was removed incompletely.
    settings.Password = QStringLiteral("Secret;Pw}1");
    TQFODBCExecutor executor(BuildODBCConnectionString(settings), settings.Password);
    try {
        executor.Open();
        FAIL() << "connected to a database in a missing folder";
    } catch (const EQFODBCError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Unable to connect to the database: "))) << error.what();
        EXPECT_FALSE(error.message().contains(QStringLiteral("Secret"))) << error.what();
    }
    EXPECT_FALSE(executor.IsOpen());
}
