#include "compare/result_tree.h"
#include "dbaccess/odbc_connection_string.h"
#include "gui/change_script_commands.h"
#include "gui/login_dialog.h"
#include "gui/script_preview.h"
#include "gui/sql_edit.h"
#include "sqlite_odbc_setup.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kestrum;

namespace {

TTreeViewCompareResultData record(TItemEqualStatus status, TCompareNodeKind kind)
{
    TTreeViewCompareResultData data;
    data.Status = status;
    data.NodeKind = kind;
    return data;
}

class AlwaysLogin : public TLoginSource
{
public:
    bool GetLogin(const QString &, QString &login, QString &password) override
    {
        login = QStringLiteral("app");
        password = QStringLiteral("secret");
        return true;
    }
};

class ChangeScriptCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root.SetRecord(record(TItemEqualStatus::Different, TCompareNodeKind::Root));
        tables = root.AddChild(QStringLiteral("TABLES"), 0, state_image::Different, record(TItemEqualStatus::Different, TCompareNodeKind::Group));
        orders = tables->AddChild(QStringLiteral("dbo.Orders"), 0, state_image::Different, record(TItemEqualStatus::Different, TCompareNodeKind::Object));
        items = tables->AddChild(QStringLiteral("dbo.Items"), 0, state_image::Different, record(TItemEqualStatus::Different, TCompareNodeKind::Object));

        options.ChangeScriptDestination = TChangeScriptDestination::TargetFolder;
        options.ChangeScriptToOneFile = true;
        options.ChangeScriptUpdateDatabase = true;
        target.ScriptFile = dir.path(QStringLiteral("target.sql"));

        TChangeScriptCommands::Environment env;
        env.Options = [this] { return options; };
        env.Target = [this] { return target; };
        env.PartialComparison = [] { return false; };
        env.Generate = [this](TCompareTreeNode &node) {
            generatedFor << node.Text;
            TChangeScriptResult result;
            result.ScriptText = script;
            result.ConversionWarning = conversionWarning;
            return result;
        };
        env.NodeStatusChanged = [this](TCompareTreeNode &node, TItemEqualStatus status) {
            statusChanges << node.Text + QLatin1Char('=') + QString::number(int(status));
        };
        env.Status = [this](const QString &text) { statuses << text; };
        env.Message = [this](const QString &text, bool error) { messages << (error ? "E: " : "I: ") + text; };
        env.Confirm = [](const QString &) { return true; };
        commands = std::make_unique<TChangeScriptCommands>(env, &login);
    }

    QString oneFile() const { return dir.path(QStringLiteral("QFKM_OUT.SQL")); }

    test::ScratchDir dir;
    TCompareTreeNode root;
    TCompareTreeNode *tables = nullptr;
    TCompareTreeNode *orders = nullptr;
    TCompareTreeNode *items = nullptr;
    TAppOptions options;
    TTargetDatabase target;
    AlwaysLogin login;
    QString script = QStringLiteral("ALTER TABLE [dbo].[Orders] ADD [Note] varchar(20) NULL\r\nGO\r\n");
    bool conversionWarning = false;
    QStringList generatedFor, statusChanges, statuses, messages;
    std::unique_ptr<TChangeScriptCommands> commands;
};

} // namespace

TEST_F(ChangeScriptCommandsTest, ScriptFileTargetIsWrittenAndReportedNotApplied)
{
    commands->MakeTargetLikeSource(*orders);
    EXPECT_EQ(generatedFor, QStringList{QStringLiteral("dbo.Orders")});
    EXPECT_EQ(orders->Record()->Status, TItemEqualStatus::Applied);
    EXPECT_EQ(orders->Description(), TransformNotAppliedDescription());
    EXPECT_EQ(statusChanges, QStringList{QStringLiteral("dbo.Orders=27")});
    EXPECT_EQ(messages, QStringList{QStringLiteral("I: Change script \"%1\" updated.").arg(oneFile())});
    EXPECT_EQ(test::readAll(oneFile()), (NotAppliedChangeHeader() + script + QStringLiteral("\r\n")).toLatin1());
    EXPECT_FALSE(commands->Preview());
}

TEST_F(ChangeScriptCommandsTest, PreviewIsBoundToItsNodeAndAppliesTheEditedText)
{
    commands->PreviewChangeFirst(*orders);
    TfrmScriptPreview *preview = commands->Preview();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->Script(), script);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Preview SQL Script - TABLES\\dbo.Orders"));
    EXPECT_EQ(preview->Notes(), QStringList{QStringLiteral("Database will not be updated directly (the target is a script file)")});
    EXPECT_EQ(orders->Record()->Status, TItemEqualStatus::Different);

    // Whatever the window selects meanwhile, Proceed applies to dbo.Orders.
    preview->Editor()->SetText(QStringLiteral("-- checked\r\n") + script);
    EXPECT_TRUE(preview->Proceed());
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(orders->Record()->Status, TItemEqualStatus::Applied);
    EXPECT_EQ(items->Record()->Status, TItemEqualStatus::Different);
    EXPECT_TRUE(test::readAll(oneFile()).contains("-- checked\r\nALTER TABLE [dbo].[Orders]"));
}

