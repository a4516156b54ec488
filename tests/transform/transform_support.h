#pragma once

#include "compare/result_tree.h"
#include "compare/structure_compare.h"
#include "foundation/app_options.h"
#include "model/database_structure.h"
#include "model/sql_scripter.h"
#include "parser/structure_parse.h"
#include "test_support.h"
#include "transform/change_script.h"
#include "transform/read_back.h"

#include <QFile>
#include <algorithm>
#include <QStringList>
#include <memory>

namespace kestrum::test {

inline QString readFileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// A source and a target script read and compared, ready for change scripts.
class TransformFixture
{
public:
    TransformFixture(const QString &sourceFile, const QString &targetFile, const TSQLScripter &scripter)
        : m_scripter(scripter), m_targetFile(targetFile)
    {
        source.Scripter = &m_scripter;
        target.Scripter = &m_scripter;
        auto collect = [this](const std::vector<TQFParseMessage> &list, const QString &) {
            for (const auto &message : list)
                messages << message.Text;
        };
        ParseStructureFile(source, sourceFile, TDBSQLParserOptions{}, false, collect);
        ParseStructureFile(target, targetFile, TDBSQLParserOptions{}, false, collect);
        comparison = CompareStructures(source, target, TAppOptions{}, TCompareRequest{});
    }

    TTransformContext context() const
    {
        TTransformContext c;
        c.Source = &source;
        c.Target = &target;
        c.Scripter = &m_scripter;
        c.DatabaseLevel = &comparison.DatabaseLevel;
        c.Warning = [this](const QString &text) { const_cast<QStringList &>(warnings) << text; };
        return c;
    }

    // The change script of the node at path ("" for the root).
    QString script(const TCompareTreeNode *node) const
    {
        TQFSQLStatements statements;
        bool warning = false;
        GetChangeScriptForNode(node, context(), statements, warning);
        return statements.ScriptText();
    }
    QString fullScript() const { return script(&comparison.Tree->Root()); }

    TReadBackCheck readBack(const TCompareTreeNode *node, const QString &changeScript,
                            const TAppOptions &options = TAppOptions{}) const
    {
        TReadBackRequest request;
        request.Source = &source;
        request.TargetScriptFile = m_targetFile;
        request.ChangeScript = changeScript;
        CollectReadBackNodes(node, request);
        return CheckChangeScript(request, options);
    }

    // The read-back of the full script, checking every object of the comparison: those it
    // leaves alone must read back as they were, as well as those it changes.
    TReadBackCheck readBackEverything(const QString &changeScript) const { return readBackWithUnchanged(nullptr, changeScript); }

    // The read-back of the script of node (the root when absent), checking the objects it
    // changes and every object the comparison found equal.
    TReadBackCheck readBackWithUnchanged(const TCompareTreeNode *scriptNode, const QString &changeScript) const
    {
        TReadBackRequest request;
        request.Source = &source;
        request.TargetScriptFile = m_targetFile;
        request.ChangeScript = changeScript;
        CollectReadBackNodes(&comparison.Tree->Root(), request);
        request.ChangedNodes.clear();
        std::vector<const TCompareTreeNode *> changed;
        if (scriptNode)
            CollectChangedObjectNodes(scriptNode, changed);
        comparison.Tree->Walk([&](const TCompareTreeNode &node, int level) {
            if (level == 2 && node.Record() && node.Record()->NodeKind == TCompareNodeKind::Object &&
                (node.SourceOperation() || node.TargetOperation()) &&
                (!scriptNode || node.Record()->Status == TItemEqualStatus::Equal ||
                 std::find(changed.begin(), changed.end(), &node) != changed.end()))
                request.ChangedNodes.push_back(&node);
            return level < 2;
        });
        return CheckChangeScript(request, TAppOptions{});
    }

    const TCompareTreeNode *node(const QString &path) const { return comparison.Tree->NodeByPath(path); }

    TDBStructure source;
    TDBStructure target;
    TStructureComparison comparison;
    QStringList messages;
    QStringList warnings;

private:
    TSQLScripter m_scripter;
    QString m_targetFile;
};

} // namespace kestrum::test
