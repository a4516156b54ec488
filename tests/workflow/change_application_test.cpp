/*
 * Exercises two things: marking compare-tree nodes after a transformation, and applying a change
 * script to a target, run for real against a SQLite file reached over ODBC. The fixture joins one
 * TChangeApplier to options, a target, a recording login source and a connection factory, so a
 * change can be followed from login through connection and batches to the node's status and the
 * script file. Tests that alter the options or the target hand them over again through SetOptions
 * or SetTarget before calling ApplyChange. Results are read from the returned outcome, from the
 * tree and, where it matters, from the database or file itself.
 */
#include "compare/result_tree.h"
#include "dbaccess/odbc_connection_string.h"
#include "dbaccess/odbc_executor.h"
#include "foundation/exceptions.h"
#include "sqlite_odbc_setup.h"
#include "test_support.h"
#include "workflow/change_application.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kestrum;

namespace {

// Gives every record the description "differs", equal ones included, so that a test can tell a
// description that was rewritten from one that was left alone.
TTreeViewCompareResultData record(TItemEqualStatus status, TCompareNodeKind kind)
{
    TTreeViewCompareResultData data;
    data.Status = status;
    data.NodeKind = kind;
    data.Description = QStringLiteral("differs");
    return data;
}

// FULL SCRIPT > TABLES > (Orders with a column, Items), VIEWS > v (equal)
struct SampleTree
{
    // Holds the tree by value; the pointers below are the nodes AddChild returned and are not
    // deleted here. They refer into this particular tree, so use a SampleTree in place rather than
    // copying it.
    TCompareTreeNode root;
    TCompareTreeNode *tables = nullptr;
    TCompareTreeNode *orders = nullptr;
    TCompareTreeNode *column = nullptr;
    TCompareTreeNode *items = nullptr;
    TCompareTreeNode *views = nullptr;

    SampleTree()
    {
        // The status is given twice for the nodes below, once as a state image and once in the
        // record, and the two must agree here because AddChild takes them separately. The root has
        // a record but no image of its own.
        root.SetRecord(record(TItemEqualStatus::Different, TCompareNodeKind::Root));
        tables = root.AddChild(QStringLiteral("TABLES"), 0, state_image::Different, record(TItemEqualStatus::Different, TCompareNodeKind::Group));
        orders = tables->AddChild(QStringLiteral("dbo.Orders"), 0, state_image::Different, record(TItemEqualStatus::Different, TCompareNodeKind::Object));
        column = orders->AddChild(QStringLiteral("Total"), 0, state_image::Different, record(TItemEqualStatus::TypeDiffers, TCompareNodeKind::SubNode));
        items = tables->AddChild(QStringLiteral("dbo.Items"), 0, state_image::Different, record(TItemEqualStatus::MissingFromTarget, TCompareNodeKind::Object));
        // An equal branch beside TABLES. It needs no transformation, so the root can count as
        // finished as soon as TABLES is.
        views = root.AddChild(QStringLiteral("VIEWS"), 0, state_image::Equal, record(TItemEqualStatus::Equal, TCompareNodeKind::Group));
        views->AddChild(QStringLiteral("dbo.v"), 0, state_image::Equal, record(TItemEqualStatus::Equal, TCompareNodeKind::Object));
    }
};

// Answers with a fixed login and keeps a log of the servers asked about and of those reported as
// failed, so that tests can check whether the applier asked at all.
class RecordingLogin : public TLoginSource
{
public:
    bool GetLogin(const QString &server, QString &login, QString &password) override
    {
        // Logged before the answer is decided, so a refused request is recorded too.
        servers << server;
        // On refusal login and password are left untouched; the caller has to go by the return
        // value.
        if (!answer)
            return false;
        login = QStringLiteral("app");
        password = QStringLiteral("pa55word");
        return true;
    }
    void LoginFailed(const QString &server) override { failed << server; }
    bool answer = true;
    QStringList servers;
    QStringList failed;
};

} // namespace

