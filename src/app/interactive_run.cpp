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

bool OpenProjectNotAvailable(const QString &fileName, QString &errorText)
{
    if (!QFileInfo(fileName).isFile()) {
        errorText = QStringLiteral("Unable to open file \"%1\" (file doesn't exist)").arg(fileName);
        return false;
    }
    errorText = QStringLiteral("Unable to open project file \"%1\": opening projects is not available in this "
                               "version of Kestrum.")
                    .arg(fileName);
    return false;
}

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
    QObject::connect(&m_window, &TfrmMain::CompareRequested, &m_window, GuardedSlot([this] { RunComparison(); }));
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
            m_outcome.SetError(kProjectOpenFailed, errorText);
            showCommandLineError();
            return;
        }
        m_window.ShowReferencePage();
        return;
    }
    case CommandLineMode::Interactive:
        m_window.SetReferences(s.SourceReference, s.TargetReference);
        m_window.ShowReferencePage();
        return;
    case CommandLineMode::ImmediateComparison:
        m_window.SetReferences(s.SourceReference, s.TargetReference);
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
    const bool fromCommandLine = startedByCommandLine();
    ++m_comparisonsRun;

    ComparisonRequest request;
    request.SourceReference = m_window.SourceReference();
    request.TargetReference = m_window.TargetReference();
    if (m_window.CaptionMode()) {
        request.SourceCaption = m_outcome.Settings.SourceCaption;
        request.TargetCaption = m_outcome.Settings.TargetCaption;
    }
    request.IncludeExtendedProperties = m_outcome.Settings.IncludeExtendedProperties;

    ComparisonSession session(m_interaction);
    QString failure;
    try {
        session.Run(request);
    } catch (...) {
        failure = CurrentExceptionMessage();
    }
    CommandLineSettings &s = m_outcome.Settings;
    s.SourceScriptFile = session.SourceScriptFile();
    s.TargetScriptFile = session.TargetScriptFile();
    if (fromCommandLine)
        s.RecordCommandLineScripts(s.SourceScriptFile, s.TargetScriptFile);
    if (!failure.isEmpty())
        m_interaction.ShowMessage(failure, MessageKind::Error);
}

} // namespace kestrum
