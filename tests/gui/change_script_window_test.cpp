/*
 * Drives the main window with simulated keys and clicks to check the change-script commands:
 * preview and proceed, direct change, clearing of working defaults, running a procedure and
 * changing a node named by its path. The base fixture builds the window over a scratch folder, and
 * compare() has to succeed before nodes are looked up or commands triggered, since both work on
 * the compared tree. One derived fixture compares the example scripts, the other a small pair
 * whose new column needs a value. Texts shown to the user go to a recorder, so the tests judge by
 * messages, node status and the written file.
 */
#include "compare/result_tree.h"
#include "gui/change_script_commands.h"
#include "gui/main_window.h"
#include "gui/result_tree_model.h"
#include "gui/script_preview.h"
#include "gui/working_defaults_form.h"
#include "workflow/comparison_session.h"
#include "workflow/settings_store.h"
#include "workflow/user_interaction.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrum {
namespace {

// Takes the place of the message boxes: it keeps the texts in the order they were shown and
// answers at once, so no box waits for a click.
class Recorder : public UserInteraction
{
public:
    MessageAnswer ShowMessage(const QString &text, MessageKind, MessageButtons buttons, const QString &) override
    {
        messages << text;
        // A Yes/No question gets Yes, so a command that asks for confirmation goes on; other
        // button sets are left to CautiousAnswer.
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : CautiousAnswer(buttons);
    }
    bool IsUnattended() const override { return false; }
    QStringList messages;
};

// The main window with its change-script commands, comparing files of the test's own folder so
// that the change-script files land there too.
class ChangeScriptWindowBase : public ::testing::Test
{
protected:
    // The order counts: the settings folders are redirected before the window exists, and the
    // recorder is set before Initialise so that a message raised there is caught too.
    void SetUp() override
    {
        settings_store::OverrideBaseFolders(m_dir.path("config"), m_dir.path("data"));
        window = std::make_unique<TfrmMain>();
        window->SetInteraction(&dialogs);
        window->Initialise();
        TAppOptions options = window->Options();
        // compare() types the paths key by key, and completion pop-ups would get in the way of
        // those key presses.
        options.DBRefAutoCompletion = false;
        options.ChangeScriptDestination = TChangeScriptDestination::TargetFolder;
        options.ChangeScriptToOneFile = true;
        // Left on although the targets here are script files; the first test expects the preview
        // to note that no database is updated directly.
        options.ChangeScriptUpdateDatabase = true;
        window->SetOptions(options);
        commands = InstallChangeScriptCommands(*window);
        window->resize(1100, 700);
        window->show();
    }
    void TearDown() override
    {
        // The window goes while the folders are still redirected, so anything it might store on
        // closing stays out of the user's own settings.
        window.reset();
        settings_store::OverrideBaseFolders(QString(), QString());
    }

    // Types both paths, presses Compare and returns once results are shown. A failed ASSERT in
    // here leaves only this helper: the calling test is marked as failed but runs on.
    void compare(const QString &sourceFile, const QString &targetFile)
    {
        window->SourceBox()->clear();
        QTest::keyClicks(window->SourceBox(), sourceFile);
        window->TargetBox()->clear();
        QTest::keyClicks(window->TargetBox(), targetFile);
        // The spy must exist before the click, or a comparison that ends quickly would emit its
        // signal unseen.
        QSignalSpy finished(window.get(), &TfrmMain::ComparisonFinished);
        QTest::mouseClick(window->CompareButton(), Qt::LeftButton);
        // Waiting makes sense only while the comparison runs. If it has already ended or was
        // refused, no further signal comes and the wait would last the full 60 seconds.
        if (window->IsBusy()) {
            ASSERT_TRUE(finished.wait(60000));
        }
        ASSERT_TRUE(window->ResultsShown()) << dialogs.messages.join(QStringLiteral(" | ")).toStdString();
    }

    // Returns the first node whose text matches exactly, case included, or null. The !found test
    // inside the callback keeps the first match even if further nodes are visited.
    TCompareTreeNode *find(const QString &text) const
    {
        const TCompareTreeNode *found = nullptr;
        window->ResultModel()->Tree()->Walk([&](const TCompareTreeNode &node, int) {
            if (!found && node.Text == text)
                found = &node;
            return !found;
        });
        // Walk hands out const nodes, but the tests pass them to commands that change their
        // status.
        return const_cast<TCompareTreeNode *>(found);
    }