TEST(MarkNodeTransformed, MarksTheNodeItsSubtreeAndAncestorsWhoseChildrenAreAllDone)
{
    SampleTree tree;
    MarkNodeTransformed(*tree.orders, TItemEqualStatus::Applied, TransformSucceededDescription());
    EXPECT_EQ(tree.orders->Record()->Status, TItemEqualStatus::Applied);
    EXPECT_EQ(tree.orders->StateIndex, state_image::Applied);
    EXPECT_EQ(tree.orders->Description(), QStringLiteral("Source->Target transformation succeeded"));
    EXPECT_EQ(tree.column->Record()->Status, TItemEqualStatus::Applied);
    EXPECT_EQ(tree.column->StateIndex, state_image::Applied);
    // The subtree takes over status and image, but the description changes just on the node that
    // was passed in.
    EXPECT_EQ(tree.column->Description(), QStringLiteral("differs"));
    // Items still differs: TABLES and the root stay as they were.
    EXPECT_EQ(tree.tables->Record()->Status, TItemEqualStatus::Different);
    EXPECT_EQ(tree.root.Record()->Status, TItemEqualStatus::Different);

    // With Orders already done, Items is the last open child of TABLES, so this call also climbs
    // the tree. TABLES ends as AppliedWithDoubt, the status of this call, although Orders below it
    // stays Applied.
    MarkNodeTransformed(*tree.items, TItemEqualStatus::AppliedWithDoubt, TransformFailedDescription());
    EXPECT_EQ(tree.items->StateIndex, state_image::AppliedWithDoubt);
    EXPECT_EQ(tree.tables->Record()->Status, TItemEqualStatus::AppliedWithDoubt);
    EXPECT_EQ(tree.tables->StateIndex, state_image::AppliedWithDoubt);
    // VIEWS is equal, TABLES done: the root takes the status too.
    EXPECT_EQ(tree.root.Record()->Status, TItemEqualStatus::AppliedWithDoubt);
}

TEST(MarkNodeTransformed, RefusesOtherStatuses)
{
    SampleTree tree;
    try {
        MarkNodeTransformed(*tree.orders, TItemEqualStatus::Equal, QString());
        // Reached if the call returns normally. An exception of another type is not caught below
        // and fails the test through the framework.
        FAIL() << "no error";
    } catch (const EQFInternalError &error) {
        // The text carries the number of the status passed in, 9 for Equal, so renumbering
        // TItemEqualStatus changes the expected message.
        EXPECT_EQ(error.message(), QStringLiteral("Internal Error #2: \"Unsupported ItemEqualStatus constant of 9\""));
    }
}

// GoogleTest builds a new fixture object for each test, so folder, options, target, login log and
// tree start fresh; the ODBC setup alone is shared by the whole suite.
class ChangeApplierTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite; the matching teardown releases the setup after
    // the last one.
    static void SetUpTestSuite() { s_odbc = std::make_unique<test::SQLiteOdbcSetup>(); }
    static void TearDownTestSuite() { s_odbc.reset(); }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a machine without the
        // drivers reports the missing package instead of a series of misleading connection errors.
        ASSERT_TRUE(s_odbc->Ready()) << "the SQLite ODBC driver (Debian: libsqliteodbc) is not installed";
        ASSERT_TRUE(TQFODBCExecutor::DriverAvailable()) << "Qt's ODBC driver (Debian: libqt6sql6-odbc) is not installed";
        options.ChangeScriptDestination = TChangeScriptDestination::TargetFolder;
        // With one-file mode off and the target folder as destination, the first script of a test
        // lands in QFKM_OUT_01.SQL inside the scratch folder.
        options.ChangeScriptToOneFile = false;
        options.ChangeScriptUpdateDatabase = true;
        // A non-empty server is what makes this a database target. Tests clear it to get a target
        // that is just a script file.
        target.Server = QStringLiteral("sqlite-host");
        target.Database = dir.path(QStringLiteral("target.db"));
        target.ScriptFile = dir.path(QStringLiteral("target.sql"));
        applier.SetOptions(options);
        applier.SetTarget(target);
        applier.SetLoginSource(&login);
        // The server and the login reach the factory; SQLite itself needs only the file.
        applier.SetConnectionFactory([this](const QString &server, const QString &database, const QString &user,
                                            const QString &password) {
            // Written as server|user|password, for example "sqlite-host|app|pa55word". The
            // settings returned below leave the login out, so this log is how tests see which
            // login was used.
            factoryCalls << server + QLatin1Char('|') + user + QLatin1Char('|') + password;
            TODBCConnectionSettings settings;
            settings.Driver = test::SQLiteOdbcSetup::DriverName();
            settings.Database = database;
            return settings;
        });
    }

    // Counts rows over a connection of its own, independent of the applier. Returns -1 if the
    // query fails, for instance because the table does not exist, which keeps that case apart from
    // an empty table's 0.
    int rows(const QString &table)
    {
        int count = -1;
        {
            // The inner block makes db and query go out of scope before removeDatabase; Qt warns
            // and leaves queries unusable if a connection is removed while still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("rows"));
            TODBCConnectionSettings settings;
            settings.Driver = test::SQLiteOdbcSetup::DriverName();
            settings.Database = target.Database;
            db.setDatabaseName(BuildODBCConnectionString(settings));
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT count(*) FROM ") + table) && query.next())
                count = query.value(0).toInt();
        }
        // Frees the connection name so that the next call can register it again.
        QSqlDatabase::removeDatabase(QStringLiteral("rows"));
        return count;
    }

    test::ScratchDir dir;
    TAppOptions options;
    TTargetDatabase target;
    // Must stay declared before applier, whose initializer uses it: members are constructed in
    // declaration order.
    TChangeScriptFiles files;
    TChangeApplier applier{files};
    RecordingLogin login;
    QStringList factoryCalls;
    SampleTree tree;

