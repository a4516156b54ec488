#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <vector>

namespace kestrum {

class TQFCommandLineParser;

// Internal identities of the command-line messages; the user sees only the texts.
enum CommandLineErrorCode : int {
    kNoCommandLineError = 0,
    kHelpRequested = 2005,
    kUnrecognisedParameter = 2006,
    kBatchNeedsTwoReferences = 2008,
    kBatchOnlyOptions = 2009,
    kTransformNeedsOneValue = 2013,
    kTooManyReferences = 2018,
    kInteractiveNeedsReference = 2019,
    kConflictingSqlSyntax = 2027,
    kProjectOpenFailed = 2028,
    kGenerateNeedsTransform = 2031,
    kTooManyParameters = 2037,
    kOptionValueMissing = 2040,
};

// What the program was asked to do by its command line.
enum class CommandLineMode {
    Ordinary,             // no arguments, or nothing that asks for more
    OpenProject,          // a single argument: the project file in ProjectFile
    Interactive,          // -i: references filled in, the user starts the comparison
    ImmediateComparison,  // references (and captions) given without a mode switch
    Batch,                // -b: unattended comparison, then the program ends
    Help,                 // show the help text and end
    Reset,                // remove the stored settings and end
    Error,                // a command-line error is pending; show it and end
};

// Settings that the command line gives the whole run.
struct CommandLineSettings
{
    bool BatchMode = false;
    QString SourceReference;
    QString TargetReference;
    QString SourceCaption;
    QString TargetCaption;
    QString ReportFile;  // full path
    QString ErrorsFile;  // full path
    QString ReportFormat;
    QString ChangeScriptFile;
    QString GenerateSqlFile;  // full path
    QString TransformPath;
    bool ForceSql65 = false;
    bool ForceSql70 = false;
    bool IncludeExtendedProperties = true;
    bool AcceptWorkingDefaults = false;
    bool SuppressTransformWarnings = false;
    bool DeleteScriptsOnExit = false;
    bool UseTestUpdate = false;
    QString TestUpdateFolder;
    QString CommandLineError;
    int CommandLineErrorCode = kNoCommandLineError;
    // The script files parsed by the last comparison.
    QString SourceScriptFile;
    QString TargetScriptFile;
    // The single argument taken as a project file.
    QString ProjectFile;
    // The whole command line, for messages (passwords removed).
    QString CommandLineText;
    bool HasArguments = false;

    // Records the script files of the comparison the command line started, for -delete.
    // Only the first call counts: comparisons the user runs later in the window never put
    // their files at risk.
    void RecordCommandLineScripts(const QString &sourceScript, const QString &targetScript);
    const QStringList &ScriptsToDeleteOnExit() const { return m_scriptsToDelete; }
    bool CommandLineScriptsRecorded() const { return m_scriptsRecorded; }

private:
    bool m_scriptsRecorded = false;
    QStringList m_scriptsToDelete;
};

// A pause the command line asks for before the run goes on: a message the user confirms.
struct StartupPause
{
    QString Title;  // empty: the program's title
    QString Text;
};

struct CommandLineOutcome
{
    CommandLineMode Mode = CommandLineMode::Ordinary;
    CommandLineSettings Settings;
    std::vector<StartupPause> Pauses;

    bool HasError() const { return Settings.CommandLineErrorCode != kNoCommandLineError; }
    int ErrorCode() const { return Settings.CommandLineErrorCode; }
    const QString &ErrorText() const { return Settings.CommandLineError; }
    // Replaces the outcome by a pending error (the help text counts as one: it ends the run).
    void SetError(int code, const QString &text);
};

// The start-up pause texts and the message shown once -reset has removed the settings.
QString StartupPromptText();
QString SplashTitle();
QString SplashText();
QString SettingsResetText();

// Decides from the parsed command line what the run does. Nothing is shown and nothing is
// touched here: relative file names are made absolute against currentFolder, and the caller
// acts on the outcome (dialogs, settings reset, project loading, batch run).
CommandLineOutcome ProcessCommandLine(const TQFCommandLineParser &parser,
                                      const QString &currentFolder = QDir::currentPath());

// Deletes the files recorded for -delete (when it was given); files already gone are fine.
void DeleteCommandLineScripts(const CommandLineSettings &settings);

} // namespace kestrum
