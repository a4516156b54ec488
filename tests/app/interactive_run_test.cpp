/*
 * Drives InteractiveRun with a TfrmMain window inside the test process and checks what a command
 * line does to the window, the messages shown and the end status. start() parses the arguments,
 * builds the run and returns once the window is no longer busy, so a test can check results
 * straight after it. A recording object takes the place of the dialogs, and lambdas store the end
 * status and the requested transforms in the fixture. Steps that the run queues after a comparison
 * need a further processEvents before they can be checked.
 */
#include "app/command_line_options.h"
#include "app/command_line_parser.h"
#include "app/interactive_run.h"
#include "gui/main_window.h"
#include "workflow/settings_store.h"
#include "workflow/user_interaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>

#include "test_support.h"

namespace kestrum {
namespace {

// One message as the run asked for it. The buttons are not kept, since they only decide the answer
// given.
struct Shown
{
    QString text;
    MessageKind kind;
    QString title;
};

// Answers at once in place of a user, so no test blocks on a dialog, and keeps the messages in the
// order they came.
class RecordingInteraction : public UserInteraction
{
public:
    MessageAnswer ShowMessage(const QString &text, MessageKind kind, MessageButtons buttons,
                              const QString &title) override
    {
        messages.push_back({text, kind, title});
        // The answer depends on the buttons alone, so every message with the same buttons is
        // answered alike.
        return CautiousAnswer(buttons);
    }
    bool IsUnattended() const override { return false; }

    std::vector<Shown> messages;
};

class InteractiveRunTest : public ::testing::Test
{
protected:
    // Call it once the test has prepared its files and settings folders, because the run starts
    // inside it.
    void start(const QStringList &arguments)
    {
        // The program name goes first, as in a real argument list; the error text quotes it as
        // "kestrum -startupprompt".
        TQFCommandLineParser parser(QStringList{QStringLiteral("kestrum")} + arguments);
        DeclareProgramOptions(parser);
        parser.Parse();
        // The run is built here and not with the fixture, as it needs the processed command line.
        // "/work/run" is the folder for relative names: with -i, "a.sql" becomes
        // "/work/run/a.sql".
        run.emplace(window, dialogs, ProcessCommandLine(parser, QStringLiteral("/work/run")),
                    [this](int status) { finished = status; });
        // Records the request instead of carrying it out, with the warning flag turned into a
        // suffix so that one string comparison checks both values.
        run->SetCommandLineTransform([this](const QString &path, bool suppressWarnings) {
            transforms << path + (suppressWarnings ? QStringLiteral(" (no warnings)") : QString());
        });
        window.show();
        run->Start();
        // Queued steps (the immediate comparison) run after the current event; the comparison
        // itself runs on a worker thread until the window hears its end.
        QCoreApplication::processEvents();
        waitWhileBusy();
    }

