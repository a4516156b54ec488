#include "compare/result_tree.h"
#include "gui/change_script_commands.h"
#include "gui/main_window.h"
#include "gui/result_tree_model.h"
#include "gui/script_preview.h"
#include "workflow/comparison_session.h"
#include "workflow/settings_store.h"
#include "workflow/user_interaction.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrum {
namespace {

class Recorder : public UserInteraction
{
public:
    MessageAnswer ShowMessage(const QString &text, MessageKind, MessageButtons buttons, const QString &) override
    {
        messages << text;
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : CautiousAnswer(buttons);
    }
    bool IsUnattended() const override { return false; }
    QStringList messages;
};

// The main window with its change-script commands, comparing copies of the examples so that
// the change-script files land in the test's own folder.
class ChangeScriptWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings_store::OverrideBaseFolders(m_dir.path("config"), m_dir.path("data"));
        for (const char *name : {"chandlery_v1.sql", "chandlery_v2.sql"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRUM_EXAMPLES "/") + QString::fromUtf8(name), m_dir.path(QString::fromUtf8(name))));
        window = std::make_unique<TfrmMain>();
        window->SetInteraction(&dialogs);
        window->Initialise();
        TAppOptions options = window->Options();
        options.DBRefAutoCompletion = false;
        options.ChangeScriptDestination = TChangeScriptDestination::TargetFolder;
        options.ChangeScriptToOneFile = true;
        options.ChangeScriptUpdateDatabase = true;
        window->SetOptions(options);
        commands = InstallChangeScriptCommands(*window);
        window->resize(1100, 700);
        window->show();

        window->SourceBox()->clear();
        QTest::keyClicks(window->SourceBox(), m_dir.path(QStringLiteral("chandlery_v2.sql")));
        window->TargetBox()->clear();
        QTest::keyClicks(window->TargetBox(), m_dir.path(QStringLiteral("chandlery_v1.sql")));
        QSignalSpy finished(window.get(), &TfrmMain::ComparisonFinished);
        QTest::mouseClick(window->CompareButton(), Qt::LeftButton);
        if (window->IsBusy()) {
            ASSERT_TRUE(finished.wait(60000));
        }
    }
    void TearDown() override
    {
        window.reset();
        settings_store::OverrideBaseFolders(QString(), QString());
    }

    TCompareTreeNode *find(const QString &text) const
    {
        const TCompareTreeNode *found = nullptr;
        window->ResultModel()->Tree()->Walk([&](const TCompareTreeNode &node, int) {
            if (!found && node.Text == text)
                found = &node;
            return !found;
        });
        return const_cast<TCompareTreeNode *>(found);
    }

    test::ScratchDir m_dir;
    Recorder dialogs;
    std::unique_ptr<TfrmMain> window;
    TChangeScriptCommands *commands = nullptr;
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
    EXPECT_EQ(preview->Notes(), QStringList{QStringLiteral("Database will not be updated directly (the target is a script file)")});

    const QByteArray shots = qgetenv("KESTRUM_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QApplication::processEvents();
        window->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("main_window_with_preview.png")));
        preview->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("preview_full_script.png")));
    }

    // Another node selected meanwhile: Proceed still applies to dbo.Customers.
    window->SelectNode(find(QStringLiteral("dbo.Customers")));
    EXPECT_TRUE(preview->Proceed());
    EXPECT_EQ(customers->Data->Status, TItemEqualStatus::Applied);
    EXPECT_EQ(customers->Data->Description, TransformNotAppliedDescription());
    const QString file = m_dir.path(QStringLiteral("QFKM_OUT.SQL"));
    EXPECT_TRUE(dialogs.messages.contains(QStringLiteral("Change script \"%1\" updated.").arg(file)))
        << dialogs.messages.join(QStringLiteral(" | ")).toStdString();
    const QByteArray written = test::readAll(file);
    EXPECT_TRUE(written.startsWith("\r\n/* The following SQL was not applied to the target database */\r\n"));

    // Applied once: the second time is refused and nothing more is written.
    QString error;
    EXPECT_FALSE(preview->isVisible());
    EXPECT_TRUE(commands->Preview());
    QString again = preview->Script();
    EXPECT_FALSE(commands->ApplyScript(*customers, commands->CurrentComparison(), again, error));
    EXPECT_EQ(error, QStringLiteral("Change already applied!"));
    EXPECT_EQ(test::readAll(file), written);
}

} // namespace
} // namespace kestrum