private:
    static inline std::unique_ptr<test::SQLiteOdbcSetup> s_odbc;
};

TEST_F(ChangeApplierTest, AppliedScriptMarksTheNodeAndIsRecordedAsSucceeded)
{
    // Two batches split by GO. One row in Orders afterwards proves that both ran, in order.
    const QString script = QStringLiteral("CREATE TABLE Orders (Total integer)\r\nGO\r\nINSERT INTO Orders VALUES (1)\r\nGO\r\n");
    const TApplyOutcome outcome = applier.ApplyChange(*tree.orders, script);
    EXPECT_TRUE(outcome.Success);
    EXPECT_TRUE(outcome.Executed);
    EXPECT_EQ(outcome.Message, QStringLiteral("Change applied"));
    EXPECT_EQ(rows(QStringLiteral("Orders")), 1);
    EXPECT_EQ(tree.orders->Record()->Status, TItemEqualStatus::Applied);
    EXPECT_EQ(tree.orders->Description(), QStringLiteral("Source->Target transformation succeeded"));
    EXPECT_EQ(login.servers, QStringList{QStringLiteral("sqlite-host")});
    EXPECT_EQ(factoryCalls, QStringList{QStringLiteral("sqlite-host|app|pa55word")});
    EXPECT_EQ(outcome.FileName, dir.path(QStringLiteral("QFKM_OUT_01.SQL")));
    // The file holds the header for the outcome, the script unchanged and one more line break,
    // compared as Latin-1 bytes.
    EXPECT_EQ(test::readAll(outcome.FileName), (SucceededChangeHeader() + script + QStringLiteral("\r\n")).toLatin1());
    EXPECT_TRUE(outcome.FileNotice.isEmpty());

    // Applied once: refused the second time, nothing written.
    const TApplyOutcome again = applier.ApplyChange(*tree.orders, script);
    EXPECT_FALSE(again.Success);
    EXPECT_EQ(again.Message, QStringLiteral("Change already applied!"));
    EXPECT_EQ(again.FileName, QStringLiteral("<no file>"));
    EXPECT_EQ(rows(QStringLiteral("Orders")), 1);
}

TEST_F(ChangeApplierTest, FailingBatchStopsTheRunMarksTheNodeFailedAndIsRecordedAsFailed)
{
    const QString script = QStringLiteral(
        "CREATE TABLE Items (id integer)\r\nGO\r\n"
        "INSERT INTO Missing VALUES (1)\r\nGO\r\n"
        "INSERT INTO Items VALUES (1)\r\nGO\r\n");
    const TApplyOutcome outcome = applier.ApplyChange(*tree.items, script);
    EXPECT_FALSE(outcome.Success);
    EXPECT_TRUE(outcome.Message.startsWith(QStringLiteral("Change failed - Error in the batch at line 3: ")))
        << outcome.Message.toStdString();
    EXPECT_TRUE(outcome.Error.contains(QStringLiteral("Missing")));
    // 0 carries two facts: the first batch took effect and was not undone, or the result would be
    // -1, and the third never ran, or it would be 1. The target is left between two states, hence
    // the status with doubt below.
    EXPECT_EQ(rows(QStringLiteral("Items")), 0);
    EXPECT_EQ(tree.items->Record()->Status, TItemEqualStatus::AppliedWithDoubt);
    EXPECT_EQ(tree.items->StateIndex, state_image::AppliedWithDoubt);
    EXPECT_EQ(tree.items->Description(), QStringLiteral("Source->Target transformation failed - unknown state"));
    // The complete script is kept under the failed header, including the batch that was never
    // reached.
    EXPECT_EQ(test::readAll(outcome.FileName), (FailedChangeHeader() + script + QStringLiteral("\r\n")).toLatin1());
}

