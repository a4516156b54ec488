#include "gui/change_script_commands.h"

#include "compare/result_tree.h"
#include "gui/main_window.h"
#include "gui/script_preview.h"
#include "model/database_structure.h"
#include "model/sql_scripter.h"
#include "transform/change_script_run.h"
#include "workflow/comparison_session.h"

namespace kestrum {

namespace {

void previewChangeScript(TfrmMain &window, TCompareTreeNode &node)
{
    ComparisonSession *session = window.Session();
    if (!session || !session->HasResult())
        return;
    const TDBStructure *target = session->TargetStructure();
    TMSSQLVersion version(TMSSQLVersionCode::sv2005);
    if (target && target->Scripter && target->Scripter->Version().Known() &&
        target->Scripter->Version().CodeValue() >= quint8(TMSSQLVersionCode::sv65))
        version = target->Scripter->Version();
    const TSQLScripter scripter(version);

    TTransformContext context;
    context.Source = session->SourceStructure();
    context.Target = target;
    context.Scripter = &scripter;
    context.WorkingRoot = &session->ResultTree()->Root();
    const TChangeScriptResult result =
        GenerateChangeScript(&node, context, session->TargetScriptFile(), window.Options());

    auto *preview = new TfrmScriptPreview(&window);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowFlag(Qt::Window);
    preview->SetOptions(window.Options());
    preview->SetNodeCaption(node.Text);
    preview->SetConversionWarning(result.ConversionWarning);
    preview->SetScript(result.PreviewText());
    preview->show();
}

} // namespace

void InstallChangeScriptCommands(TfrmMain &window)
{
    window.SetNodeCommandHandler(NodeCommand::PreviewChangeFirst, previewChangeScript);
    window.SetNodeCommandHandler(NodeCommand::MakeTargetLikeSource, previewChangeScript);
}

} // namespace kestrum
