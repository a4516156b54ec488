// Every script of the corpus of real scripts, read twice and compared with itself, gives a
// tree in which every object and every column, parameter, constraint and index is Equal. A
// difference here is a false one: the parser kept something that depends on more than the
// text (an order, a counter, an address), or the comparison finds a difference in objects
// that are the same. Only the statements the model does not follow may be listed, under
// UNKNOWN and UNSUPPORTED; they are printed so that what a script loses stays visible.
#include "compare/structure_compare.h"
#include "compare_support.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <iostream>

using namespace kestrum;
using namespace kestrum::test;

namespace {

QStringList corpusFiles()
{
    QStringList files;
    const QString root = QStringLiteral(KESTRUM_CORPUS);
    QDirIterator it(root, {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

void parseInto(TDBStructure &structure, const QString &file)
{
    TDBSQLParserOptions options;
    options.IgnoreDupExtPropsInScript = TAppOptions{}.IgnoreDupExtPropsInScript;
    ParseStructureFile(structure, file, options, TAppOptions{}.MiscExcludeSystemTables);
}

bool isStatementGroup(const TCompareTreeNode &node)
{
    return node.Record() && (node.Record()->NodeType == TCompareNodeType::UnknownGroup ||
                         node.Record()->NodeType == TCompareNodeType::UnsupportedGroup);
}

// The path of a node from its group down, for the failure message.
QString pathOf(const TCompareTreeNode &node)
{
    QString path = node.Text;
    for (const TCompareTreeNode *parent = node.Parent(); parent && parent->Parent(); parent = parent->Parent())
        path = parent->Text + u'\\' + path;
    return path;
}

// Every object node and sub-node outside the statement groups that is not Equal, with its
// status and description; the entries of the statement groups go to listed.
QStringList differences(const TCompareResultTree &tree, QStringList &listed, int &compared)
{
    QStringList found;
    compared = 0;
    tree.Walk([&](const TCompareTreeNode &node, int level) {
        if (isStatementGroup(node)) {
            for (int i = 0; i < node.ChildCount(); ++i)
                listed << node.Text + QStringLiteral(": ") + node.Child(i)->Text.section(u'\n', 0, 0).trimmed();
            return false;
        }
        if (level < 2)
            return true;
        if (!node.Record()) {
            found << pathOf(node) + QStringLiteral(" (no result record)");
            return true;
        }
        ++compared;
        if (node.Record()->Status != TItemEqualStatus::Equal)
            found << pathOf(node) + QStringLiteral(" status ") + QString::number(int(node.Record()->Status)) +
                         QStringLiteral(": ") + node.Description();
        return true;
    });
    return found;
}

} // namespace

TEST(CorpusSelfCompare, EveryScriptEqualsItself)
{
    const QStringList files = corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus at " KESTRUM_CORPUS;

    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const std::string name = QFileInfo(file).fileName().toStdString();

        TDBStructure source;
        TDBStructure target;
        parseInto(source, file);
        parseInto(target, file);
        QStringList messages;
        const TStructureComparison result =
            CompareStructures(source, target, TAppOptions{}, TCompareRequest{},
                              [&](const QStringList &lines) { messages << lines; });
        ASSERT_TRUE(result.Tree);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        QStringList listed;
        int compared = 0;
        const QStringList found = differences(*result.Tree, listed, compared);
        // Every script defines some object, and each of them is in the tree.
        EXPECT_GE(compared, source.OperationCount() > 0 ? 1 : 0);
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
        for (const QString &entry : listed)
            std::cout << "[ listed   ] " << name << ": " << entry.toStdString() << "\n";

        // The unattended run compares the same way and reports no error line.
        TDBStructure batchSource;
        TDBStructure batchTarget;
        parseInto(batchSource, file);
        parseInto(batchTarget, file);
        const TBatchComparison batch =
            CompareStructuresForBatch(batchSource, batchTarget, TAppOptions{}, TScriptGenObjects::All(), true);
        // As a batch run without a change script compares: every object freed once its node is in.
        for (const TDBStructure *structure : {&batchSource, &batchTarget}) {
            EXPECT_TRUE(structure->Tables.IsEmpty() && structure->StoredProcs.IsEmpty() && structure->Views.IsEmpty());
            for (int i = 0; i < structure->OperationCount(); ++i)
                EXPECT_FALSE(structure->OperationAt(i)->Object && structure->OperationAt(i)->IsCreate()) << i;
        }
        ASSERT_FALSE(batch.Failed) << batch.ErrorLines.join(u'\n').toStdString();
        ASSERT_TRUE(batch.Tree);
        EXPECT_TRUE(batch.ErrorLines.isEmpty()) << batch.ErrorLines.join(u'\n').toStdString();
        QStringList batchListed;
        int batchCompared = 0;
        const QStringList batchFound = differences(*batch.Tree, batchListed, batchCompared);
        EXPECT_EQ(batchCompared, compared);
        EXPECT_TRUE(batchFound.isEmpty()) << batchFound.join(u'\n').toStdString();
        EXPECT_EQ(batchListed, listed);
    }
}