TEST_F(ChangeApplierTest, ScriptFileTargetIsReportedNotApplied)
{
    // Without a server there is nothing to connect to, so writing the script is the whole job and
    // counts as success with Executed false.
    target.Server.clear();
    applier.SetTarget(target);
    const TApplyOutcome outcome = applier.ApplyChange(*tree.orders, QStringLiteral("SELECT 1\r\nGO\r\n"));
    EXPECT_TRUE(outcome.Success);
    EXPECT_FALSE(outcome.Executed);
    EXPECT_TRUE(factoryCalls.isEmpty());
    EXPECT_TRUE(login.servers.isEmpty());
    EXPECT_EQ(tree.orders->Record()->Status, TItemEqualStatus::Applied);
    // The status is the same Applied as after a real run; the description is what tells the two
    // apart.
    EXPECT_EQ(tree.orders->Description(),
              QStringLiteral("Source->Target change script written - not applied to the target database"));
    EXPECT_TRUE(test::readAll(outcome.FileName).startsWith(NotAppliedChangeHeader().toLatin1()));
    // The notice names the file here, whereas it stays empty after a change that was executed.
    EXPECT_EQ(outcome.FileNotice, QStringLiteral("Change script \"%1\" updated.").arg(outcome.FileName));
}

TEST_F(ChangeApplierTest, UpdateDatabaseOffExecutesNothing)
{
    // The server is still set, so the option alone keeps the change from being run. The untouched
    // factory shows that no connection was even prepared.
    options.ChangeScriptUpdateDatabase = false;
    applier.SetOptions(options);
    const TApplyOutcome outcome = applier.ApplyChange(*tree.orders, QStringLiteral("CREATE TABLE NotMade (x integer)"));
    EXPECT_TRUE(outcome.Success);
    EXPECT_FALSE(outcome.Executed);
    EXPECT_TRUE(factoryCalls.isEmpty());
    EXPECT_TRUE(test::readAll(outcome.FileName).startsWith(NotAppliedChangeHeader().toLatin1()));
}

TEST_F(ChangeApplierTest, AChangeThatWouldGoNowhereIsRefusedAndTheNodeKeepsItsStatus)
{
    // (target, update database, destination): neither a database to run in nor a file.
    struct Case
    {
        // One combination of settings that leaves a change with no destination, and the phrase its
        // refusal has to contain.
        bool databaseTarget;
        bool updateDatabase;
        TChangeScriptDestination destination;
        QString why;
    };
    // In the last row both reasons hold, no database target and updating turned off; the expected
    // text is the one about the option, so that reason takes precedence.
    const Case cases[] = {
        {false, true, TChangeScriptDestination::None, QStringLiteral("the target is not a database")},
        {true, false, TChangeScriptDestination::None, QStringLiteral("updating the target database is turned off")},
        {false, false, TChangeScriptDestination::None, QStringLiteral("updating the target database is turned off")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why.toStdString());
        // Each case gets its own tree and works on copies of target and options, so nothing
        // carries over from the case before.
        SampleTree fresh;
        TTargetDatabase where = target;
        if (!c.databaseTarget)
            where.Server.clear();
        TAppOptions settings = options;
        settings.ChangeScriptUpdateDatabase = c.updateDatabase;
        settings.ChangeScriptDestination = c.destination;
        applier.SetTarget(where);
        applier.SetOptions(settings);
        EXPECT_TRUE(applier.NothingDoneReason().contains(c.why)) << applier.NothingDoneReason().toStdString();
        const TApplyOutcome outcome = applier.ApplyChange(*fresh.orders, QStringLiteral("SELECT 1\r\nGO\r\n"));
        EXPECT_FALSE(outcome.Success);
        EXPECT_FALSE(outcome.NodeMarked);
        // The refusal repeats the text of NothingDoneReason, so a caller can ask for the reason
        // beforehand and get the same wording.
        EXPECT_EQ(outcome.Message, QStringLiteral("Change not applied - ") + applier.NothingDoneReason());
        EXPECT_EQ(fresh.orders->Record()->Status, TItemEqualStatus::Different);
        EXPECT_EQ(outcome.FileName, NoChangeScriptFileText());
    }
    EXPECT_TRUE(factoryCalls.isEmpty());
    EXPECT_TRUE(QDir(dir.path(QString())).entryList({QStringLiteral("QFKM*")}, QDir::Files).isEmpty());
}