    // Keeps the event loop turning, because the window hears of the worker's end through it; a
    // plain wait would leave IsBusy() true.
    void waitWhileBusy()
    {
        while (window.IsBusy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    TfrmMain window;
    RecordingInteraction dialogs;
    // Declared after window and dialogs, which it is built from, so that it is destroyed before
    // them.
    std::optional<InteractiveRun> run;
    // Empty until the run reports its end. EXPECT_FALSE(finished) therefore means "has not ended",
    // not "ended with status 0".
    std::optional<int> finished;
    QStringList transforms;
};

TEST_F(InteractiveRunTest, InteractiveModeFillsTheReferenceBoxesAndWaits)
{
    start({"-i", "a.sql", "||srv|db|b.sql"});
    EXPECT_EQ(window.SourceBox()->text(), QStringLiteral("/work/run/a.sql"));
    // The reference is split at its bars and printed with blanks around them; only the last field,
    // the script name, gets the folder: "||srv|db|b.sql" gives "|| srv | db | /work/run/b.sql".
    EXPECT_EQ(window.TargetBox()->text(), QStringLiteral("|| srv | db | /work/run/b.sql"));
    EXPECT_TRUE(window.ReferencePageShown());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kestrum - untitled"));
    EXPECT_EQ(run->ComparisonsRun(), 0);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(InteractiveRunTest, ReferencesWithCaptionsCompareAtOnceOnTheCaptionPage)
{
    // Four plain arguments are two references followed by their two captions, source first.
    start({"a.sql", "b.sql", "Production", "Test"});
    EXPECT_TRUE(window.CaptionMode());
    EXPECT_FALSE(window.ReferencePageShown());
    EXPECT_EQ(window.SourceCaptionPanel()->text(), QStringLiteral("Production"));
    EXPECT_EQ(window.TargetCaptionPanel()->text(), QStringLiteral("Test"));
    // Without -i the name stays as typed, with no folder put before it.
    EXPECT_EQ(window.SourceBox()->text(), QStringLiteral("a.sql"));
    // The counter includes a comparison that starts and then fails, as this one does.
    EXPECT_EQ(run->ComparisonsRun(), 1);
    // The scripts do not exist: the user is told, the program stays open.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Unable to script source item ref"));
    EXPECT_FALSE(finished);
}

TEST_F(InteractiveRunTest, CommandLineErrorHidesTheWindowAndEndsWithStatusTwo)
{
    // Two references alone would be compared at once, so it is -o without -b that makes this line
    // an error.
    start({"-o", "r.txt", "a.sql", "b.sql"});
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    // An empty optional is not equal to 2, so this also fails when the run never reported an end.
    EXPECT_EQ(finished, 2);
}

TEST_F(InteractiveRunTest, PausesComeFirstThenTheError)
{
    // Each of the first two switches gives one pause message. The error comes third, since -b is
    // followed by a single reference.
    start({"-startupprompt", "-s", "-b", "only.sql"});
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Startup delay requested - Press OK to continue"));
    EXPECT_EQ(dialogs.messages[1].title, QStringLiteral("Wait"));
    EXPECT_TRUE(dialogs.messages[2].text.contains(QStringLiteral("Full command line was: kestrum -startupprompt")));
    EXPECT_EQ(finished, 2);
}

TEST_F(InteractiveRunTest, MissingProjectFileIsReportedWithTheLoadersMessage)
{
    // A single argument is taken as a project file, so the failure comes from opening it and not
    // from comparing.
    start({"/no/such/project.kpj"});
    EXPECT_EQ(run->Outcome().ErrorCode(), kProjectOpenFailed);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Unable to open file \"/no/such/project.kpj\" (file doesn't exist)"));
    EXPECT_EQ(finished, 2);
}

TEST_F(InteractiveRunTest, ResetRemovesSettingsAndEndsWithSuccess)
{
    test::ScratchDir dir;
    // Settings go to scratch folders, so the reset cannot remove those of the person running the
    // tests.
    settings_store::OverrideBaseFolders(dir.path("config"), dir.path("data"));
    {
        // Gives the reset something to remove. The inner block lets go of the settings object
        // before the run starts.
        auto settings = settings_store::OpenKey(QStringLiteral("Kestrum-2.2"));
        settings->setValue(QStringLiteral("x"), 1);
    }
    start({"-reset"});
    // Done before the checks, so an ASSERT that leaves the test early does not leave the override
    // in force for later tests.
    settings_store::OverrideBaseFolders(QString(), QString());
    EXPECT_FALSE(QFile::exists(dir.path("config/Quillfen/Kestrum-2.2.ini")));
    EXPECT_TRUE(settings_store::WindowPositionSavingSuspended());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Kestrum registry entries have been removed, please re-run "
                                                       "Kestrum to re-create default entries"));
    EXPECT_EQ(finished, 0);
}

TEST_F(InteractiveRunTest, CompareButtonRunsThroughTheGuardedSlot)
{
    start({});
    window.SetReferences(QStringLiteral("x.sql"), QStringLiteral("y.sql"));
    // click() emits its signal directly, so the slot has been entered by the time this returns.
    window.CompareButton()->click();
    waitWhileBusy();
    // The Compare command checks the references first: nothing runs for missing files.
    EXPECT_EQ(run->ComparisonsRun(), 0);
    // Exactly one message also shows that starting without arguments reported nothing.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Unable to continue until the following is corrected")));
    EXPECT_TRUE(run->Settings().ScriptsToDeleteOnExit().isEmpty());
}

TEST_F(InteractiveRunTest, ExampleScriptsOnTheCommandLineAreComparedAtOnce)
{
    const QString examples = QStringLiteral(KESTRUM_EXAMPLES "/");
    start({examples + "chandlery_v1.sql", examples + "chandlery_v2.sql"});
    EXPECT_EQ(run->ComparisonsRun(), 1);
    EXPECT_TRUE(window.ResultsShown());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(finished);
}

TEST_F(InteractiveRunTest, TransformPathRunsAfterTheImmediateComparison)
{
    const QString examples = QStringLiteral(KESTRUM_EXAMPLES "/");
    start({"-t", "\\FULL SCRIPT\\VIEWS", "-disablewarnings", examples + "chandlery_v1.sql", examples + "chandlery_v2.sql"});
    ASSERT_TRUE(window.ResultsShown());
    // The transform is queued when the comparison ends, so it needs one more pass of the event
    // loop after start() returns.
    QCoreApplication::processEvents();
    EXPECT_EQ(transforms, QStringList{QStringLiteral("\\FULL SCRIPT\\VIEWS (no warnings)")});

    // A later comparison of the user's is not the command line's.
    window.StartComparison();
    waitWhileBusy();
    QCoreApplication::processEvents();
    // Still the one entry from start(): the path is used once and does not fire again.
    EXPECT_EQ(transforms.size(), 1);
}

TEST_F(InteractiveRunTest, NoTransformWhenTheImmediateComparisonFails)
{
    start({"-t", "\\FULL SCRIPT", "missing_a.sql", "missing_b.sql"});
    // Gives a wrongly queued transform the chance to run, without which the check below would
    // prove nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(transforms.isEmpty());
}

TEST_F(InteractiveRunTest, ASingleArgumentOpensTheProject)
{
    test::ScratchDir dir;
    const QString project = dir.write("p.kxp", "<?xml version=\"1.0\"?><KestrumProject>"
                                               "<AppSaveVersion Major=\"2\" Minor=\"2\" Format=\"4\"/>"
                                               "<LastCompatVersion Major=\"1\" Minor=\"1\"/>"
                                               "<DBRefs><Source RefText=\"/s.sql\"/><Target RefText=\"/t.sql\"/></DBRefs>"
                                               "</KestrumProject>");
    // In force only while start() runs, so whatever opening the project stores stays in the
    // scratch folders.
    settings_store::OverrideBaseFolders(dir.path("config"), dir.path("data"));
    start({project});
    settings_store::OverrideBaseFolders(QString(), QString());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(finished);
    EXPECT_EQ(window.SourceReference(), QStringLiteral("/s.sql"));
    EXPECT_EQ(window.TargetReference(), QStringLiteral("/t.sql"));
    // The title shows the file name without folder or extension: "p.kxp" gives "p".
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kestrum - p"));
}

} // namespace
} // namespace kestrum
