#include "transform/read_back.h"

#include "compare/result_tree.h"
#include "compare/structure_compare.h"
#include "foundation/app_options.h"
#include "foundation/exceptions.h"
#include "foundation/private_temp.h"
#include "foundation/text_file.h"
#include "model/database_structure.h"
#include "parser/structure_parse.h"
#include "transform/change_script.h"
#include "transform/object_references.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace kestrum {

namespace {

QString nodeKey(const TCompareTreeNode *node)
{
    const TCompareTreeNode *group = node->Parent();
    const int type = group && group->Record() ? int(group->Record()->NodeType) : 0;
    return QString::number(type) + QLatin1Char('|') + node->Text.toCaseFolded();
}

QString describe(const TCompareTreeNode *node)
{
    const QString type = node->Record() ? NodeTypeText(node->Record()->NodeType) : QString();
    return type.isEmpty() ? node->Text : type + QLatin1Char(' ') + node->Text;
}

// What identifies an object across its CREATE and DROP statements.
QString operationKey(const TScriptOperation &operation)
{
    if (!operation.ObjectName())
        return QString();
    return QString::number(int(operation.ObjectType)) + QLatin1Char('|') +
           ObjectKey(operation.ObjectName()->Owner, operation.ObjectName()->Name);
}

bool isStatementGroup(const TCompareTreeNode *node)
{
    return node && node->Record() &&
           (node->Record()->NodeType == TCompareNodeType::UnsupportedGroup ||
            node->Record()->NodeType == TCompareNodeType::UnknownGroup);
}

// The whole target script as one text, and its number of lines; the reader takes ANSI, UTF-8
// and UTF-16 files.
QString readScript(const QString &fileName, int &lineCount)
{
    lineCount = 0;
    TQFTextFile file(fileName);
    file.OpenRead();
    QString text;
    QString line;
    while (!file.EndOfFile()) {
        file.ReadLine(line);
        text += line;
        text += QStringLiteral("\r\n");
        ++lineCount;
    }
    file.Close();
    return text;
}

} // namespace

QString ReadBackHeading()
{
    return QStringLiteral("Objects still differing after the change script was read back with the target script:");
}

QStringList TReadBackCheck::ReportLines() const
{
    QStringList lines;
    if (!Failure.isEmpty())
        lines << QStringLiteral("The change script could not be read back: ") + Failure;
    if (!StillDiffering.isEmpty()) {
        lines << ReadBackHeading();
        for (const QString &line : StillDiffering)
            lines << QStringLiteral("  ") + line;
    }
    if (!Refused.isEmpty()) {
        lines << QStringLiteral("Statements of the change script that the target would refuse:");
        for (const QString &line : Refused)
            lines << QStringLiteral("  ") + line;
    }
    if (!NotChecked.isEmpty() && !lines.isEmpty())
        lines << QStringLiteral("Not checked (unsupported or unknown statements): ") +
                     NotChecked.join(QStringLiteral("; "));
    return lines;
}

void CollectReadBackNodes(const TCompareTreeNode *node, TReadBackRequest &request)
{
    if (!node)
        return;
    CollectChangedObjectNodes(node, request.ChangedNodes);
    // What the comparison found equal must read back equal: a script that changes one object
    // may re-create others (the tables of a replaced type, the triggers of a rebuilt table).
    const TCompareTreeNode *root = node;
    while (root->Parent())
        root = root->Parent();
    for (int i = 0; i < root->ChildCount(); ++i) {
        const TCompareTreeNode *group = root->Child(i);
        if (isStatementGroup(group))
            continue;
        for (int j = 0; j < group->ChildCount(); ++j) {
            const TCompareTreeNode *child = group->Child(j);
            if (child->Record() && child->Record()->NodeKind == TCompareNodeKind::Object &&
                child->Record()->Status == TItemEqualStatus::Equal &&
                (child->SourceOperation() || child->TargetOperation()))
                request.ChangedNodes.push_back(child);
        }
    }
    auto addStatements = [&](const TCompareTreeNode *group) {
        for (int i = 0; i < group->ChildCount(); ++i)
            request.NotChecked << group->Child(i)->Text;
    };
    if (isStatementGroup(node)) {
        addStatements(node);
        return;
    }
    if (node->Record() && node->Record()->NodeKind == TCompareNodeKind::Root)
        for (int i = 0; i < node->ChildCount(); ++i)
            if (isStatementGroup(node->Child(i)))
                addStatements(node->Child(i));
}

