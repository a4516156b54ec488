/*
 * Uses the main window as a person would, by typing references and pressing buttons and keys, and
 * checks the result tree, its filter and view of differences, the node details, the message log,
 * project files and node commands. Each test gets a new window with its settings in a scratch
 * folder, and tests on results call compare() first because that fills the tree. Nodes are reached
 * through the tree itself or through the model's indexes; a node left out of the view keeps its
 * object but has no valid index, and several checks rest on that. Messages are recorded with their
 * kind instead of being shown.
 */
#include "compare/result_tree.h"
#include "gui/change_script_commands.h"
#include "gui/main_window.h"
#include "gui/script_preview.h"
#include "gui/message_log_window.h"
#include "gui/result_tree_model.h"
#include "workflow/settings_store.h"
#include "workflow/user_interaction.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrum {
namespace {

// KESTRUM_EXAMPLES is joined to the slash at compile time, so it has to be defined as a string
// literal.
QString example(const char *name)
{
    return QStringLiteral(KESTRUM_EXAMPLES "/") + QString::fromUtf8(name);
}

// Records each message and returns at once, so no box blocks a test. Every set of buttons, Yes/No
// included, gets the answer CautiousAnswer picks.
class Recorder : public UserInteraction
{
public:
    MessageAnswer ShowMessage(const QString &text, MessageKind kind, MessageButtons buttons, const QString &) override
    {
        messages.push_back({text, kind});
        return CautiousAnswer(buttons);
    }
    bool IsUnattended() const override { return false; }
    std::vector<std::pair<QString, MessageKind>> messages;
};

class MainWindowTest : public ::testing::Test
{
protected:
    // The folders are redirected before the window is built and the recorder is set before
    // Initialise, so start-up already uses both. Change-script commands are not installed here:
    // one test needs MakeTargetLikeSource without a handler, and the preview test installs them
    // itself.
    void SetUp() override
    {
        settings_store::OverrideBaseFolders(m_dir.path("config"), m_dir.path("data"));
        window = std::make_unique<TfrmMain>();
        window->SetInteraction(&dialogs);
        window->Initialise();
        // Typed paths must not open completion pop-ups over the test's key presses.
        TAppOptions options = window->Options();
        options.DBRefAutoCompletion = false;
        window->SetOptions(options);
        window->show();
    }
    void TearDown() override
    {
        // Destroyed before the redirection ends, so that nothing the window might store on closing
        // reaches the real settings folders.
        window.reset();
        settings_store::OverrideBaseFolders(QString(), QString());
    }

    // Types the references, presses Compare and waits for the end of the comparison.
    void compare(const QString &source, const QString &target)
    {
        // Key clicks add to what a box already holds, so it is emptied first.
        window->SourceBox()->clear();
        QTest::keyClicks(window->SourceBox(), source);
        window->TargetBox()->clear();
        QTest::keyClicks(window->TargetBox(), target);
        // Set up before the click so that an early signal is not missed.
        QSignalSpy finished(window.get(), &TfrmMain::ComparisonFinished);
        QTest::mouseClick(window->CompareButton(), Qt::LeftButton);
        // A refused or already finished comparison sends no further signal, and waiting for one
        // would run into the timeout. Whether results are shown is left to the calling test, since
        // some input is meant to be faulty.
        if (window->IsBusy()) {
            ASSERT_TRUE(finished.wait(60000));
        }
    }

    // Gives the first node whose text matches exactly, or null when there is none.
    const TCompareTreeNode *find(const QString &text) const
    {
        const TCompareTreeNode *found = nullptr;
        window->ResultModel()->Tree()->Walk([&](const TCompareTreeNode &node, int) {
            if (!found && node.Text == text)
                found = &node;
            return !found;
        });
        return found;
    }

