#include "workflow/batch_run.h"

#include "compare/result_tree.h"
#include "foundation/exceptions.h"
#include "workflow/batch_errors_file.h"
#include "workflow/batch_report.h"
#include "workflow/batch_transform.h"
#include "workflow/comparison_session.h"
#include "workflow/console.h"
#include "workflow/run_settings.h"
#include "workflow/user_interaction.h"

#include <QFile>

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
    settings.RecordCommandLineScripts(settings.SourceScriptFile, settings.TargetScriptFile);

    // A path that names no node ends the run before anything is written: no report, no script.
    if (!failed && !settings.TransformPath.isEmpty() && !session.ResultTree()->NodeByPath(settings.TransformPath)) {
        reportFailure(errors, QStringLiteral("Error During Transform: "), UnknownNodePathMessage(settings.TransformPath));
        QFile::remove(settings.ReportFile);
        if (!settings.GenerateSqlFile.isEmpty())
            QFile::remove(settings.GenerateSqlFile);
        interaction.AttachErrorsFile(nullptr);
        return kExitFailure;
    }

    if (!failed) {
        try {
            WriteBatchReport(settings.ReportFile, *session.ResultTree(), settings.ReportFormat);
        } catch (const std::exception &e) {
            reportFailure(errors, QStringLiteral("Error During Comparison: "),
                          QStringLiteral("Unable to write the report file \"%1\": %2").arg(settings.ReportFile, messageOf(e)));
            failed = true;
        }
    } else {
        // A report left from an earlier run would read as this run's result.
        QFile::remove(settings.ReportFile);
    }

    if (!failed && !settings.TransformPath.isEmpty()) {
        if (!RunBatchTransform(session, settings, errors))
            failed = true;
    }
    interaction.AttachErrorsFile(nullptr);
    return failed ? kExitFailure : kExitSuccess;
}

} // namespace kestrum
