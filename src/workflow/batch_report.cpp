#include "workflow/batch_report.h"

#include "compare/result_tree.h"
#include "foundation/exceptions.h"
#include "foundation/safe_text_file.h"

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

// A node's text as the report shows it: a name may hold line breaks and other control
// characters (legal inside brackets), which are written escaped so that no name can make a
// line of the report.
QString shownText(const TCompareTreeNode &node)
{
    return EscapeControlCharacters(node.Text);
}

// The line of an object or sub-node, written into line (a report has close to a million of
// them: one buffer serves them all).
void nodeLine(const TCompareTreeNode &node, int indent, QString &line)
{
    line.resize(0);
    line.resize(indent, QLatin1Char(' '));
    if (node.Data)
        line += StatusCode(node.Data->Status);
    else
        line += QLatin1String("  ");
    line += QLatin1String("  ");
    line += shownText(node);
}

} // namespace

void WriteBatchReportLines(const TCompareResultTree &tree, const QString &reportFormat, const QDateTime &now,
                           const std::function<void(const QString &line)> &line)
{
    const bool format221 = reportFormat == kFormat221;
    line(QStringLiteral("Comparison Report - ") + now.toString(QStringLiteral("yyyy/MM/dd hh:mm")));
    line(QString());
    line(QStringLiteral("Total Nodes = ") + QString::number(totalNodeCount(tree, format221)));
    line(QStringLiteral("Differences =  ") + QString::number(differenceCount(tree, format221)));

    const TCompareTreeNode *roles = tree.Group(TCompareNodeType::Roles);
    QString text;
    tree.Walk([&](const TCompareTreeNode &node, int level) {
        switch (level) {
        case 0:
            return true;
        case 1:
            if (isEmptyOptionalGroup(tree, node) || (format221 && &node == roles))
                return false;
            line(QString());
            line(shownText(node));
            line(QString());
            return true;
        case 2:
            nodeLine(node, 2, text);
            line(text);
            return true;
        case 3:
            nodeLine(node, 4, text);
            line(text);
            return false;
        default:
            return false;
        }
    });
}

QStringList BatchReportLines(const TCompareResultTree &tree, const QString &reportFormat, const QDateTime &now)
{
    QStringList lines;
    WriteBatchReportLines(tree, reportFormat, now, [&lines](const QString &line) { lines << line; });
    return lines;
}

bool BatchReportNeedsUnicode(const TCompareResultTree &tree)
{
    bool wide = false;
    tree.Walk([&wide](const TCompareTreeNode &node, int) {
        const QString shown = shownText(node);
        for (QChar c : shown) {
            if (c.unicode() > 0xFF) {
                wide = true;
                break;
            }
        }
        // Below U+0100 as well, Windows-1252 lacks some characters.
        wide = wide || !FitsAnsi(shown);
        return !wide;
    });
    return wide;
}

void WriteBatchReport(TQFSafeTextFile &file, const TCompareResultTree &tree, const QString &reportFormat,
                      const QDateTime &now)
{
    file.Open();
    file.SetUnicode(BatchReportNeedsUnicode(tree));
    // Written line by line as the tree is walked: the report is never held whole in memory.
    WriteBatchReportLines(tree, reportFormat, now, [&file](const QString &line) { file.WriteLn(line); });
}

void WriteBatchReport(const QString &fileName, const TCompareResultTree &tree, const QString &reportFormat,
                      const QDateTime &now)
{
    TQFSafeTextFile file(fileName);
    WriteBatchReport(file, tree, reportFormat, now);
    file.Commit();
}

} // namespace kestrum
