#include "workflow/batch_report.h"

#include "compare/result_tree.h"
#include "foundation/exceptions.h"
#include "foundation/text_file.h"

#include <QFile>

namespace kestrum {

namespace {

const QString kFormat221 = QStringLiteral("2.2.1");

bool isEqualCode(const TCompareTreeNode &node)
{
    if (!node.Data)
        return false;
    const QString code = StatusCode(node.Data->Status);
    return code == QLatin1String("= ") || code == QLatin1String("==");
}

// The groups that only appear in the report once they hold something.
bool isEmptyOptionalGroup(const TCompareResultTree &tree, const TCompareTreeNode &node)
{
    if (node.HasChildren())
        return false;
    return &node == tree.Group(TCompareNodeType::Schemas) || &node == tree.Group(TCompareNodeType::XmlSchemaCollections);
}

int differenceCount(const TCompareResultTree &tree, bool format221)
{
    const TCompareTreeNode *roles = tree.Group(TCompareNodeType::Roles);
    int count = 0;
    tree.Walk([&](const TCompareTreeNode &node, int level) {
        if (format221 && &node == roles)
            return false;
        if (!isEqualCode(node))
            ++count;
        // An equal object hides nothing different below it; a group may hold differences
        // whatever its own state.
        return !isEqualCode(node) || level == 1;
    });
    return count;
}

int totalNodeCount(const TCompareResultTree &tree, bool format221)
{
    int total = tree.NodeCount();
    if (format221)
        --total;
    for (TCompareNodeType type : {TCompareNodeType::Schemas, TCompareNodeType::XmlSchemaCollections}) {
        const TCompareTreeNode *group = tree.Group(type);
        if (group && !group->HasChildren())
            --total;
    }
    return total;
}

QString nodeLine(const TCompareTreeNode &node, int indent)
{
    const QString code = node.Data ? StatusCode(node.Data->Status) : QStringLiteral("  ");
    return QString(indent, QLatin1Char(' ')) + code + QStringLiteral("  ") + node.Text;
}

} // namespace

QStringList BatchReportLines(const TCompareResultTree &tree, const QString &reportFormat, const QDateTime &now)
{
    const bool format221 = reportFormat == kFormat221;
    QStringList lines;
    lines << QStringLiteral("Comparison Report - ") + now.toString(QStringLiteral("yyyy/MM/dd hh:mm"));
    lines << QString();
    lines << QStringLiteral("Total Nodes = ") + QString::number(totalNodeCount(tree, format221));
    lines << QStringLiteral("Differences =  ") + QString::number(differenceCount(tree, format221));

    const TCompareTreeNode *roles = tree.Group(TCompareNodeType::Roles);
    tree.Walk([&](const TCompareTreeNode &node, int level) {
        switch (level) {
        case 0:
            return true;
        case 1:
            if (isEmptyOptionalGroup(tree, node) || (format221 && &node == roles))
                return false;
            lines << QString() << node.Text << QString();
            return true;
        case 2:
            lines << nodeLine(node, 2);
            return true;
        case 3:
            lines << nodeLine(node, 4);
            return false;
        default:
            return false;
        }
    });
    return lines;
}

bool BatchReportNeedsUnicode(const TCompareResultTree &tree)
{
    bool wide = false;
    tree.Walk([&wide](const TCompareTreeNode &node, int) {
        for (QChar c : node.Text) {
            if (c.unicode() > 0xFF) {
                wide = true;
                break;
            }
        }
        return !wide;
    });
    return wide;
}

void WriteBatchReport(const QString &fileName, const TCompareResultTree &tree, const QString &reportFormat,
                      const QDateTime &now)
{
    const QStringList lines = BatchReportLines(tree, reportFormat, now);
    const QString scratch = fileName + QStringLiteral(".part");
    try {
        TQFTextFile file(scratch);
        file.OpenWrite();
        file.SetUnicode(BatchReportNeedsUnicode(tree));
        for (const QString &line : lines)
            file.WriteLn(line);
        file.Close();
    } catch (...) {
        QFile::remove(scratch);
        throw;
    }
    QFile::remove(fileName);
    if (!QFile::rename(scratch, fileName)) {
        QFile::remove(scratch);
        throw EInOutError(QStringLiteral("Unable to replace \"%1\"").arg(fileName));
    }
}

} // namespace kestrum
