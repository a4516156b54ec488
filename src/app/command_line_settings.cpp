/*
 * Turns a parsed command line into an outcome: the settings, the mode to start in and the pauses
 * to show first. ProcessCommandLine stores defaults and simple flags, then runs its checks in a
 * fixed order in which the earlier ones decide what the user is told. What is left goes to one of
 * two helpers, depending on whether -b or -i was found. Errors are recorded in the outcome through
 * SetError, not thrown.
 */
#include "app/command_line_settings.h"

#include "app/command_line_checks.h"
#include "app/command_line_options.h"
#include "app/command_line_parser.h"
#include "workflow/reference_text.h"

namespace kestrum {

// A later call replaces the code and text of an earlier one, so callers that want the first
// message kept must test HasError before they go on. Help travels the same way as an error and
// differs only in the mode it sets.
void CommandLineOutcome::SetError(int code, const QString &text)
{
    Settings.CommandLineErrorCode = code;
    Settings.CommandLineError = text;
    Mode = code == kHelpRequested ? CommandLineMode::Help : CommandLineMode::Error;
}

QString StartupPromptText()
{
    return QStringLiteral("Startup delay requested - Press OK to continue");
}

QString SplashTitle()
{
    return QStringLiteral("Wait");
}

QString SplashText()
{
    return QStringLiteral("Click OK to continue");
}

QString SettingsResetText()
{
    return QStringLiteral(
        "Kestrum registry entries have been removed, please re-run Kestrum to re-create default entries");
}

namespace {

QString fullPath(const QString &currentFolder, const QString &name)
{
    // An absolute name keeps its own folder; a relative one starts at currentFolder. With
    // /work/run as the folder, ../out.txt becomes /work/out.txt. cleanPath works on the text alone
    // and does not follow links.
    return QDir::cleanPath(QDir(currentFolder).absoluteFilePath(name));
}

QString withCommandLine(const char *format, const QString &commandLine)
{
    // The format holds only %1 and is filled once, so percent signs in the user's command line
    // come out unchanged.
    return QString::fromLatin1(format).arg(commandLine);
}

// Checks the batch and interactive switches; the caller has found -b or -i.
void processModeSwitch(const TQFCommandLineParser &parser, const QString &currentFolder,
                       CommandLineOutcome &outcome)
{
    CommandLineSettings &s = outcome.Settings;
    // Decides alone between the two modes: when -b and -i are both given, the run is interactive.
    const bool interactive = parser.IsFound(QStringLiteral("I"));
    const QStringList &parameters = parser.Parameters();
    const qsizetype count = parameters.size();

    // A batch line without parameters takes neither branch here; the test for two references
    // further down reports it. An interactive line with one reference goes on with an empty
    // target.
    if (count >= 1) {
        s.SourceReference = NormaliseReferenceText(parameters.at(0), currentFolder);
        s.TargetReference.clear();
    } else if (interactive) {
        outcome.SetError(kInteractiveNeedsReference,
                         QStringLiteral("Invalid command-line parameters.  Interactive option should have at "
                                        "least 1 script / database reference."));
        return;
    }
    if (count >= 2)
        s.TargetReference = NormaliseReferenceText(parameters.at(1), currentFolder);
    if (count > 2) {
        outcome.SetError(kTooManyReferences,
                         QStringLiteral("Invalid command-line parameters.  Interactive or batch options should "
                                        "have no more than 2 script / database references."));
        return;
    }

    // Leaves before the output options are read, so an interactive run keeps the default report
    // and errors paths and ignores -o and -e.
    if (interactive) {
        s.BatchMode = false;
        outcome.Mode = CommandLineMode::Interactive;
        return;
    }

    if (count < 2 || count > 4) {
        outcome.SetError(kBatchNeedsTwoReferences,
                         withCommandLine("Invalid command-line parameters.  Batch mode requires two parameters, "
                                         "and options can be specified.  Use -help parameter to find out more.  "
                                         "\r\n\r\nFull command line was: %1",
                                         s.CommandLineText));
        return;
    }
    const TQFCommandLineOption *output = parser.Found(QStringLiteral("O"));
    s.ReportFile = fullPath(currentFolder, output ? output->Value() : QStringLiteral("output.txt"));
    const TQFCommandLineOption *format = parser.Found(QStringLiteral("F"));
    s.ReportFormat = format ? format->Value() : QString();
    const TQFCommandLineOption *errors = parser.Found(QStringLiteral("E"));
    s.ErrorsFile = fullPath(currentFolder, errors ? errors->Value() : QStringLiteral("errors.txt"));
    const TQFCommandLineOption *alterSql = parser.Found(QStringLiteral("A"));
    s.ChangeScriptFile = alterSql ? alterSql->Value() : QString();
    if (const TQFCommandLineOption *generate = parser.Found(QStringLiteral("G"))) {
        // -g is accepted only together with -t, whose value ProcessCommandLine has already stored
        // as the transform path. The error return also leaves BatchMode unset by this function.
        if (parser.IsFound(QStringLiteral("T"))) {
            s.GenerateSqlFile = fullPath(currentFolder, generate->Value());
        } else {
            s.GenerateSqlFile.clear();
            outcome.SetError(kGenerateNeedsTransform,
                             QStringLiteral("Invalid command-line parameters.  -generatesql option requires the "
                                            "-transform option to be specified."));
            return;
        }
    }
    if (count >= 3)
        s.SourceCaption = parameters.at(2);
    if (count >= 4)
        s.TargetCaption = parameters.at(3);
    // Set last, so none of the error returns above turns batch mode on. ProcessCommandLine reads
    // it afterwards to decide about extended properties.
    s.BatchMode = true;
    outcome.Mode = CommandLineMode::Batch;
}

void processWithoutModeSwitch(const TQFCommandLineParser &parser, CommandLineOutcome &outcome)
{
    CommandLineSettings &s = outcome.Settings;
    const QStringList &parameters = parser.Parameters();
    if (parser.IsFound(QStringLiteral("E")) || parser.IsFound(QStringLiteral("O"))) {
        outcome.SetError(kBatchOnlyOptions,
                         QStringLiteral("Invalid command-line parameters.  These options only apply to batch mode "
                                        "operation.  Use -help parameter to find out more."));
        return;
    }
    // "a.sql b.sql Old New" fills both captions; "a.sql b.sql Old" fills only the source's.
    if (parameters.size() >= 2 && parameters.size() <= 4) {
        // Taken as typed: the reference boxes show what the user wrote.
        s.SourceReference = parameters.at(0);
        s.TargetReference = parameters.at(1);
        if (parameters.size() >= 3)
            s.SourceCaption = parameters.at(2);
        if (parameters.size() >= 4)
            s.TargetCaption = parameters.at(3);
        outcome.Mode = CommandLineMode::ImmediateComparison;
    } else if (parameters.size() > 4) {
        outcome.SetError(kTooManyParameters,
                         withCommandLine("Unrecognised command-line syntax (too many parameters): try -help"
                                         "\r\n\r\nFull command line was: %1",
                                         s.CommandLineText));
    }
    // A single reference together with an option asks for nothing.
}

} // namespace

// The parser must have its options declared and Parse behind it; this function only reads the
// results. Each way out goes through finish, so that the extended-properties setting is worked out
// whatever the outcome.
CommandLineOutcome ProcessCommandLine(const TQFCommandLineParser &parser, const QString &currentFolder)
{
    CommandLineOutcome outcome;
    CommandLineSettings &s = outcome.Settings;
    // Stored before any check because several messages quote it. It is the text with passwords
    // masked, so those messages do not show them.
    s.CommandLineText = parser.CommandLineText();
    s.HasArguments = parser.ArgumentCount() > 0;
    // Defaults for every mode; a batch run replaces them when -o or -e is given.
    s.ReportFile = fullPath(currentFolder, QStringLiteral("output.txt"));
    s.ErrorsFile = fullPath(currentFolder, QStringLiteral("errors.txt"));

    s.DeleteScriptsOnExit = parser.IsFound(QStringLiteral("D"));
    if (const TQFCommandLineOption *testUpdate = parser.Found(QStringLiteral("TESTUPDATE"))) {
        s.UseTestUpdate = true;
        s.TestUpdateFolder = testUpdate->Value();
    }
    s.AcceptWorkingDefaults = parser.IsFound(QStringLiteral("!"));
    s.SuppressTransformWarnings = parser.IsFound(QStringLiteral("&"));
    // Recorded before the checks, so this pause is in the outcome even when a later check fails.
    // The splash pause is added further down, after the option checks, and so comes second.
    if (parser.IsFound(QStringLiteral("_")))
        outcome.Pauses.push_back({QString(), StartupPromptText()});

    const auto finish = [&]() -> CommandLineOutcome {
        // Has to be evaluated on the way out, once BatchMode is final. A batch run includes
        // extended properties only with -x; a run in another mode includes them with or without
        // it.
        s.IncludeExtendedProperties = !s.BatchMode || parser.IsFound(QStringLiteral("X"));
        return outcome;
    };

    if (!s.HasArguments)
        return finish();

    // Comes first because an unknown switch spoils the reading of what follows: in "-outptu a.txt"
    // the parser does not know that a value was meant and takes a.txt for a reference.
    if (parser.UnrecognisedCount() >= 1) {
        outcome.SetError(kUnrecognisedParameter,
                         withCommandLine("Unrecognised command-line parameter: try -help\r\n\r\nFull command line "
                                         "was: %1",
                                         s.CommandLineText));
        return finish();
    }

    // An option that takes a value but ends the command line would otherwise run with an empty
    // or default value (an empty -generatesql even names the current folder). The transform
    // path keeps its own message below.
    const TQFCommandLineOption *missing = parser.MissingValueOption();
    // Name() is the form the user typed, in lower case, so a trailing -OUTPUT is reported as
    // -output and a trailing -O as -o.
    if (missing && missing->Key() != QLatin1String("T")) {
        outcome.SetError(kOptionValueMissing,
                         QStringLiteral("Invalid command-line parameters.  The -%1 option requires a value.  Use "
                                        "-help parameter to find out more.")
                             .arg(missing->Name().toLower()));
        return finish();
    }
    // Must follow the missing-value check: a trailing -f has an empty value and would be reported
    // here as an unknown format instead.
    CheckOptionValues(parser, outcome);
    if (outcome.HasError())
        return finish();

    // One argument that is no switch is a project file. The test on Parameters() matters for a
    // single empty argument, which is counted by ArgumentCount() but dropped by Parse.
    if (parser.ArgumentCount() == 1 && parser.FoundCount() == 0 && parser.Parameters().size() == 1) {
        s.ProjectFile = parser.Parameters().first();
        outcome.Mode = CommandLineMode::OpenProject;
        return finish();
    }

    if (parser.IsFound(QStringLiteral("S")))
        outcome.Pauses.push_back({SplashTitle(), SplashText()});

    // Reset is looked at before help and any reference, so "-reset -help" resets.
    if (parser.IsFound(QStringLiteral("R"))) {
        outcome.Mode = CommandLineMode::Reset;
        return finish();
    }
    // Help wins over the transform, syntax and reference checks below, so it is shown even beside
    // an incomplete set of references. An unknown switch or a missing value has already ended the
    // run above.
    if (parser.IsFound(QStringLiteral("H"))) {
        outcome.SetError(kHelpRequested, CommandLineHelpText());
        return finish();
    }

    if (const TQFCommandLineOption *transform = parser.Found(QStringLiteral("T"))) {
        // Counting values is not enough: "-t a -t" collects one value, yet its last switch has
        // none. "-t a -t b" fails on the count, since both values go to the same option.
        const bool dangling = missing && missing->Key() == QLatin1String("T");
        if (transform->Values().size() == 1 && !dangling) {
            s.TransformPath = transform->Value();
        } else {
            outcome.SetError(kTransformNeedsOneValue,
                             QStringLiteral("Invalid command-line parameters.  Transform option should have a "
                                            "single parameter.  For example, -t \"\\FULL SCRIPT\"."));
        }
    }
    // The syntax check runs even after a failed transform check; its message then wins.
    s.ForceSql70 = parser.IsFound(QStringLiteral("7"));
    if (parser.IsFound(QStringLiteral("6"))) {
        if (s.ForceSql70) {
            outcome.SetError(kConflictingSqlSyntax,
                             QStringLiteral("Invalid command-line parameters.  Either -SQL65 or -SQL70 can be used, "
                                            "not both."));
            s.ForceSql65 = false;
        } else {
            s.ForceSql65 = true;
        }
    }
    // Stops here for a transform or syntax error, because the helpers below could set a mode over
    // the one SetError chose.
    if (outcome.HasError())
        return finish();

    if (parser.IsFound(QStringLiteral("B")) || parser.IsFound(QStringLiteral("I"))) {
        processModeSwitch(parser, currentFolder, outcome);
        // Has to follow processModeSwitch, which sets the mode and resolves the paths this check
        // compares. After an error or for an interactive run it returns at once.
        CheckBatchFiles(outcome);
    } else
        processWithoutModeSwitch(parser, outcome);
    return finish();
}

} // namespace kestrum