    // Lists the first-column texts of the rows the model shows now. A text's position in the list
    // is also its row under the parent, which lets tests turn indexOf into a model index.
    QStringList visibleChildren(const QModelIndex &parent) const
    {
        QStringList texts;
        for (int i = 0; i < window->ResultModel()->rowCount(parent); ++i)
            texts << window->ResultModel()->index(i, 0, parent).data().toString();
        return texts;
    }

    // Declared ahead of the window and so destroyed after it: the window holds a pointer to the
    // recorder and uses the folder.
    test::ScratchDir m_dir;
    Recorder dialogs;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(MainWindowTest, ComparingTheExamplesFillsTheTreeWithGroupsAndStatuses)
{
    compare(example("chandlery_v2.sql"), example("chandlery_v1.sql"));
    // The streamed part is evaluated only when the check fails, which means the list has a first
    // entry to read.
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().first.toStdString();
    ASSERT_TRUE(window->ResultsShown());
    ResultTreeModel *model = window->ResultModel();
    const QModelIndex root = model->index(0, 0);
    EXPECT_EQ(root.data().toString(), QStringLiteral("FULL SCRIPT"));
    const QStringList groups = visibleChildren(root);
    EXPECT_TRUE(groups.contains(QStringLiteral("STORED PROCS")));
    EXPECT_TRUE(groups.contains(QStringLiteral("TABLES")));
    const QModelIndex tables = model->index(int(groups.indexOf(QStringLiteral("TABLES"))), 0, root);
    const QStringList tableNodes = visibleChildren(tables);
    EXPECT_TRUE(tableNodes.contains(QStringLiteral("dbo.Customers")));
    EXPECT_TRUE(tableNodes.contains(QStringLiteral("dbo.Suppliers")));
    const QModelIndex customers = model->index(int(tableNodes.indexOf(QStringLiteral("dbo.Customers"))), 0, tables);
    const TCompareTreeNode *customersNode = model->NodeAt(customers);
    ASSERT_TRUE(customersNode && customersNode->Record());
    EXPECT_NE(customersNode->Record()->Status, TItemEqualStatus::Equal);
    // The result column of the same row must show the text for the record's status, so display and
    // data agree.
    EXPECT_EQ(customers.siblingAtColumn(ResultTreeModel::ResultColumn).data().toString(),
              StatusText(customersNode->Record()->Status));
    // dbo.Suppliers is only in the source.
    const QModelIndex suppliers = model->index(int(tableNodes.indexOf(QStringLiteral("dbo.Suppliers"))), 0, tables);
    EXPECT_EQ(model->NodeAt(suppliers)->Record()->Status, TItemEqualStatus::MissingFromTarget);
    // Equal objects are left out while only the differences are shown.
    const QModelIndex procs = model->index(int(groups.indexOf(QStringLiteral("STORED PROCS"))), 0, root);
    EXPECT_FALSE(visibleChildren(procs).contains(QStringLiteral("sales.usp_PlaceOrder")));
    EXPECT_TRUE(visibleChildren(procs).contains(QStringLiteral("dbo.usp_GetCustomer")));
    // Comparing does not name the project; the title changes once a project is saved.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kestrum - untitled"));
}

TEST_F(MainWindowTest, SelectingANodeShowsItsDetails)
{
    compare(example("chandlery_v2.sql"), example("chandlery_v1.sql"));
    const TCompareTreeNode *node = find(QStringLiteral("dbo.Customers"));
    ASSERT_TRUE(node);
    window->SelectNode(node);
    EXPECT_EQ(window->ComparisonResultLabel()->text(), StatusText(node->Record()->Status));
    EXPECT_FALSE(window->DescriptionBox()->toPlainText().isEmpty());
    // The box returns its text with plain line feeds while the description uses CR LF, so the line
    // ends are matched first. The replacement works on a copy and leaves the node's description
    // alone.
    EXPECT_EQ(window->DescriptionBox()->toPlainText(), QString(node->Description()).replace("\r\n", "\n"));
}

TEST_F(MainWindowTest, CompareIsDisabledWhileAComparisonRuns)
{
    // compare() is of no use here, as it returns only when the comparison has ended; the checks
    // below belong between the click and the finished signal.
    window->SetReferences(example("chandlery_v2.sql"), example("chandlery_v1.sql"));
    EXPECT_TRUE(window->CompareAction()->isEnabled());
    QSignalSpy finished(window.get(), &TfrmMain::ComparisonFinished);
    QTest::mouseClick(window->CompareButton(), Qt::LeftButton);
    EXPECT_TRUE(window->IsBusy());
    EXPECT_FALSE(window->CompareAction()->isEnabled());
    EXPECT_FALSE(window->CompareButton()->isEnabled());
    EXPECT_FALSE(window->OnlyDifferentAction()->isEnabled());
    // A second request meanwhile changes nothing.
    window->CompareCommand();
    ASSERT_TRUE(finished.wait(60000));
    // One click and one refused request must give a single finished signal.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(window->CompareAction()->isEnabled());
}

TEST_F(MainWindowTest, DisplayOnlyDifferentNodesKeepsTheSelection)
{
    compare(example("chandlery_v2.sql"), example("chandlery_v1.sql"));
    const TCompareTreeNode *customers = find(QStringLiteral("dbo.Customers"));
    window->SelectNode(customers);
    window->SetDisplayOnlyDifferentNodes(false);
    // Comparing pointers works because switching the view keeps the node objects and changes only
    // which of them are shown.
    EXPECT_EQ(window->SelectedNode(), customers);
    const TCompareTreeNode *equal = find(QStringLiteral("sales.usp_PlaceOrder"));
    EXPECT_TRUE(window->ResultModel()->IndexOf(equal).isValid());
    window->SelectNode(equal);
    window->SetDisplayOnlyDifferentNodes(true);
    // The equal node was selected when the view was narrowed, and it must disappear all the same.
    EXPECT_FALSE(window->ResultModel()->IndexOf(equal).isValid());
    window->SelectNode(customers);
    // The action toggles. The view of differences was just switched on, so triggering it switches
    // it off, and the selection has to survive this route as well.
    window->OnlyDifferentAction()->trigger();
    EXPECT_FALSE(window->OnlyDifferentAction()->isChecked());
    EXPECT_EQ(window->SelectedNode(), customers);
}

TEST_F(MainWindowTest, FilterBoxNarrowsTheTreeToMatchingNames)
{
    compare(example("chandlery_v2.sql"), example("chandlery_v1.sql"));
    // Equal objects are shown too, so that the filter alone decides what is left.
    window->SetDisplayOnlyDifferentNodes(false);
    QTest::keyClicks(window->FilterBox(), QStringLiteral("cust"));
    ResultTreeModel *model = window->ResultModel();
    QStringList objects;
    const QModelIndex root = model->index(0, 0);
    // Objects sit two levels below the top: root, group, object. The names are therefore gathered
    // group by group.
    for (int g = 0; g < model->rowCount(root); ++g) {
        const QModelIndex group = model->index(g, 0, root);
        objects += visibleChildren(group);
    }
    EXPECT_TRUE(objects.contains(QStringLiteral("dbo.Customers")));
    EXPECT_TRUE(objects.contains(QStringLiteral("dbo.usp_GetCustomer")));
    for (const QString &object : objects)
        EXPECT_TRUE(object.contains(QStringLiteral("cust"), Qt::CaseInsensitive)) << object.toStdString();
    window->FilterBox()->clear();
    // A margin instead of an exact count keeps the check independent of the examples' precise
    // content: 6 matches, for instance, would call for at least 17 visible nodes.
    EXPECT_GT(model->VisibleNodeCount(), objects.size() + 10);
}

TEST_F(MainWindowTest, NextDifferenceStopsOnlyAtDifferences)
{
    compare(example("chandlery_v2.sql"), example("chandlery_v1.sql"));
    // With equal nodes in view as well, F7 has something to skip.
    window->SetDisplayOnlyDifferentNodes(false);
    // Starts from the root row so that the walk has a fixed beginning.
    window->ResultTree()->setCurrentIndex(window->ResultModel()->index(0, 0));
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(window.get(), Qt::Key_F7);
        const TCompareTreeNode *node = window->SelectedNode();
        ASSERT_TRUE(node);
        EXPECT_TRUE(ResultTreeModel::IsDifference(*node)) << node->Text.toStdString();
    }
    const TCompareTreeNode *fifth = window->SelectedNode();
    // One step on to the sixth difference and one back with Shift must end on the fifth again.
    QTest::keyClick(window.get(), Qt::Key_F7);
    QTest::keyClick(window.get(), Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(window->SelectedNode(), fifth);
}

TEST_F(MainWindowTest, MissingScriptsAreNamedBeforeAnythingRuns)
{
    window->SetReferences(QStringLiteral("/no/such/a.sql"), example("chandlery_v2.sql"));
    window->CompareCommand();
    // The missing file is found before a comparison starts, so the window is not busy when the
    // command returns. The message names only the source, because the target exists.
    EXPECT_FALSE(window->IsBusy());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].first,
              QStringLiteral("Unable to continue until the following is corrected: \r\n\r\nSource script file "
                             "\"/no/such/a.sql\" doesn't exist"));
    EXPECT_FALSE(window->ResultsShown());
}