    // The enabled state depends on the selected node, so the commands are refreshed between
    // selecting and checking.
    void selectAndTrigger(TCompareTreeNode *node, NodeCommand command)
    {
        window->SelectNode(node);
        window->RefreshNodeCommands();
        // trigger() on a disabled action does nothing, so without this check a later assertion
        // would fail with no hint of the cause.
        ASSERT_TRUE(window->NodeCommandAction(command)->isEnabled());
        window->NodeCommandAction(command)->trigger();
    }

    // Members are destroyed in reverse order, so the folder and the recorder outlive the window
    // that uses them.
    test::ScratchDir m_dir;
    Recorder dialogs;
    std::unique_ptr<TfrmMain> window;
    TChangeScriptCommands *commands = nullptr;
};

// The examples: they differ in tables, views and procedures.
class ChangeScriptWindowTest : public ChangeScriptWindowBase
{
protected:
    // The examples are copied instead of being compared in place because the change script lands
    // in the target's folder. Version 2 is the source and version 1 the target, so the script
    // leads from version 1 to version 2.
    void SetUp() override
    {
        ChangeScriptWindowBase::SetUp();
        for (const char *name : {"chandlery_v1.sql", "chandlery_v2.sql"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRUM_EXAMPLES "/") + QString::fromUtf8(name), m_dir.path(QString::fromUtf8(name))));
        compare(m_dir.path(QStringLiteral("chandlery_v2.sql")), m_dir.path(QStringLiteral("chandlery_v1.sql")));
    }
};

TEST_F(ChangeScriptWindowTest, PreviewChangeFirstThenProceedWritesTheScriptForTheNodeItWasMadeFor)
{
    // The full script: the examples differ in views and procedures as well as in tables.
    TCompareTreeNode *customers = &window->ResultModel()->Tree()->Root();
    ASSERT_TRUE(customers);
    window->SelectNode(customers);
    window->RefreshNodeCommands();
    ASSERT_TRUE(window->NodeCommandAction(NodeCommand::PreviewChangeFirst)->isEnabled());
    window->NodeCommandAction(NodeCommand::PreviewChangeFirst)->trigger();

    TfrmScriptPreview *preview = commands->Preview();
    ASSERT_TRUE(preview) << dialogs.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->Script().trimmed().isEmpty());
    // Compared as a whole list, so this must be the only note; one about the script file being
    // turned off would fail here.
    EXPECT_EQ(preview->Notes(), QStringList{QStringLiteral("Database will not be updated directly (the target is a script file)")});

    // Pictures are taken only when the variable names a folder. Events are processed first so that
    // both windows are painted before they are grabbed.
    const QByteArray shots = qgetenv("KESTRUM_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QApplication::processEvents();
        window->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("main_window_with_preview.png")));
        preview->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("preview_full_script.png")));
    }

    // Another node selected meanwhile: Proceed still applies to dbo.Customers.
    window->SelectNode(find(QStringLiteral("dbo.Customers")));
    EXPECT_TRUE(preview->Proceed());
    // The variable holds the root node, so this checks that the full script is marked and not the
    // table selected just before. Applied also covers a script that was only written to a file;
    // the description tells the difference.
    EXPECT_EQ(customers->Record()->Status, TItemEqualStatus::Applied);
    EXPECT_EQ(customers->Description(), TransformNotAppliedDescription());
    const QString file = m_dir.path(QStringLiteral("QFKM_OUT.SQL"));
    EXPECT_TRUE(dialogs.messages.contains(QStringLiteral("Change script \"%1\" updated.").arg(file)))
        << dialogs.messages.join(QStringLiteral(" | ")).toStdString();
    const QByteArray written = test::readAll(file);
    EXPECT_TRUE(written.startsWith("\r\n/* The following SQL was not applied to the target database */\r\n"));

    // Applied once: the second time is refused and nothing more is written.
    QString error;
    EXPECT_FALSE(preview->isVisible());
    EXPECT_TRUE(commands->Preview());
    // Proceed hides the preview but the object and its script remain. The same text is now passed
    // straight to ApplyScript, which must refuse through its return value and the error text and
    // leave the file unchanged byte for byte.
    QString again = preview->Script();
    EXPECT_FALSE(commands->ApplyScript(*customers, commands->CurrentComparison(), again, error));
    EXPECT_EQ(error, QStringLiteral("Change already applied!"));
    EXPECT_EQ(test::readAll(file), written);
}