TReadBackCheck CheckChangeScript(const TReadBackRequest &request, const TAppOptions &options)
{
    TReadBackCheck check;
    check.NotChecked = request.NotChecked;
    if (!request.Source) {
        check.Failure = QStringLiteral("no source structure");
        return check;
    }
    QString combined;
    int targetLines = 0;
    try {
        combined = readScript(request.TargetScriptFile, targetLines);
    } catch (const EQFException &error) {
        check.Failure = error.message();
        return check;
    }
    combined += QStringLiteral("GO\r\n");
    combined += request.ChangeScript;

    // The combined script goes into this run's private folder, removed again once it is read.
    QString fileName;
    try {
        QByteArray bytes("\xFF\xFE", 2);
        bytes.append(reinterpret_cast<const char *>(combined.utf16()), combined.size() * 2);
        fileName = WritePrivateTempFile(QStringLiteral("KSTM_readback_"), QStringLiteral(".sql"),
                                        TempBaseFolder(options.UseWindowsTempFolder, options.SpecifiedTempFolder), bytes);
    } catch (const EQFException &error) {
        check.Failure = error.message();
        return check;
    }
    const struct RemoveFile
    {
        const QString &name;
        ~RemoveFile() { QFile::remove(name); }
    } removeFile{fileName};

    TDBStructure readBack;
    readBack.Scripter = request.Source->Scripter;
    TDBStructure source(*request.Source);
    try {
        // The target script's own messages were shown when it was compared; an error in the
        // change script's part is a statement the target would refuse.
        const auto refused = [&](const std::vector<TQFParseMessage> &messages, const QString &) {
            static const QRegularExpression lineTail(QStringLiteral(" \\(line: \\d+\\)$"));
            for (const TQFParseMessage &message : messages) {
                const int line = message.Info.Line - targetLines - 1;
                // A property whose object cannot be found is said once the whole script is
                // read, not by a statement of the change script.
                if (message.IsError && line > 0 &&
                    !message.Text.contains(QStringLiteral("Unable to find target object for extended property")))
                    check.Refused << QStringLiteral("line %1: %2").arg(line).arg(QString(message.Text).remove(lineTail));
            }
        };
        ParseStructureFile(readBack, fileName, TDBSQLParserOptions{}, false, refused);
    } catch (const EQFException &error) {
        check.Failure = error.message();
        return check;
    }
    // The reader keeps an object created earlier in the script even when a later statement
    // drops it; an object whose last statement is a DROP is gone.
    QSet<QString> dropped;
    {
        QHash<QString, bool> lastIsDrop;
        for (const auto &operation : readBack.Operations())
            if (operation->IsDrop() || operation->IsCreate())
                lastIsDrop.insert(operationKey(*operation), operation->IsDrop());
        for (auto it = lastIsDrop.cbegin(); it != lastIsDrop.cend(); ++it)
            if (it.value())
                dropped.insert(it.key());
    }
    TCompareRequest compareRequest;
    compareRequest.Selection = request.Selection;
    compareRequest.IsBatch = true;
    TStructureComparison comparison;
    try {
        comparison = CompareStructures(source, readBack, options, compareRequest);
    } catch (const EQFException &error) {
        check.Failure = error.message();
        return check;
    }

    QHash<QString, const TCompareTreeNode *> after;
    comparison.Tree->Walk([&](const TCompareTreeNode &node, int level) {
        if (level == 2 && node.Record() && node.Record()->NodeKind == TCompareNodeKind::Object)
            after.insert(nodeKey(&node), &node);
        return level < 2;
    });
    for (const TCompareTreeNode *node : request.ChangedNodes) {
        const TCompareTreeNode *now = after.value(nodeKey(node), nullptr);
        // Equivalent objects differ in nothing a change script could change.
        if (!now || !now->Record() || now->Record()->Status == TItemEqualStatus::Equal ||
            now->Record()->Status == TItemEqualStatus::Equivalent)
            continue;
        if (now->Record()->Status == TItemEqualStatus::MissingFromSource && now->TargetOperation() &&
            dropped.contains(operationKey(*now->TargetOperation())))
            continue;
        check.StillDiffering << describe(node) + QStringLiteral(": ") + StatusText(now->Record()->Status);
    }
    return check;
}

} // namespace kestrum