TEST_F(MainWindowTest, MessageLogListsTheParseMessagesOfABrokenScript)
{
    const QString broken = m_dir.write("broken.sql", "CREATE TABLE dbo.A (id int NOT NULL)\r\nGO\r\n"
                                                     "CREATE TABLE dbo.B (id int,, )\r\nGO\r\n"
                                                     "CREATE PROCEDURE\r\nGO\r\n");
    const QString good = m_dir.write("good.sql", "CREATE TABLE dbo.A (id int NOT NULL)\r\nGO\r\n");
    compare(broken, good);
    // Lets work still queued at the end of the comparison run before the log is examined.
    QCoreApplication::processEvents();
    TfrmMessageLog *log = window->MessageLog();
    ASSERT_GT(log->MessageCount(), 0);
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(log->ScriptFile(), broken);
    EXPECT_EQ(log->windowTitle(), QStringLiteral("Message Log (%1 messages)").arg(log->MessageCount()));
    bool lineGiven = false;
    for (const TMessageLogEntry &entry : log->Entries())
        lineGiven = lineGiven || entry.LineNumber >= 3;
    EXPECT_TRUE(lineGiven);
    EXPECT_EQ(log->Grid()->rowCount(), log->MessageCount());

    const QString saved = m_dir.path("log.txt");
    log->SaveTo(saved);
    const QByteArray bytes = test::readAll(saved);
    EXPECT_TRUE(bytes.startsWith("Kestrum 2.3 (build 0) Output\r\n"));
    // The saved log is checked as bytes, so the message text is converted to Latin-1 for the
    // search.
    EXPECT_TRUE(bytes.contains(log->Entries().front().Text.toLatin1()));
}