// A new NOT NULL column without a default, and two procedures, one with a parameter.
class WorkingDefaultsWindowTest : public ChangeScriptWindowBase
{
protected:
    void SetUp() override
    {
        // Shelf exists only in the source and is NOT NULL without a default, so rows already in
        // dbo.Stock would need a value for it. The body of dbo.Refresh is SELECT 1 in the source
        // and SELECT 2 in the target, which shows later whose version was written.
        ChangeScriptWindowBase::SetUp();
        const QString source = m_dir.write(QStringLiteral("source.sql"),
                                           "CREATE TABLE dbo.Stock (Id int NOT NULL, Shelf int NOT NULL)\r\nGO\r\n"
                                           "CREATE PROCEDURE dbo.Refresh AS SELECT 1\r\nGO\r\n"
                                           "CREATE PROCEDURE dbo.Lookup @id int AS SELECT @id\r\nGO\r\n");
        const QString target = m_dir.write(QStringLiteral("target.sql"),
                                           "CREATE TABLE dbo.Stock (Id int NOT NULL)\r\nGO\r\n"
                                           "CREATE PROCEDURE dbo.Refresh AS SELECT 2\r\nGO\r\n"
                                           "CREATE PROCEDURE dbo.Lookup @id int AS SELECT @id + 1\r\nGO\r\n");
        compare(source, target);
        stock = find(QStringLiteral("dbo.Stock"));
        ASSERT_TRUE(stock);
    }

    // Answers the working-defaults form the next time it opens: the value typed into the first
    // row, then OK (or Cancel when the value is empty). Counts the forms seen.
    void answerForm(const QString &value)
    {
        // Has to be called before the command: the form is modal and holds up trigger(), so the
        // zero timer fires inside the form's own event loop and fills it in from there.
        QTimer::singleShot(0, [this, value] {
            // If no such form is open when the timer fires, the answer is dropped and formsShown
            // stays as it was.
            auto *form = qobject_cast<TfrmDefaultsForFields *>(QApplication::activeModalWidget());
            if (!form)
                return;
            ++formsShown;
            // Columns count from 0: column 2 holds the field name, "Shelf" with these scripts, and
            // column 4 takes the value.
            formRows << form->grdMainW->item(0, 2)->text();
            const QByteArray shots = qgetenv("KESTRUM_SCREENSHOT_DIR");
            if (value.isEmpty()) {
                form->btnCancel->click();
                return;
            }
            form->grdMainW->item(0, 4)->setText(value);
            if (!shots.isEmpty())
                form->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("working_defaults_form.png")));
            form->btnOK->click();
        });
    }

    // Belongs to the tree of the comparison made in SetUp; a test that compares again should look
    // its nodes up afresh.
    TCompareTreeNode *stock = nullptr;
    int formsShown = 0;
    QStringList formRows;
};

TEST_F(WorkingDefaultsWindowTest, ValuesAreAskedOnceUntilClearWorkingDefaults)
{
    answerForm(QStringLiteral("7"));
    selectAndTrigger(stock, NodeCommand::PreviewChangeFirst);
    ASSERT_EQ(formsShown, 1) << dialogs.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(formRows, QStringList{QStringLiteral("Shelf")});
    ASSERT_TRUE(commands->Preview());
    EXPECT_TRUE(commands->Preview()->Script().contains(QStringLiteral("7"))) << commands->Preview()->Script().toStdString();

    // The value is kept: the second script is made without asking.
    selectAndTrigger(stock, NodeCommand::PreviewChangeFirst);
    // No answer was queued for this second preview, so a form opening there would have waited for
    // input instead of raising the count.
    EXPECT_EQ(formsShown, 1);

    // Forgotten: the form comes back.
    selectAndTrigger(stock, NodeCommand::ClearWorkingDefaults);
    answerForm(QStringLiteral("8"));
    selectAndTrigger(stock, NodeCommand::PreviewChangeFirst);
    EXPECT_EQ(formsShown, 2);
    EXPECT_TRUE(commands->Preview()->Script().contains(QStringLiteral("8")));
    // Neither making a preview nor clearing the values shows a message.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(WorkingDefaultsWindowTest, ClearWorkingDefaultsOnTheFullScriptAndTheTablesGroup)
{
    answerForm(QStringLiteral("7"));
    selectAndTrigger(stock, NodeCommand::PreviewChangeFirst);
    ASSERT_EQ(formsShown, 1);
    for (TCompareTreeNode *node : {find(QStringLiteral("TABLES")), &window->ResultModel()->Tree()->Root()}) {
        ASSERT_TRUE(node);
        // One answer serves the whole round. It must stay pending until the last preview: if an
        // event loop ran during the two commands before it, the timer would find no form and the
        // answer would be lost.
        answerForm(QStringLiteral("9"));
        selectAndTrigger(stock, NodeCommand::PreviewChangeFirst); // no form: the value is kept
        selectAndTrigger(node, NodeCommand::ClearWorkingDefaults);
        selectAndTrigger(stock, NodeCommand::PreviewChangeFirst); // the form again
    }
    // One form from the first preview and one from each of the two rounds: 1 + 2 = 3.
    EXPECT_EQ(formsShown, 3);
}

TEST_F(WorkingDefaultsWindowTest, CancelledFormStopsTheChange)
{
    // An empty value makes the helper press Cancel. The command must then give one message, leave
    // the node unapplied and not even create the change-script file.
    answerForm(QString());
    selectAndTrigger(stock, NodeCommand::MakeTargetLikeSource);
    EXPECT_EQ(formsShown, 1);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("User aborted operation - didn't supply working defaults")});
    EXPECT_NE(stock->Record()->Status, TItemEqualStatus::Applied);
    EXPECT_FALSE(QFile::exists(m_dir.path(QStringLiteral("QFKM_OUT.SQL"))));
}

