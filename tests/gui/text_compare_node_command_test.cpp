// The main window's "Compare SQL Text" opens the side-by-side comparison of the node's SQL.
#include "compare/result_tree.h"
#include "model/script_operation.h"
#include "gui/main_window.h"
#include "gui/result_tree_model.h"
#include "gui/text_compare_node_command.h"
#include "gui/text_compare_view.h"
#include "gui/text_compare_window.h"
#include "workflow/settings_store.h"
#include "workflow/user_interaction.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrum {
namespace {

// Stands in for the user during a test: each message is recorded and answered at once, so no
// dialog can hold up the run. The recorded texts later explain a failure or prove that nothing was
// reported.
class Silent : public UserInteraction
{
public:
    MessageAnswer ShowMessage(const QString &text, MessageKind, MessageButtons buttons, const QString &) override
    {
        messages << text;
        // The answer is derived from the buttons on offer, so it fits whatever set of buttons the
        // caller passes.
        return CautiousAnswer(buttons);
    }
    // Reports an attended session, so the code under test takes the path it would take with a user
    // present, while the answers still come from ShowMessage.
    bool IsUnattended() const override { return false; }
    QStringList messages;
};

// Compares the two example scripts in the window and selects the node of dbo.Customers.
void compareExamplesAndSelectCustomers(TfrmMain &window, const TCompareTreeNode *&customers)
{
    window.SetReferences(QStringLiteral(KESTRUM_EXAMPLES "/chandlery_v2.sql"),
                         QStringLiteral(KESTRUM_EXAMPLES "/chandlery_v1.sql"));
    // The spy is connected before the click, so a comparison that ends quickly cannot emit its
    // signal unobserved.
    QSignalSpy finished(&window, &TfrmMain::ComparisonFinished);
    QTest::mouseClick(window.CompareButton(), Qt::LeftButton);
    // A comparison may already be over when the click returns. wait() looks only for a further
    // emission, so calling it then would use up the whole 60 seconds and fail.
    if (window.IsBusy()) {
        ASSERT_TRUE(finished.wait(60000));
    }
    customers = nullptr;
    // The callback returns false once a node is found, and the !customers test keeps a later node
    // with the same text from replacing the first match.
    window.ResultModel()->Tree()->Walk([&](const TCompareTreeNode &node, int) {
        if (!customers && node.Text == QLatin1String("dbo.Customers"))
            customers = &node;
        return !customers;
    });
    // An ASSERT returns from this helper only, not from the test. Both callers therefore wrap the
    // call in ASSERT_NO_FATAL_FAILURE, or they would go on with a null node. These macros also
    // need a void function, so the node is handed back through the reference parameter.
    ASSERT_TRUE(customers);
    window.SelectNode(customers);
    window.RefreshNodeCommands();
}

TEST(CompareSqlTextCommand, OpensTheNodesTwoTextsSideBySide)
{
    test::ScratchDir dir;
    // The settings folders are redirected before the window exists, and the inner block ends the
    // window's life before the redirection is lifted at the end. Start-up, use and destruction of
    // the window thus all fall within the scratch folders.
    settings_store::OverrideBaseFolders(dir.path(QStringLiteral("config")), dir.path(QStringLiteral("data")));
    {
        // Declared before the window and so destroyed after it, because the window is given the
        // address of this object.
        Silent dialogs;
        TfrmMain window;
        window.SetInteraction(&dialogs);
        window.Initialise();
        TAppOptions options = window.Options();
        options.DBRefAutoCompletion = false;
        // This option decides which way the command goes: off, the texts appear in the built-in
        // window; on, as in the next test, they are handed to an external program.
        options.CompareUtilEnabled = false;
        // The texts go through the configured temporary folder.
        const QString tempBase = dir.path(QStringLiteral("temp"));
        ASSERT_TRUE(QDir().mkpath(tempBase));
        options.UseWindowsTempFolder = false;
        options.SpecifiedTempFolder = tempBase;
        window.SetOptions(options);
        InstallTextCompareCommand(window);
        window.show();

        const TCompareTreeNode *customers = nullptr;
        ASSERT_NO_FATAL_FAILURE(compareExamplesAndSelectCustomers(window, customers));
        QAction *action = window.NodeCommandAction(NodeCommand::CompareSQLText);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();

        // The comparison window is looked up as a child of the main window. If it is missing, the
        // recorded messages are printed, since they may hold the reason.
        auto *form = window.findChild<TfrmTextCompare *>();
        ASSERT_TRUE(form) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(form->isVisible());
        ASSERT_GT(form->Model()->rowCount(), 1);
        bool differs = false;
        // One row that is not equal is enough; the test does not depend on which lines of the two
        // scripts differ.
        for (int r = 0; r < form->Model()->rowCount(); ++r)
            differs = differs || form->Model()->Status(r) != TQFCompareLineStatus::clsEqual;
        EXPECT_TRUE(differs);
        // Written into this run's private folder below it, and removed once compared.
        EXPECT_EQ(QDir(tempBase).entryList(QDir::Files), QStringList());
        // Three checks belong together: no file lies directly in the base folder, exactly one
        // subfolder was made, and that subfolder is empty again. The ASSERT on the count protects
        // the access to folders[0].
        const QStringList folders = QDir(tempBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(folders.size(), 1);
        EXPECT_EQ(QDir(QDir(tempBase).filePath(folders[0])).entryList(QDir::Files), QStringList());
        // A picture is saved only when the environment variable names a folder. Pending events are
        // processed first so that the new size has taken effect in the grabbed image.
        if (const QByteArray shots = qgetenv("KESTRUM_SCREENSHOT_DIR"); !shots.isEmpty()) {
            form->resize(1000, 600);
            QApplication::processEvents();
            form->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("text_compare_window.png")));
        }
        // A second command reuses the window.
        action->trigger();
        EXPECT_EQ(window.findChildren<TfrmTextCompare *>().size(), 1);
    }
    settings_store::OverrideBaseFolders(QString(), QString());
}

