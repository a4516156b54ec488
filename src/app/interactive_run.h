#pragma once

#include "app/command_line_settings.h"

#include <functional>

namespace kestrum {

class TfrmMain;
class UserInteraction;

// Loads a project file into the main window; false with the message when it cannot.
using ProjectOpener = std::function<bool(const QString &fileName, QString &errorText)>;

// Removes the stored settings (-reset). Returns an empty text, or the message when a settings
// file could not be removed.
QString PerformSettingsReset();

// A run with the main window: acts on the command line once the window is shown, and runs
// the comparisons the command line or the Compare command ask for.
class InteractiveRun
{
public:
    // finish ends the program with the given exit status.
    InteractiveRun(TfrmMain &window, UserInteraction &interaction, CommandLineOutcome outcome,
                   std::function<void(int)> finish);

    void SetProjectOpener(ProjectOpener opener) { m_openProject = std::move(opener); }
    // Runs the command line's -transform (node path, -disablewarnings) once the immediate
    // comparison has succeeded.
    using CommandLineTransform = std::function<void(const QString &nodePath, bool suppressWarnings)>;
    void SetCommandLineTransform(CommandLineTransform transform) { m_transform = std::move(transform); }

    // What happens once the main window is shown: the start-up pauses, then the command line's
    // error, settings reset, project, references or immediate comparison.
    void Start();

    // The immediate comparison: starts the comparison of the window's references; it goes on
    // in the background.
    void RunComparison();

    const CommandLineOutcome &Outcome() const { return m_outcome; }
    CommandLineSettings &Settings() { return m_outcome.Settings; }
    int ComparisonsRun() const { return m_comparisonsRun; }

private:
    void showCommandLineError();
    bool startedByCommandLine() const;

    TfrmMain &m_window;
    UserInteraction &m_interaction;
    CommandLineOutcome m_outcome;
    std::function<void(int)> m_finish;
    ProjectOpener m_openProject;
    CommandLineTransform m_transform;
    int m_comparisonsRun = 0;
    bool m_fromCommandLine = false;
};

} // namespace kestrum