// Covers a procedure, its group and a table; the test before this one triggers the command on the
// TABLES group and the root.
TEST_F(WorkingDefaultsWindowTest, ClearWorkingDefaultsOnlyForTablesAndTheirGroups)
{
    window->SelectNode(find(QStringLiteral("dbo.Refresh")));
    window->RefreshNodeCommands();
    EXPECT_FALSE(window->NodeCommandAction(NodeCommand::ClearWorkingDefaults)->isEnabled());
    window->SelectNode(find(QStringLiteral("STORED PROCS")));
    window->RefreshNodeCommands();
    EXPECT_FALSE(window->NodeCommandAction(NodeCommand::ClearWorkingDefaults)->isEnabled());
    window->SelectNode(stock);
    window->RefreshNodeCommands();
    EXPECT_TRUE(window->NodeCommandAction(NodeCommand::ClearWorkingDefaults)->isEnabled());
}

TEST_F(WorkingDefaultsWindowTest, ExecuteProcedureOnlyForAProcedureWithoutParameters)
{
    // Three states are expected: hidden for a table, visible but disabled for dbo.Lookup with its
    // @id parameter, enabled for dbo.Refresh. The action is fetched once, so the window has to
    // keep the same object while the selection changes.
    QAction *execute = window->NodeCommandAction(NodeCommand::ExecuteProcedure);
    window->SelectNode(stock);
    window->RefreshNodeCommands();
    EXPECT_FALSE(execute->isVisible());

    window->SelectNode(find(QStringLiteral("dbo.Lookup")));
    window->RefreshNodeCommands();
    EXPECT_TRUE(execute->isVisible());
    EXPECT_FALSE(execute->isEnabled());

    window->SelectNode(find(QStringLiteral("dbo.Refresh")));
    window->RefreshNodeCommands();
    EXPECT_TRUE(execute->isEnabled());
    if (const QByteArray shots = qgetenv("KESTRUM_SCREENSHOT_DIR"); !shots.isEmpty()) {
        // popup() returns at once, unlike exec(), so events are processed to paint the menu and it
        // is hidden by hand afterwards.
        window->NodeMenu()->popup(window->mapToGlobal(QPoint(200, 200)));
        QApplication::processEvents();
        window->NodeMenu()->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("node_menu.png")));
        window->NodeMenu()->hide();
    }

    // The target is a script file: nothing to run it in, and the message says so.
    selectAndTrigger(find(QStringLiteral("dbo.Refresh")), NodeCommand::ExecuteProcedure);
    // An ASSERT, because the next check reads the first entry and an empty list has none.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("Error while trying to execute stored procedure \"[dbo].[Refresh]\". "
                                                  "Error message: \"The target is a script file, not a database\"."));
}

