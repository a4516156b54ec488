#include "transform/change_script_run.h"

#include "foundation/app_options.h"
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
        request.ChangeScript = result.ScriptText;
        CollectReadBackNodes(node, request);
        result.ReadBack = CheckChangeScript(request, options);
        result.ReadBackRan = true;
    }
    return result;
}

} // namespace kestrum