TEST_F(ChangeScriptCommandsTest, APreviewOfAnEarlierComparisonCannotBeApplied)
{
    commands->PreviewChangeFirst(*orders);
    TfrmScriptPreview *preview = commands->Preview();
    ASSERT_TRUE(preview);
    QStringList errors;
    preview->SetErrorHandler([&](const QString &text) { errors << text; });
    commands->ComparisonStarted();
    EXPECT_FALSE(preview->isVisible());
    EXPECT_FALSE(preview->Proceed());
    EXPECT_EQ(orders->Record()->Status, TItemEqualStatus::Different);
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(ChangeScriptCommandsTest, ConversionWarningShowsThePreviewInsteadOfApplying)
{
    conversionWarning = true;
    commands->MakeTargetLikeSource(*orders);
    ASSERT_TRUE(commands->Preview());
    EXPECT_TRUE(commands->Preview()->isVisible());
    EXPECT_TRUE(commands->Preview()->Notes().value(0).startsWith(QStringLiteral("WARNING: Transform script may fail")));
    EXPECT_EQ(orders->Record()->Status, TItemEqualStatus::Different);
}

TEST_F(ChangeScriptCommandsTest, FailureAgainstTheDatabaseIsShownAndThePreviewOpens)
{
    test::SQLiteOdbcSetup odbc;
    ASSERT_TRUE(odbc.Ready()) << "the SQLite ODBC driver (Debian: libsqliteodbc) is not installed";
    target.Server = QStringLiteral("sqlite");
    target.Database = dir.path(QStringLiteral("target.db"));
    commands->Applier().SetConnectionFactory([](const QString &, const QString &database, const QString &, const QString &) {
        TODBCConnectionSettings settings;
        settings.Driver = test::SQLiteOdbcSetup::DriverName();
        settings.Database = database;
        return settings;
    });
    script = QStringLiteral("CREATE TABLE Orders (id integer)\r\nGO\r\nALTER TABLE NoSuchTable ADD Note text\r\nGO\r\n");
    commands->MakeTargetLikeSource(*orders);
    EXPECT_EQ(orders->Record()->Status, TItemEqualStatus::AppliedWithDoubt);
    EXPECT_EQ(statusChanges, QStringList{QStringLiteral("dbo.Orders=28")});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("E: Unable to apply all changes.  Some changes may have been applied")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Error in the batch at line 3"))) << messages[0].toStdString();
    ASSERT_TRUE(commands->Preview());
    EXPECT_TRUE(commands->Preview()->isVisible());
    EXPECT_TRUE(test::readAll(oneFile()).startsWith(FailedChangeHeader().toLatin1()));
}

namespace {

// Answers the login dialog the next time it opens: login and password typed (or the trusted
// connection checked), then Login; Cancel when login is null.
void answerLogin(int &shown, const QString &login, const QString &password, bool trusted = false)
{
    QTimer::singleShot(0, [&shown, login, password, trusted] {
        auto *dialog = qobject_cast<TfrmLogin *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ++shown;
        if (login.isNull()) {
            dialog->reject();
            return;
        }
        dialog->LoginBox()->setText(login);
        QTest::keyClicks(dialog->PasswordBox(), password);
        if (trusted)
            dialog->TrustedBox()->setChecked(true);
        const QByteArray shots = qgetenv("KESTRUM_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            dialog->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("login_dialog.png")));
        dialog->accept();
    });
}

} // namespace

TEST(DialogLoginSource, RemembersTheLoginForTheRunUntilItFails)
{
    TDialogLoginSource source(nullptr);
    int shown = 0;
    QString login, password;
    answerLogin(shown, QStringLiteral("app"), QStringLiteral("s3cret;x}"));
    ASSERT_TRUE(source.GetLogin(QStringLiteral("DB1"), login, password));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(login, QStringLiteral("app"));
    EXPECT_EQ(password, QStringLiteral("s3cret;x}"));
    // The password box is emptied as soon as the dialog has answered.
    EXPECT_TRUE(source.Dialog()->PasswordBox()->text().isEmpty());
    EXPECT_EQ(source.Dialog()->PasswordBox()->echoMode(), QLineEdit::Password);

    // Asked again for the same server (any case): no dialog.
    login.clear();
    password.clear();
    ASSERT_TRUE(source.GetLogin(QStringLiteral("db1"), login, password));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(login, QStringLiteral("app"));

    // The login did not connect: the dialog asks again, the login typed last still in its box.
    source.LoginFailed(QStringLiteral("db1"));
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<TfrmLogin *>(QApplication::activeModalWidget())) {
            EXPECT_EQ(dialog->LoginBox()->text(), QStringLiteral("app"));
        }
    });
    answerLogin(shown, QStringLiteral("app"), QStringLiteral("other"), true);
    ASSERT_TRUE(source.GetLogin(QStringLiteral("DB1"), login, password));
    EXPECT_EQ(shown, 2);
    // The trusted connection: no login, no password.
    EXPECT_TRUE(login.isEmpty());
    EXPECT_TRUE(password.isEmpty());
}

TEST(DialogLoginSource, CancelGivesNoLoginAndRemembersNothing)
{
    TDialogLoginSource source(nullptr);
    int shown = 0;
    QString login, password;
    answerLogin(shown, QString(), QString());
    EXPECT_FALSE(source.GetLogin(QStringLiteral("db2"), login, password));
    answerLogin(shown, QString(), QString());
    EXPECT_FALSE(source.GetLogin(QStringLiteral("db2"), login, password));
    EXPECT_EQ(shown, 2);
}
