#include "workflow/batch_run.h"

#include "compare/result_tree.h"
#include "foundation/exceptions.h"
#include "foundation/safe_text_file.h"
#include "workflow/batch_errors_file.h"
#include "workflow/batch_report.h"
#include "workflow/batch_transform.h"
#include "workflow/comparison_session.h"
#include "workflow/console.h"
#include "workflow/run_settings.h"
#include "workflow/user_interaction.h"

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

    void EncodingNotice(ComparisonSide, const QString &text) override { m_file.AppendBlock({text}); }

    void ParseMessages(ComparisonSide, const QStringList &messages) override { m_file.AppendBlock(messages); }

    void SideFinished(ComparisonSide side, bool containsUnicode, bool containsDisabledConstraints) override
    {
        const QString name = side == ComparisonSide::Source ? QStringLiteral("Source") : QStringLiteral("Target");
        QStringList lines;
        if (containsUnicode)
            lines.append(QStringLiteral("WARNING: %1 database/script contains Unicode characters").arg(name));
        if (containsDisabledConstraints)
            lines.append(QStringLiteral("WARNING: %1 database/script contains disabled constraints").arg(name));
        if (!lines.isEmpty())
            m_file.AppendLines(lines);
    }

    void ComparisonErrors(const QStringList &lines) override
    {
        for (const QString &line : lines)
            m_file.AppendBlock({line});
    }

private:
    BatchErrorsFile &m_file;
};

// Records a failure on standard error and, when it can, in the errors file.
void reportFailure(BatchErrorsFile &errors, const QString &prefix, const QString &message)
{
    PrintToStderr(message);
    try {
        errors.AppendError(prefix, message);
    } catch (const EQFException &) {
        // Already on standard error.
    }
}

QString messageOf(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const EQFException *>(&e))
        return own->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

int RunBatch(CommandLineSettings &settings, ConsoleInteraction &interaction)
{
    BatchErrorsFile errors(settings.ErrorsFile);
    try {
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
    // A batch run compares with the built-in project options; extended properties of a
    // database are only scripted when asked for.
    request.Selection = settings.IncludeExtendedProperties ? TScriptGenObjects::All()
                                                           : TScriptGenObjects::AllButExtendedProps();
    // Without a change script to write, nothing reads the structures after the comparison.
    request.ReleaseComparedObjects = settings.TransformPath.isEmpty();

    bool failed = false;
    try {
        session.Run(request);
    } catch (const EQFComparisonFailed &e) {
        // Its lines are in the errors file already.
        PrintToStderr(e.message());
        failed = true;
    } catch (const std::exception &e) {
        reportFailure(errors, QStringLiteral("Error During Comparison: "), messageOf(e));
        failed = true;
    }
    settings.SourceScriptFile = session.SourceScriptFile();
    settings.TargetScriptFile = session.TargetScriptFile();

    // A path that names no node fails the run before anything is written (no report, no
    // script); files this run did not write are left alone.
    if (!failed && !settings.TransformPath.isEmpty() && !session.ResultTree()->NodeByPath(settings.TransformPath)) {
        reportFailure(errors, QStringLiteral("Error During Transform: "), UnknownNodePathMessage(settings.TransformPath));
        failed = true;
    }

    // Without a change script to write, nothing reads the structures any more: they are freed
    // while the report is written.
    if (!failed && settings.TransformPath.isEmpty())
        session.ReleaseStructures();

    // The report goes to a temporary file beside its place, which replaces the report only
    // once the whole run has succeeded: a failed run leaves no report of its own, and a file
    // it did not write (an earlier report, another run's report) as it was.
    TQFSafeTextFile report(settings.ReportFile);
    if (!failed) {
        try {
            WriteBatchReport(report, *session.ResultTree(), settings.ReportFormat);
        } catch (const std::exception &e) {
            reportFailure(errors, QStringLiteral("Error During Comparison: "),
                          QStringLiteral("Unable to write the report file \"%1\": %2").arg(settings.ReportFile, messageOf(e)));
            failed = true;
        }
    }

    std::unique_ptr<QSaveFile> changeScript;
    if (!failed && !settings.TransformPath.isEmpty()) {
        if (!RunBatchTransform(session, settings, errors, changeScript))
            failed = true;
    }
    // A change script that was written whole goes in place first (also one marked incomplete,
    // whose run fails): the report then only stands beside a script that is there.
    if (changeScript) {
        try {
            CommitChangeScriptFile(*changeScript);
        } catch (const EQFException &e) {
            reportFailure(errors, QStringLiteral("Error During Transform: "), e.message());
            failed = true;
        }
    }

    if (!failed) {
        try {
            report.Commit();
        } catch (const std::exception &e) {
            reportFailure(errors, QStringLiteral("Error During Comparison: "),
                          QStringLiteral("Unable to write the report file \"%1\": %2").arg(settings.ReportFile, messageOf(e)));
            failed = true;
        }
    } else {
        report.Cancel();
    }
    interaction.AttachErrorsFile(nullptr);

    // The errors file last, whatever happened: it says why a run failed.
    try {
        errors.Commit();
    } catch (const std::exception &e) {
        PrintToStderr(QStringLiteral("Unable to write the errors file \"%1\": %2").arg(settings.ErrorsFile, messageOf(e)));
        failed = true;
    }
    // -delete acts only after a run that succeeded: the scripts of a failed run are kept.
    if (!failed)
        settings.RecordCommandLineScripts(settings.SourceScriptFile, settings.TargetScriptFile);
    return failed ? kExitFailure : kExitSuccess;
}

} // namespace kestrum
