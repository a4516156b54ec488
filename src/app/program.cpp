#include "app/program.h"

#include "app/command_line_options.h"
#include "app/command_line_parser.h"
#include "app/command_line_settings.h"
#include "app/interactive_run.h"
#include "app/text_compare_command.h"
#include "gui/change_script_commands.h"
#include "gui/dialog_interaction.h"
#include "gui/main_window.h"
#include "gui/text_compare_node_command.h"
#include "workflow/app_options_store.h"
#include "workflow/batch_run.h"
#include "workflow/console.h"
#include "workflow/exception_guard.h"
#include "workflow/logging_setup.h"
#include "workflow/settings_store.h"
#include "workflow/user_interaction.h"

#include <QApplication>
#include <QTimer>
#include <optional>

namespace kestrum {

namespace {

// Qt sees only the program name: the command line is Kestrum's, and Qt's own switches
// (-platform, -style, ...) must not act behind the option checks.
int g_qtArgc = 1;

void nameApplication()
{
    QCoreApplication::setOrganizationName(QLatin1String(settings_store::kOrganisation));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrum"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.3"));
}

int runWithoutWindow(char **argv, CommandLineOutcome &outcome, const DisplayAvailability &display)
{
    GuardedApplication<QCoreApplication> app(g_qtArgc, argv);
    nameApplication();
    PrepareLoggingConfiguration(QCoreApplication::applicationDirPath());

    // Nobody is there to press OK: the pauses say what they are and the run goes on.
    for (const StartupPause &pause : outcome.Pauses)
        PrintToStderr(pause.Text);

    CommandLineSettings &s = outcome.Settings;
    switch (outcome.Mode) {
    case CommandLineMode::Help:
        PrintToStdout(outcome.ErrorText());
        return kExitSuccess;
    case CommandLineMode::Error:
        PrintToStderr(outcome.ErrorText());
        return kExitCommandLineError;
    case CommandLineMode::Reset: {
        const QString failure = PerformSettingsReset();
        if (!failure.isEmpty()) {
            PrintToStderr(failure);
            return kExitFailure;
        }
        PrintToStdout(SettingsResetText());
        return kExitSuccess;
    }
    case CommandLineMode::Batch: {
        int status = kExitFailure;
        SetExceptionHandler([](const QString &message) {
            PrintToStderr(message);
            QCoreApplication::exit(kExitFailure);
        });
        ConsoleInteraction console;
        QTimer::singleShot(0, &app, [&] {
            Guarded([&] { status = RunBatch(s, console); });
            QCoreApplication::exit(status);
        });
        const int loopStatus = app.exec();
        DeleteCommandLineScripts(s);
        return loopStatus != kExitSuccess ? loopStatus : status;
    }
    case CommandLineMode::Ordinary:
    case CommandLineMode::OpenProject:
    case CommandLineMode::Interactive:
    case CommandLineMode::ImmediateComparison:
        break;
    }
    PrintToStderr(QStringLiteral("Kestrum cannot open its window: %1.\n"
                                 "Start it from a desktop session, or use -batch for an unattended comparison "
                                 "(kestrum -help lists the options).")
                      .arg(display.Reason));
    return kExitFailure;
}

int runWithWindow(char **argv, CommandLineOutcome &outcome, const QStringList &arguments)
{
    GuardedApplication<QApplication> app(g_qtArgc, argv);
    nameApplication();
    PrepareLoggingConfiguration(QCoreApplication::applicationDirPath());

    // A first start of this version takes over the settings an earlier version left.
    QStringList upgradeMessages;
    if (outcome.Mode != CommandLineMode::Reset) {
        Guarded([&] { upgradeMessages = UpgradeSettings(CheckRunVersion()); });
    }
    const CommandLineMode mode = outcome.Mode;

    TfrmMain window;
    window.SetCommandLineArguments(arguments.mid(1));
    InstallTextCompareCommand(window);
    TChangeScriptCommands *changeCommands = InstallChangeScriptCommands(window);
    DialogInteraction dialogs(&window);
    SetExceptionHandler([&dialogs](const QString &message) { dialogs.ShowMessage(message, MessageKind::Error); });
    // The status asked for wins over the quit that closing the last message box may post.
    std::optional<int> finishStatus;
    InteractiveRun run(window, dialogs, std::move(outcome), [&finishStatus](int status) {
        finishStatus = status;
        QCoreApplication::exit(status);
    });

    run.SetCommandLineTransform([&window, changeCommands](const QString &path, bool suppressWarnings) {
        TransformNodeByPath(window, *changeCommands, path, suppressWarnings);
    });

    if (mode != CommandLineMode::Reset)
        window.Initialise();
    window.show();
    // Acted on once the window is on screen, as the first thing its event queue does.
    QTimer::singleShot(0, &window, GuardedSlot([&] {
                           if (!upgradeMessages.isEmpty())
                               dialogs.ShowMessage(upgradeMessages.join(QStringLiteral("\r\n\r\n")), MessageKind::Warning);
                           run.Start();
                           if (mode == CommandLineMode::Ordinary)
                               window.ReopenLastProject();
                       }));
    const int status = app.exec();
    SetExceptionHandler({});
    DeleteCommandLineScripts(run.Settings());
    return finishStatus.value_or(status);
}

} // namespace

int RunKestrum(int argc, char **argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // The side-by-side comparison of two text files has a command line of its own.
    if (IsTextCompareCommand(arguments))
        return RunTextCompareCommand(argv, arguments);

    TQFCommandLineParser parser(arguments);
    DeclareProgramOptions(parser);
    parser.Parse();
    CommandLineOutcome outcome = ProcessCommandLine(parser);

    // -batch never needs a display, not even for its error messages; -help always answers on
    // standard output, where a terminal user looks for it.
    const bool batchRequested = parser.IsFound(QStringLiteral("B")) && !parser.IsFound(QStringLiteral("I"));
    const DisplayAvailability display = CheckDisplay();
    if (batchRequested || outcome.Mode == CommandLineMode::Help || !display.Available)
        return runWithoutWindow(argv, outcome, display);
    return runWithWindow(argv, outcome, arguments);
}

} // namespace kestrum
