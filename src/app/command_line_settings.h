#pragma once

#include "workflow/run_settings.h"

#include <QDir>
#include <QString>
#include <vector>

namespace kestrum {

class TQFCommandLineParser;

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

} // namespace kestrum
