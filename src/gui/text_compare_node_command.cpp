#include "gui/text_compare_node_command.h"

#include "compare/compare_result.h"
#include "compare/result_tree.h"
#include "foundation/private_temp.h"
#include "gui/main_window.h"
#include "gui/text_compare_window.h"
#include "model/script_operation.h"

#include <QPointer>

namespace kestrum {

namespace {

QString sqlOf(const TScriptOperation &operation, bool withSupplement)
{
    QString text = operation.SQLText.Get();
    const QString supplement = operation.SupplementaryText.Get();
    if (withSupplement && !supplement.isEmpty()) {
        // The supplement starts on a line of its own; a text that already ends in CR LF gets no
        // second break.
        if (!text.endsWith(QLatin1String("\r\n")))
            text += QStringLiteral("\r\n");
        text += supplement;
    }
    return text;
}

QString captionOf(const TScriptOperation &operation, const QString &side)
{
    if (!operation.ObjectName())
        return side;
    const QString name = operation.ObjectName()->Owner.isEmpty()
        ? operation.ObjectName()->Name
        : operation.ObjectName()->Owner + QLatin1Char('.') + operation.ObjectName()->Name;
    return side + QStringLiteral(": ") + name;
}

} // namespace

void InstallTextCompareCommand(TfrmMain &window)
{
    auto comparison = std::make_shared<QPointer<TfrmTextCompare>>();
    window.SetNodeCommandHandler(NodeCommand::CompareSQLText, [comparison](TfrmMain &main, TCompareTreeNode &node) {
        const TScriptOperation *source = node.SourceOperation();
        const TScriptOperation *target = node.TargetOperation();
        if (!node.Record() || !source || !target)
            return;
        if (!*comparison)
            *comparison = new TfrmTextCompare(&main);
        TfrmTextCompare *form = *comparison;
        const TAppOptions &options = main.Options();
        form->ShowSqlTexts(sqlOf(*source, options.CompareIncludeSupplSQLText),
                           sqlOf(*target, options.CompareIncludeSupplSQLText),
                           captionOf(*source, QStringLiteral("Source")),
                           captionOf(*target, QStringLiteral("Target")),
                           options.CompareUtilIgnoreTrailingWhitespace,
                           TempBaseFolder(options.UseWindowsTempFolder, options.SpecifiedTempFolder));
        form->show();
        form->raise();
        form->activateWindow();
    });
}

} // namespace kestrum
