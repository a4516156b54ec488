#include "transform/change_script_run.h"

#include "foundation/app_options.h"
#include "foundation/exceptions.h"
#include "transform/change_script.h"

namespace kestrum {

QString TChangeScriptResult::PreviewText() const
{
    QString text;
    QStringList lines;
    if (ReadBackRan)
        lines = ReadBack.ReportLines();
    for (const QString &warning : Warnings)
        lines << QStringLiteral("WARNING: ") + warning;
    if (ConversionWarning)
        lines << QStringLiteral("WARNING: Transform script may fail because of field type conversion issues.  Review it "
                                "and make manual changes if necessary.");
    for (const QString &line : lines)
        text += QStringLiteral("-- ") + line + QStringLiteral("\r\n");
    if (!text.isEmpty())
        text += QStringLiteral("\r\n");
    return text + ScriptText;
}

TChangeScriptResult GenerateChangeScript(const TCompareTreeNode *node, const TTransformContext &context,
                                         const QString &targetScriptFile, const TAppOptions &options)
{
    TChangeScriptResult result;
    TTransformContext local = context;
    local.Warning = [&result, &context](const QString &text) {
        result.Warnings << text;
        if (context.Warning)
            context.Warning(text);
    };
    GetChangeScriptForNode(node, local, result.Statements, result.ConversionWarning);
    result.ScriptText = result.Statements.ScriptText();
    if (!targetScriptFile.isEmpty()) {
        TReadBackRequest request;
        request.Source = context.Source;
        request.TargetScriptFile = targetScriptFile;
        CollectReadBackNodes(node, request);
        result.ReadBackRan = true;
        // The script read back drops the keys the server named under the reader's stand-in
        // names: the lookup run through EXEC cannot be followed by reading. The working
        // defaults are already stored on their columns, so nothing is asked again; should
        // something be asked, the check says it could not run rather than showing a second form.
        TTransformContext readable = context;
        readable.Options.StandInNamesForLookupDrops = true;
        readable.Log = nullptr;
        readable.Warning = nullptr;
        readable.WorkingDefaults = [](TWorkingDefaultsGrid &) { return false; };
        try {
            TQFSQLStatements statements;
            bool conversionWarning = false;
            GetChangeScriptForNode(node, readable, statements, conversionWarning);
            request.ChangeScript = statements.ScriptText();
        } catch (const EQFException &error) {
            result.ReadBack.Failure = error.message();
            result.ReadBack.NotChecked = request.NotChecked;
            return result;
        }
        result.ReadBack = CheckChangeScript(request, options);
    }
    return result;
}

} // namespace kestrum
