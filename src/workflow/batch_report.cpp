#include "workflow/batch_report.h"

#include "compare/result_tree.h"
#include "foundation/exceptions.h"
#include "foundation/safe_text_file.h"

namespace kestrum {

namespace {

const QString kFormat221 = QStringLiteral("2.2.1");

bool isEqualCode(const TCompareTreeNode &node)
{
    if (!node.Record())
        return false;
    const QString code = StatusCode(node.Record()->Status);
    return code == QLatin1String("= ") || code == QLatin1String("==");
}

// The groups that only appear in the report once they hold something.
bool isEmptyOptionalGroup(const TCompareResultTree &tree, const TCompareTreeNode &node)
{
    if (node.HasChildren())
        return false;
    return &node == tree.Group(TCompareNodeType::Schemas) || &node == tree.Group(TCompareNodeType::XmlSchemaCollections);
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
    if (node.Record())
        line += StatusCode(node.Record()->Status);
    else
        line += QLatin1String("  ");
    line += QLatin1String("  ");
    line += shownText(node);
}

// A text the 8-bit form cannot hold: a character above U+00FF, or one Windows-1252 lacks.
bool needsUnicode(const QString &shown)
{
    for (QChar c : shown) {
        if (c.unicode() > 0xFF)
            return true;
    }
    return !FitsAnsi(shown);
}

// What the report's head says and which form its file takes, gathered in one walk (a large
// tree has close to a million nodes).
struct ReportFacts
{
    // Every node, the root and the groups included.
    int Nodes = 0;
    // The nodes that are not equal. An equal object hides nothing different below it; a
    // group may hold differences whatever its own state.
    int Differences = 0;
    bool NeedsUnicode = false;
};

void gatherFacts(const TCompareTreeNode &node, int level, bool counted, const TCompareTreeNode *uncounted,
                 ReportFacts &facts)
{
    ++facts.Nodes;
    facts.NeedsUnicode = facts.NeedsUnicode || needsUnicode(shownText(node));
    counted = counted && &node != uncounted;
    const bool equal = isEqualCode(node);
    if (counted && !equal)
        ++facts.Differences;
    const bool childrenCounted = counted && (!equal || level == 1);
    for (int i = 0; i < node.ChildCount(); ++i)
        gatherFacts(*node.Child(i), level + 1, childrenCounted, uncounted, facts);
}

// The facts of the report in that format: the 2.2.1 layout counts one node fewer and no
// difference in the ROLES group; empty optional groups are not counted.
ReportFacts reportFacts(const TCompareResultTree &tree, bool format221)
{
    ReportFacts facts;
    gatherFacts(tree.Root(), 0, true, format221 ? tree.Group(TCompareNodeType::Roles) : nullptr, facts);
    if (format221)
        --facts.Nodes;
    for (TCompareNodeType type : {TCompareNodeType::Schemas, TCompareNodeType::XmlSchemaCollections}) {
        const TCompareTreeNode *group = tree.Group(type);
        if (group && !group->HasChildren())
            --facts.Nodes;
    }
    return facts;
}

void writeLines(const TCompareResultTree &tree, bool format221, const ReportFacts &facts, const QDateTime &now,
                const std::function<void(const QString &line)> &line)
{
    line(QStringLiteral("Comparison Report - ") + now.toString(QStringLiteral("yyyy/MM/dd hh:mm")));
    line(QString());
    line(QStringLiteral("Total Nodes = ") + QString::number(facts.Nodes));
    line(QStringLiteral("Differences =  ") + QString::number(facts.Differences));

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

} // namespace

void WriteBatchReportLines(const TCompareResultTree &tree, const QString &reportFormat, const QDateTime &now,
                           const std::function<void(const QString &line)> &line)
{
    const bool format221 = reportFormat == kFormat221;
    writeLines(tree, format221, reportFacts(tree, format221), now, line);
}

QStringList BatchReportLines(const TCompareResultTree &tree, const QString &reportFormat, const QDateTime &now)
{
    QStringList lines;
    WriteBatchReportLines(tree, reportFormat, now, [&lines](const QString &line) { lines << line; });
    return lines;
}

bool BatchReportNeedsUnicode(const TCompareResultTree &tree)
{
    return reportFacts(tree, false).NeedsUnicode;
}

void WriteBatchReport(TQFSafeTextFile &file, const TCompareResultTree &tree, const QString &reportFormat,
                      const QDateTime &now)
{
    const bool format221 = reportFormat == kFormat221;
    const ReportFacts facts = reportFacts(tree, format221);
    file.Open();
    file.SetUnicode(facts.NeedsUnicode);
    // Written line by line as the tree is walked: the report is never held whole in memory.
    writeLines(tree, format221, facts, now, [&file](const QString &line) { file.WriteLn(line); });
}

void WriteBatchReport(const QString &fileName, const TCompareResultTree &tree, const QString &reportFormat,
                      const QDateTime &now)
{
    TQFSafeTextFile file(fileName);
    WriteBatchReport(file, tree, reportFormat, now);
    file.Commit();
}

} // namespace kestrum
