/*
 * Carries out a command line in a run that has a main window, and tells which comparison belongs
 * to it. Start shows the pauses and then acts on the mode, either ending the program through
 * m_finish or leaving the window ready for use. The constructor listens to the window's signals:
 * the start of a comparison sets m_fromCommandLine, and its finish reads that flag to record the
 * script files and queue the transform.
 */
#include "app/interactive_run.h"

#include "gui/main_window.h"
#include "workflow/batch_run.h"
#include "workflow/comparison_session.h"
#include "workflow/console.h"
#include "workflow/exception_guard.h"
#include "workflow/settings_store.h"
#include "workflow/user_interaction.h"

#include <QFileInfo>
#include <QTimer>

namespace kestrum {

// The run without a window calls this too, so it shows nothing itself and leaves the failure text
// to the caller.
QString PerformSettingsReset()
{
    // Windows that closed after the reset would otherwise write their positions back.
    settings_store::SuspendWindowPositionSaving();
    const QStringList failed = settings_store::ResetSettings();
    if (failed.isEmpty())
        return {};
    QStringList files;
    for (const QString &key : failed)
        files.append(settings_store::KeyFileName(key));
    return QStringLiteral("Unable to remove the settings file(s): %1").arg(files.join(QStringLiteral(", ")));
}

InteractiveRun::InteractiveRun(TfrmMain &window, UserInteraction &interaction, CommandLineOutcome outcome,
                               std::function<void(int)> finish)
    : m_window(window), m_interaction(interaction), m_outcome(std::move(outcome)), m_finish(std::move(finish))
{
    m_window.SetInteraction(&m_interaction);
    m_window.SetIncludeExtendedProperties(m_outcome.Settings.IncludeExtendedProperties);
    m_openProject = [this](const QString &fileName, QString &errorText) { return m_window.OpenProject(fileName, errorText); };
    // Whoever starts a comparison (Compare, the history, Switch, the command line), the run
    // counts it and keeps its script files for -delete when the command line asked for it.
    QObject::connect(&m_window, &TfrmMain::ComparisonStarted, &m_window, [this] {
        // This must come before the count goes up: startedByCommandLine can say yes only while the
        // count is still 0.
        m_fromCommandLine = startedByCommandLine();
        ++m_comparisonsRun;
    });
    QObject::connect(&m_window, &TfrmMain::ComparisonFinished, &m_window, [this](bool succeeded) {
        CommandLineSettings &s = m_outcome.Settings;
        ComparisonSession *session = m_window.Session();
        s.SourceScriptFile = session ? session->SourceScriptFile() : QString();
        s.TargetScriptFile = session ? session->TargetScriptFile() : QString();
        // The flag set at the start is used here, since asking startedByCommandLine again would
        // give false now that the comparison is counted.
        if (m_fromCommandLine)
            s.RecordCommandLineScripts(s.SourceScriptFile, s.TargetScriptFile);
        // The immediate comparison's -transform, after the window has shown the result.
        if (succeeded && m_fromCommandLine && m_outcome.Mode == CommandLineMode::ImmediateComparison &&
            !s.TransformPath.isEmpty() && m_transform) {
            // The zero delay makes the transform run from the event loop and not inside this
            // signal handler.
            QTimer::singleShot(0, &m_window, GuardedSlot([this] {
                                   m_transform(m_outcome.Settings.TransformPath, m_outcome.Settings.SuppressTransformWarnings);
                               }));
        }
    });
}

void InteractiveRun::Start()
{
    for (const StartupPause &pause : m_outcome.Pauses)
        m_interaction.ShowMessage(pause.Text, MessageKind::Information, MessageButtons::Ok, pause.Title);

    CommandLineSettings &s = m_outcome.Settings;
    switch (m_outcome.Mode) {
    case CommandLineMode::Help:
    case CommandLineMode::Error:
        showCommandLineError();
        return;
    case CommandLineMode::Reset: {
        const QString failure = PerformSettingsReset();
        if (!failure.isEmpty()) {
            PrintToStderr(failure);
            m_interaction.ShowMessage(failure, MessageKind::Error);
            m_finish(kExitFailure);
            return;
        }
        m_interaction.ShowMessage(SettingsResetText(), MessageKind::Information);
        m_finish(kExitSuccess);
        return;
    }
    case CommandLineMode::OpenProject: {
        QString errorText;
        if (!m_openProject(s.ProjectFile, errorText)) {
            // showCommandLineError takes its text from the outcome, so the opener's message has to
            // be stored there first.
            m_outcome.SetError(kProjectOpenFailed, errorText);
            showCommandLineError();
            return;
        }
        m_window.ShowReferencePage();
        return;
    }
    case CommandLineMode::Interactive:
        // startedByCommandLine later compares the window's references with these same settings to
        // recognise the user's first comparison.
        m_window.SetReferences(s.SourceReference, s.TargetReference);
        m_window.ShowReferencePage();
        return;
    case CommandLineMode::ImmediateComparison:
        m_window.SetReferences(s.SourceReference, s.TargetReference);
        // The source caption alone decides; a target caption without one leads to the reference
        // page.
        if (!s.SourceCaption.isEmpty())
            m_window.ShowCaptionPage(s.SourceCaption, s.TargetCaption);
        else
            m_window.ShowReferencePage();
        // After the current event, as the Compare button would start it.
        QTimer::singleShot(0, &m_window, GuardedSlot([this] { RunComparison(); }));
        return;
    case CommandLineMode::Batch:
        // The batch run never reaches the window; nothing to do here.
    case CommandLineMode::Ordinary:
        m_window.ShowReferencePage();
        return;
    }
}

// Ends the run for both help and errors. Help is shown as information and exits with kExitSuccess;
// an error is also printed to standard error and exits with kExitCommandLineError.
void InteractiveRun::showCommandLineError()
{
    const bool help = m_outcome.Mode == CommandLineMode::Help;
    m_window.hide();
    if (!help)
        PrintToStderr(m_outcome.ErrorText());
    m_interaction.ShowMessage(m_outcome.ErrorText(), help ? MessageKind::Information : MessageKind::Error);
    m_finish(help ? kExitSuccess : kExitCommandLineError);
}

bool InteractiveRun::startedByCommandLine() const
{
    // Only the first comparison can qualify. After -i with A and B, comparing A with C first
    // raises the count to 1, so a later comparison of A with B no longer counts as the command
    // line's.
    if (m_comparisonsRun != 0)
        return false;
    const CommandLineSettings &s = m_outcome.Settings;
    if (m_outcome.Mode == CommandLineMode::ImmediateComparison)
        return true;
    // -i sets the references up and leaves the start to the user: the first comparison of
    // exactly those references is the command line's.
    return m_outcome.Mode == CommandLineMode::Interactive && m_window.SourceReference() == s.SourceReference
           && m_window.TargetReference() == s.TargetReference;
}

void InteractiveRun::RunComparison()
{
    // The window's signals report this start like one made by the user, so the constructor's
    // handlers count it too.
    m_window.StartComparison();
}

} // namespace kestrum