// With a comparison utility configured, the two texts go to it as files of the private folder,
// UTF-16 with the byte-order mark, written whole.
TEST(CompareSqlTextCommand, HandsTheTwoTextsToTheConfiguredUtility)
{
    test::ScratchDir dir;
    settings_store::OverrideBaseFolders(dir.path(QStringLiteral("config")), dir.path(QStringLiteral("data")));
    {
        // The utility copies the two files it is given.
        const QString copies = dir.path(QStringLiteral("copies"));
        ASSERT_TRUE(QDir().mkpath(copies));
        const QString utility = dir.path(QStringLiteral("utility.sh"));
        {
            QFile script(utility);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // Both files are copied under temporary names and renamed only when both copies are
            // complete. A rename within one folder shows the finished file at once, so the wait
            // below can take the existence of 1 and 2 as proof of full content. The && chain stops
            // at the first failure, and then the final names do not both appear.
            const QByteArray text = "#!/bin/sh\ncp \"$1\" \"" + copies.toUtf8() + "/1.tmp\" && cp \"$2\" \"" +
                                    copies.toUtf8() + "/2.tmp\" && mv \"" + copies.toUtf8() + "/1.tmp\" \"" +
                                    copies.toUtf8() + "/1\" && mv \"" + copies.toUtf8() + "/2.tmp\" \"" +
                                    copies.toUtf8() + "/2\"\n";
            ASSERT_EQ(script.write(text), text.size());
            // Closing writes out any buffered bytes, so the script is complete on disk before it
            // is made executable and run.
            script.close();
            ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }
        Silent dialogs;
        TfrmMain window;
        window.SetInteraction(&dialogs);
        window.Initialise();
        TAppOptions options = window.Options();
        options.DBRefAutoCompletion = false;
        options.CompareUtilEnabled = true;
        options.CompareUtilFileName = utility;
        // The two placeholders stand for the paths of the text files, which reach the script as $1
        // and $2 in that order.
        options.CompareUtilCommandLine = QStringLiteral("[file1] [file2]");
        const QString tempBase = dir.path(QStringLiteral("temp"));
        ASSERT_TRUE(QDir().mkpath(tempBase));
        options.UseWindowsTempFolder = false;
        options.SpecifiedTempFolder = tempBase;
        window.SetOptions(options);
        window.show();

        const TCompareTreeNode *customers = nullptr;
        ASSERT_NO_FATAL_FAILURE(compareExamplesAndSelectCustomers(window, customers));
        QAction *action = window.NodeCommandAction(NodeCommand::CompareSQLText);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        // An empty list of messages shows that the command reported no problem in starting the
        // utility. Joining the texts makes any message readable in the failure output.
        EXPECT_EQ(dialogs.messages.join(QLatin1Char('\n')).toStdString(), "");

        QElapsedTimer waited;
        waited.start();
        // The utility runs as a separate process, so its result is polled for up to 30 seconds,
        // with events handled between looks. On a timeout the loop simply ends, and the failed
        // open further down names the missing copy.
        while (!(QFileInfo::exists(copies + QStringLiteral("/1")) && QFileInfo::exists(copies + QStringLiteral("/2"))) &&
               waited.elapsed() < 30000)
            QTest::qWait(50);
        const QStringList folders = QDir(tempBase).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(folders.size(), 1);
        // Unlike with the built-in window, both files are still there after the command, as the
        // external program reads them in its own time.
        EXPECT_EQ(QDir(QDir(tempBase).filePath(folders[0])).entryList(QDir::Files).size(), 2);
        // Fixes the order of the arguments: the first file must hold the source text and the
        // second the target text.
        for (const auto &[copy, operation] : {std::pair{QStringLiteral("/1"), customers->SourceOperation()},
                                              std::pair{QStringLiteral("/2"), customers->TargetOperation()}}) {
            QFile file(copies + copy);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << copy.toStdString();
            const QByteArray bytes = file.readAll();
            ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
            // The two bytes of the mark are skipped and the rest is counted in 16-bit units: a
            // file of 10 bytes gives (10 - 2) / 2 = 4 units.
            const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                                    (bytes.size() - 2) / 2);
            // Compares only the beginning, so the file may carry further text after the SQL of the
            // operation.
            EXPECT_TRUE(text.startsWith(operation->SQLText.Get())) << copy.toStdString();
        }
    }
    settings_store::OverrideBaseFolders(QString(), QString());
}

} // namespace
} // namespace kestrum
