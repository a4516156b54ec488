/*
 * Turns one node of a batch comparison into a change script and stages it in a temporary file that
 * the caller commits. RunBatchTransform finds the node, chooses the output file and script
 * version, generates from the session's structures and passes the staged file back through its out
 * parameter. Problems go through the errors file on the way. The return value and the staged file
 * are separate results: a run can fail and still hand back a script.
 */
#include "workflow/batch_transform.h"

#include "compare/result_tree.h"
#include "foundation/ansi_codepage.h"
#include "foundation/app_options.h"
#include "foundation/exceptions.h"
#include "foundation/safe_text_file.h"
#include "model/database_structure.h"
#include "model/sql_scripter.h"
#include "transform/change_script_run.h"
#include "transform/working_defaults.h"
#include "workflow/batch_errors_file.h"
#include "workflow/comparison_session.h"
#include "workflow/console.h"
#include "workflow/run_settings.h"


namespace kestrum {

namespace {

const QString kTransformPrefix = QStringLiteral("Error During Transform: ");

// Standard error comes first, so the message is out even when appending to the errors file throws.
// That exception ends here, which lets callers return false straight after.
void fail(BatchErrorsFile &errors, const QString &message)
{
    PrintToStderr(message);
    try {
        errors.AppendError(kTransformPrefix, message);
    } catch (const EQFException &) {
        // Already on standard error.
    }
}

// A forced version wins over whatever the target says, and ForceSql65 wins when both flags are
// set. Otherwise the target's own version is used if it is known and at least sv65; a target
// without a scripter or a known version gives sv2005.
TMSSQLVersion scriptVersion(const CommandLineSettings &settings, const ComparisonSession &session)
{
    if (settings.ForceSql65)
        return TMSSQLVersion(TMSSQLVersionCode::sv65);
    if (settings.ForceSql70)
        return TMSSQLVersion(TMSSQLVersionCode::sv70);
    const TDBStructure *target = session.TargetStructure();
    if (target && target->Scripter && target->Scripter->Version().Known() &&
        target->Scripter->Version().CodeValue() >= quint8(TMSSQLVersionCode::sv65))
        return target->Scripter->Version();
    return TMSSQLVersion(TMSSQLVersionCode::sv2005);
}

} // namespace

QString UnknownNodePathMessage(const QString &path)
{
    return QStringLiteral("Unable to find node from path %1").arg(path);
}

std::unique_ptr<QSaveFile> StageChangeScriptFile(const QString &fileName, const QString &text)
{
    QByteArray bytes;
    if (FitsAnsi(text)) {
        bytes = ansi::fromUnicode(text);
    } else {
        bytes = QByteArray("\xFF\xFE", 2);
        // size() counts UTF-16 code units, so twice that is the byte count: "AB" adds 4 bytes to
        // the 2 of the mark. A character outside the basic plane is two units and takes 4 bytes
        // itself.
        bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
    auto file = std::make_unique<QSaveFile>(fileName);
    // Never written straight into the file when its folder cannot take a temporary file.
    file->setDirectWriteFallback(false);
    if (!file->open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Unable to write the change script \"%1\": %2").arg(fileName, file->errorString()));
    // Flushing here brings a buffered write error to light while staging, before the caller
    // commits anything.
    if (file->write(bytes) != bytes.size() || !file->flush()) {
        // The reason is read before cancelling, so it describes the failed write.
        const QString reason = file->errorString();
        file->cancelWriting();
        throw EInOutError(QStringLiteral("Unable to write the change script \"%1\": %2").arg(fileName, reason));
    }
    return file;
}

void CommitChangeScriptFile(QSaveFile &file)
{
    if (!file.commit())
        throw EInOutError(
            QStringLiteral("Unable to write the change script \"%1\": %2").arg(file.fileName(), file.errorString()));
}

void WriteChangeScriptFile(const QString &fileName, const QString &text)
{
    // The temporary pointer lives until the end of the full expression, so the file object
    // outlasts its commit.
    CommitChangeScriptFile(*StageChangeScriptFile(fileName, text));
}

bool RunBatchTransform(ComparisonSession &session, const CommandLineSettings &settings, BatchErrorsFile &errors,
                       std::unique_ptr<QSaveFile> &script)
{
    // RunBatch commits whatever this pointer holds, even after a false return, so the early exits
    // must leave it empty.
    script.reset();
    const TCompareTreeNode *node = session.ResultTree() ? session.ResultTree()->NodeByPath(settings.TransformPath) : nullptr;
    if (!node) {
        fail(errors, UnknownNodePathMessage(settings.TransformPath));
        return false;
    }
    // -generatesql wins when both files are named.
    const QString outputFile = !settings.GenerateSqlFile.isEmpty() ? settings.GenerateSqlFile : settings.ChangeScriptFile;
    if (outputFile.isEmpty()) {
        fail(errors, QStringLiteral("A batch run writes its change script to a file: name it with -generatesql or "
                                    "-altersql."));
        return false;
    }

    const TSQLScripter scripter(scriptVersion(settings, session));
    TTransformContext context;
    context.Source = session.SourceStructure();
    context.Target = session.TargetStructure();
    context.Scripter = &scripter;
    context.WorkingRoot = &session.ResultTree()->Root();
    // No form in a batch run: -autodefaults takes the fixed values (a value that does not convert
    // ends the transform with its message); without it the transform ends, naming the columns.
    QStringList defaultsNotes;
    // The note callback and the lambda in the context hold references to these locals, which
    // therefore have to outlive GenerateChangeScript.
    TUnattendedWorkingDefaults defaults(settings.AcceptWorkingDefaults,
                                        [&defaultsNotes](const QString &text) { defaultsNotes << text; });
    context.WorkingDefaults = [&defaults](TWorkingDefaultsGrid &grid) { return defaults.SupplyWorkingDefaults(grid); };

    TChangeScriptResult result;
    try {
        result = GenerateChangeScript(node, context, session.TargetScriptFile(), TAppOptions{});
    } catch (const std::exception &e) {
        const auto *own = dynamic_cast<const EQFException *>(&e);
        fail(errors, own ? own->message() : QString::fromLocal8Bit(e.what()));
        return false;
    }
    if (!defaultsNotes.isEmpty())
        errors.AppendBlock(defaultsNotes);

    bool ok = true;
    if (result.ConversionWarning) {
        const QString warning = QStringLiteral("Transform process may fail - data type conversions may not be valid.");
        // A suppressed warning is recorded in the errors file only, and the run goes on.
        if (settings.SuppressTransformWarnings) {
            errors.AppendError(kTransformPrefix, warning);
        } else {
            // Nobody can be asked in a batch run: the warning stops it.
            fail(errors, warning);
            return false;
        }
    }
    if (!result.Warnings.isEmpty()) {
        QStringList lines;
        for (const QString &warning : result.Warnings)
            lines << QStringLiteral("WARNING: ") + warning;
        errors.AppendBlock(lines);
    }
    QString text = result.ScriptText;
    // An incomplete script gets each report line as an SQL comment on top. It is still staged
    // below, with only ok telling the caller that the run failed.
    if (result.ReadBackRan && !result.ReadBack.IsClean()) {
        const QStringList lines = result.ReadBack.ReportLines();
        errors.AppendBlock(lines);
        for (const QString &line : lines)
            PrintToStderr(line);
        QString header = QStringLiteral("-- INCOMPLETE CHANGE SCRIPT\r\n");
        for (const QString &line : lines)
            header += QStringLiteral("-- ") + line + QStringLiteral("\r\n");
        text = header + QStringLiteral("\r\n") + text;
        ok = false;
    }
    try {
        script = StageChangeScriptFile(outputFile, text);
    } catch (const EQFException &e) {
        fail(errors, e.message());
        return false;
    }
    return ok;
}

} // namespace kestrum
