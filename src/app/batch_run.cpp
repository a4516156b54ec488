/*
 * Runs one comparison without a user and turns its outcome into a process exit code. The errors
 * file is created first and then shared: the interaction object gets a pointer to it, and an
 * observer on the session writes headings, parser messages and warnings into it. The script paths
 * the session ends up with go back into the caller's settings, after a failed comparison as well.
 */
#include "app/batch_run.h"

#include "app/batch_errors_file.h"
#include "app/command_line_settings.h"
#include "app/comparison_session.h"
#include "app/console.h"
#include "app/user_interaction.h"
#include "foundation/exceptions.h"

namespace kestrum {

namespace {

// Writes what the comparison reports into the errors file, side by side.
class ErrorsFileObserver : public ComparisonObserver
{
public:
    explicit ErrorsFileObserver(BatchErrorsFile &file) : m_file(file) {}

    void SideStarted(ComparisonSide side) override
    {
        m_file.AppendBlock({side == ComparisonSide::Source ? QStringLiteral("Source Script")
                                                           : QStringLiteral("Target Script")});
    }

    // The side is not written with the messages; the heading from SideStarted is what tells a
    // reader which script they belong to.
    void ParseMessages(ComparisonSide, const QStringList &messages) override { m_file.AppendBlock(messages); }

    void SideFinished(ComparisonSide side, bool containsUnicode, bool containsDisabledConstraints) override
    {
        const QString name = side == ComparisonSide::Source ? QStringLiteral("Source") : QStringLiteral("Target");
        QStringList lines;
        if (containsUnicode)
            lines.append(QStringLiteral("WARNING: %1 database/script contains Unicode characters").arg(name));
        if (containsDisabledConstraints)
            lines.append(QStringLiteral("WARNING: %1 database/script contains disabled constraints").arg(name));
        // A side with neither flag set writes nothing; one with both gets two lines in a single
        // call.
        if (!lines.isEmpty())
            m_file.AppendLines(lines);
    }

private:
    BatchErrorsFile &m_file;
};

} // namespace

int RunBatch(CommandLineSettings &settings, ConsoleInteraction &interaction)
{
    BatchErrorsFile errors(settings.ErrorsFile);
    try {
        // Done before anything is attached or compared, so a failure here has nothing to undo and
        // can only be told on standard error.
        errors.Create();
    } catch (const EQFException &e) {
        PrintToStderr(QStringLiteral("Unable to create the errors file \"%1\": %2").arg(settings.ErrorsFile, e.message()));
        return kExitFailure;
    }
    interaction.AttachErrorsFile(&errors);

    ComparisonSession session(interaction);
    ErrorsFileObserver observer(errors);
    session.SetObserver(&observer);

    ComparisonRequest request;
    request.SourceReference = settings.SourceReference;
    request.TargetReference = settings.TargetReference;
    request.SourceCaption = settings.SourceCaption;
    request.TargetCaption = settings.TargetCaption;
    request.Batch = true;
    request.IncludeExtendedProperties = settings.IncludeExtendedProperties;

    bool failed = false;
    try {
        session.Run(request);
    } catch (const std::exception &e) {
        // EQFException carries its text as a QString; other exceptions offer only what(), which is
        // read as text in the local 8-bit encoding.
        const QString message =
            dynamic_cast<const EQFException *>(&e) ? static_cast<const EQFException &>(e).message()
                                                   : QString::fromLocal8Bit(e.what());
        PrintToStderr(message);
        // Appending can itself throw. Catching that here lets the steps after the comparison still
        // run and the exit code still report the first failure.
        try {
            errors.AppendError(QStringLiteral("Error During Comparison: "), message);
        } catch (const EQFException &) {
            // Already on standard error.
        }
        failed = true;
    }
    settings.SourceScriptFile = session.SourceScriptFile();
    settings.TargetScriptFile = session.TargetScriptFile();
    settings.RecordCommandLineScripts(settings.SourceScriptFile, settings.TargetScriptFile);
    // errors is a local of this function, so the interaction has to let go of its pointer before
    // the return.
    interaction.AttachErrorsFile(nullptr);

    // The report file and the transform of -transform follow the comparison once the result
    // tree exists.
    return failed ? kExitFailure : kExitSuccess;
}

} // namespace kestrum