// The path names the nodes from the root down, each after a backslash. Nothing is selected
// beforehand: the call itself selects the node and applies its change without a preview.
TEST_F(WorkingDefaultsWindowTest, CommandLineTransformAppliesTheNamedNode)
{
    TransformNodeByPath(*window, *commands, QStringLiteral("\\FULL SCRIPT\\STORED PROCS\\dbo.Refresh"), false);
    TCompareTreeNode *refresh = find(QStringLiteral("dbo.Refresh"));
    ASSERT_TRUE(refresh);
    EXPECT_EQ(window->SelectedNode(), refresh);
    EXPECT_EQ(refresh->Record()->Status, TItemEqualStatus::Applied);
    EXPECT_EQ(refresh->Description(), TransformNotAppliedDescription());
    const QString file = m_dir.path(QStringLiteral("QFKM_OUT.SQL"));
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Change script \"%1\" updated.").arg(file)});
    EXPECT_TRUE(QString::fromLatin1(test::readAll(file)).contains(QStringLiteral("SELECT 1")));

    // Emptied so that the next comparison sees only the second call. Names are matched with case,
    // so dbo.refresh does not find dbo.Refresh, and the message repeats the path as given.
    dialogs.messages.clear();
    TransformNodeByPath(*window, *commands, QStringLiteral("\\FULL SCRIPT\\STORED PROCS\\dbo.refresh"), false);
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral("Unable to find node from path \\FULL SCRIPT\\STORED PROCS\\dbo.refresh")});
}

TEST_F(WorkingDefaultsWindowTest, AChangeThatWouldGoNowhereOpensThePreviewAndMarksNothing)
{
    // A script file as target and no change-script files: nothing could be run or written.
    TAppOptions options = window->Options();
    options.ChangeScriptDestination = TChangeScriptDestination::None;
    window->SetOptions(options);
    TCompareTreeNode *refresh = find(QStringLiteral("dbo.Refresh"));
    const TItemEqualStatus before = refresh->Record()->Status;
    selectAndTrigger(refresh, NodeCommand::MakeTargetLikeSource);
    // The command that normally changes the target at once falls back to the preview here, so the
    // status must equal the one saved before.
    EXPECT_EQ(refresh->Record()->Status, before);
    ASSERT_TRUE(commands->Preview());
    EXPECT_TRUE(commands->Preview()->isVisible());
    EXPECT_TRUE(commands->Preview()->Notes().contains(QStringLiteral("Script file will not be generated (this feature is turned off)")));

    // Proceed cannot do more: it says why and the preview stays open.
    EXPECT_FALSE(commands->Preview()->Proceed());
    EXPECT_EQ(refresh->Record()->Status, before);
    EXPECT_TRUE(commands->Preview()->isVisible());
    // Stops the test before last() is called on an empty list.
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().startsWith(QStringLiteral("Unable to proceed: \"nothing can be run or written")))
        << dialogs.messages.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(WorkingDefaultsWindowTest, PartialComparisonWarningFollowsTheComparisonNotTheProjectSince)
{
    const QString partial = QStringLiteral("Transform process may fail - project options are set to perform partial comparison.");
    const auto asked = [this, &partial] {
        // Counts over all messages so far, and the list is not emptied in this test, so the later
        // result of 1 includes the earlier 0.
        return std::count_if(dialogs.messages.begin(), dialogs.messages.end(),
                             [&partial](const QString &text) { return text.startsWith(partial); });
    };
    TCompareTreeNode *root = &window->ResultModel()->Tree()->Root();
    // A reference into the window's project, so Exclude and Include take effect at once without
    // being handed back. The comparison in SetUp had already run by then.
    TProjectOptions &project = window->Projects().Project().Options;
    project.ObjectTypes.Exclude(TScriptGenObject::sgoRules);
    // Compared with all objects: no question, whatever the project says now.
    answerForm(QStringLiteral("1"));
    selectAndTrigger(root, NodeCommand::PreviewChangeFirst);
    EXPECT_EQ(asked(), 0);

    // Compared without rules: asked, also after the project changed back.
    compare(m_dir.path(QStringLiteral("source.sql")), m_dir.path(QStringLiteral("target.sql")));
    // Put back only after the second comparison ran without rules, so the project and the
    // comparison disagree again, this time the other way round.
    project.ObjectTypes.Include(TScriptGenObject::sgoRules);
    answerForm(QStringLiteral("1"));
    // The root is fetched again because the tree now comes from a new comparison.
    selectAndTrigger(&window->ResultModel()->Tree()->Root(), NodeCommand::PreviewChangeFirst);
    EXPECT_EQ(asked(), 1);
}

} // namespace
} // namespace kestrum