TEST_F(MainWindowTest, ProjectSavedAndReopenedRestoresTheReferences)
{
    // The target is a reference of fields parted by bars, the last being a password. Saving must
    // leave that field out, and reopening gives "(removed)" in its place.
    window->SetReferences(example("chandlery_v1.sql"), QStringLiteral("|| srv | db | /tmp/x.sql | sa | secret"));
    const QString file = m_dir.path("p.kxp");
    ASSERT_TRUE(window->SaveProjectTo(file));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kestrum - p"));
    EXPECT_FALSE(test::readAll(file).contains("secret"));
    // Emptied so that the values checked after opening can come only from the file.
    window->SetReferences(QString(), QString());
    QString error;
    ASSERT_TRUE(window->OpenProject(file, error)) << error.toStdString();
    EXPECT_EQ(window->SourceReference(), example("chandlery_v1.sql"));
    EXPECT_EQ(window->TargetReference(), QStringLiteral("|| srv | db | /tmp/x.sql | sa |(removed)"));
    // Nothing has changed since the project was opened, so this agrees without asking, as the
    // empty message list confirms.
    EXPECT_TRUE(window->ConfirmSaveChanges());
    EXPECT_TRUE(dialogs.messages.empty());

    // A broken file changes nothing.
    const QString broken = m_dir.write("broken.kxp", "<?xml version=\"1.0\"?><KestrumProject><AppSave");
    // Values that differ from those in the saved project show that a failed opening keeps the
    // current references and does not fall back to older ones.
    window->SetReferences(QStringLiteral("a.sql"), QStringLiteral("b.sql"));
    EXPECT_FALSE(window->OpenProject(broken, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("File format appears to be invalid.")));
    EXPECT_EQ(window->SourceReference(), QStringLiteral("a.sql"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kestrum - p"));
}

TEST_F(MainWindowTest, LaterNodeCommandsStayDisabledUntilAHandlerArrives)
{
    compare(example("chandlery_v2.sql"), example("chandlery_v1.sql"));
    window->SelectNode(find(QStringLiteral("dbo.Customers")));
    window->RefreshNodeCommands();
    EXPECT_FALSE(window->NodeCommandAction(NodeCommand::MakeTargetLikeSource)->isEnabled());
    // The stored handler refers to this local variable, so it may be triggered only while the test
    // body runs.
    TCompareTreeNode *seen = nullptr;
    window->SetNodeCommandHandler(NodeCommand::MakeTargetLikeSource,
                                  [&seen](TfrmMain &, TCompareTreeNode &node) { seen = &node; });
    // There is no refresh in between: setting the handler must enable the command for the selected
    // node by itself.
    EXPECT_TRUE(window->NodeCommandAction(NodeCommand::MakeTargetLikeSource)->isEnabled());
    window->NodeCommandAction(NodeCommand::MakeTargetLikeSource)->trigger();
    EXPECT_EQ(seen, find(QStringLiteral("dbo.Customers")));
    // The handler marks the node: applied nodes leave the tree of differences.
    window->UpdateNodeStatus(TItemEqualStatus::Applied);
    // UpdateNodeStatus is given no node; it is the selected one whose record changes.
    EXPECT_EQ(seen->Record()->Status, TItemEqualStatus::Applied);
    // Switching off and on again makes the view choose its nodes anew, now with the status
    // Applied.
    window->SetDisplayOnlyDifferentNodes(false);
    window->SetDisplayOnlyDifferentNodes(true);
    EXPECT_FALSE(window->ResultModel()->IndexOf(seen).isValid());
}

TEST_F(MainWindowTest, PreviewChangeFirstShowsTheCheckedChangeScript)
{
    compare(example("chandlery_v2.sql"), example("chandlery_v1.sql"));
    InstallChangeScriptCommands(*window);
    const TCompareTreeNode *views = find(QStringLiteral("VIEWS"));
    ASSERT_TRUE(views);
    window->SelectNode(views);
    window->RefreshNodeCommands();
    ASSERT_TRUE(window->NodeCommandAction(NodeCommand::PreviewChangeFirst)->isEnabled());
    window->NodeCommandAction(NodeCommand::PreviewChangeFirst)->trigger();
    // The preview is looked up among the window's child objects, so it has to be created with the
    // window as its parent or a further ancestor.
    auto *preview = window->findChild<TfrmScriptPreview *>();
    ASSERT_TRUE(preview);
    // The script was made for the whole VIEWS group, and dropping this view is one of the
    // statements it must contain.
    EXPECT_TRUE(preview->Script().contains(QStringLiteral("DROP VIEW [dbo].[vCustomerOrders]"))) << preview->Script().toStdString();
    const QString shot = QStringLiteral(KESTRUM_BINARY_DIR "/change_preview.png");
    preview->resize(900, 600);
    preview->grab().save(shot);
    preview->close();
}

} // namespace
} // namespace kestrum