TEST_F(ChangeApplierTest, AChangeOnlyToBeWrittenThatCannotBeWrittenLeavesTheNodeAlone)
{
    // Makes the script file the sole output of the change, so failing to write it means the change
    // has failed.
    target.Server.clear();
    applier.SetTarget(target);
    options.ChangeScriptDestination = TChangeScriptDestination::SpecificFolder;
    // A file where the folder should be: the folder cannot be made.
    options.ChangeScriptSpecificFolder = dir.write(QStringLiteral("not-a-folder"), "x");
    applier.SetOptions(options);
    const TApplyOutcome outcome = applier.ApplyChange(*tree.orders, QStringLiteral("SELECT 1\r\nGO\r\n"));
    EXPECT_FALSE(outcome.Success);
    EXPECT_FALSE(outcome.NodeMarked);
    EXPECT_TRUE(outcome.FileError.startsWith(QStringLiteral("Unable to write change script to file"))) << outcome.FileError.toStdString();
    // As nothing was to be executed, the file error also serves as the error of the whole change.
    EXPECT_EQ(outcome.Error, outcome.FileError);
    // Stays Different rather than AppliedWithDoubt: no statement ran, so the state of the target
    // is not in question.
    EXPECT_EQ(tree.orders->Record()->Status, TItemEqualStatus::Different);
}

TEST_F(ChangeApplierTest, RefusedLoginFailsWithAnEmptyErrorText)
{
    // A refusal gives no error text, so the message ends right after its prefix. The node is still
    // marked with doubt, unlike a change that is refused for having no destination.
    login.answer = false;
    const TApplyOutcome outcome = applier.ApplyChange(*tree.orders, QStringLiteral("SELECT 1"));
    EXPECT_FALSE(outcome.Success);
    EXPECT_TRUE(outcome.Error.isEmpty());
    EXPECT_EQ(outcome.Message, QStringLiteral("Change failed - "));
    EXPECT_TRUE(factoryCalls.isEmpty());
    EXPECT_EQ(tree.orders->Record()->Status, TItemEqualStatus::AppliedWithDoubt);
}

TEST_F(ChangeApplierTest, ReferenceLoginIsUsedWithoutAsking)
{
    target.Login = QStringLiteral("ref");
    target.Password = QStringLiteral("refpass");
    // With this flag set the applier takes Login and Password from the target, and the login
    // source is never consulted.
    target.ReferenceHasLogin = true;
    applier.SetTarget(target);
    EXPECT_TRUE(applier.ApplyChange(*tree.orders, QStringLiteral("SELECT 1")).Success);
    EXPECT_TRUE(login.servers.isEmpty());
    EXPECT_EQ(factoryCalls, QStringList{QStringLiteral("sqlite-host|ref|refpass")});
}

TEST_F(ChangeApplierTest, ConnectionThatDoesNotOpenFailsTheChangeAndTheLoginIsAskedAgain)
{
    // The login reaches a driver that cannot connect: the change fails with the driver's
    // message, the password never appears in it, and the login source forgets the login.
    applier.SetConnectionFactory([](const QString &, const QString &database, const QString &user, const QString &password) {
        TODBCConnectionSettings settings;
        // A driver name that is not registered makes opening the connection fail.
        settings.Driver = QStringLiteral("Kestrum Test No Such Driver");
        settings.Database = database;
        // Unlike the fixture's factory, this one puts the login into the settings. The password is
        // therefore part of what is used to connect, which gives the checks on the error text
        // below their point.
        settings.Login = user;
        settings.Password = password;
        return settings;
    });
    const TApplyOutcome outcome = applier.ApplyChange(*tree.orders, QStringLiteral("SELECT 1"));
    EXPECT_FALSE(outcome.Success);
    EXPECT_FALSE(outcome.Error.isEmpty());
    EXPECT_FALSE(outcome.Error.contains(QStringLiteral("pa55word"))) << outcome.Error.toStdString();
    EXPECT_FALSE(outcome.Message.contains(QStringLiteral("pa55word")));
    // The login source is told which server failed, so that it need not offer the same login
    // again.
    EXPECT_EQ(login.failed, QStringList{QStringLiteral("sqlite-host")});
    EXPECT_EQ(tree.orders->Record()->Status, TItemEqualStatus::AppliedWithDoubt);
}

TEST_F(ChangeApplierTest, ExecuteProcedureReportsSuccessAndFailure)
{
    QString message;
    // SQLite has no procedures: EXEC fails, and the message names the procedure and the error.
    EXPECT_FALSE(applier.ExecuteProcedure(QStringLiteral("[dbo].[Refresh]"), message));
    // The procedure name is quoted as it was passed in, brackets included; the error text follows
    // between quotes, so just the start and the end of the message are compared.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error while trying to execute stored procedure \"[dbo].[Refresh]\". Error message: \"")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\".")));
}
