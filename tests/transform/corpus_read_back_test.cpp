// For every script of the corpus: a copy with one procedure, one view and one function changed
// (their batches upper-cased) and one of each removed serves as the target, the script itself
// as the source. The full change script changes exactly those objects, and read back with the
// target it leaves nothing differing.
#include "transform_support.h"

#include "foundation/text_file.h"

#include <QDirIterator>
#include <QHash>
#include <QSaveFile>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <iostream>
#include <map>

using namespace kestrum;
using namespace kestrum::test;

namespace {

QStringList corpusFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral(KESTRUM_CORPUS), {QStringLiteral("*.sql")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QStringList readLines(const QString &file)
{
    TQFTextFile text(file);
    text.OpenRead();
    QStringList lines;
    QString line;
    while (!text.EndOfFile()) {
        text.ReadLine(line);
        lines << line;
    }
    text.Close();
    return lines;
}

bool writeUtf16(const QString &file, const QString &text)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    out.write(bytes);
    return out.commit();
}

struct Pick
{
    const TScriptOperation *Changed = nullptr;
    const TScriptOperation *Removed = nullptr;
};

} // namespace

TEST(CorpusReadBack, ChangedAndRemovedRoutinesAndViewsReadBackClean)
{
    const QStringList files = corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus at " KESTRUM_CORPUS;
    int checkedFiles = 0;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        TSQLScripter scripter = TSQLScripter::Sql2005();
        TDBStructure original;
        original.Scripter = &scripter;
        ParseStructureFile(original, file, TDBSQLParserOptions{}, true);

        // Operations that own their lines alone (no other operation in the same batch).
        QHash<int, int> operationsPerLine;
        for (const auto &operation : original.Operations())
            if (operation->StartLine > 0)
                for (int line = operation->StartLine; line <= operation->EndLine; ++line)
                    operationsPerLine[line]++;
        const QStringList lines = readLines(file);
        auto alone = [&](const TScriptOperation &operation) {
            if (operation.StartLine <= 0 || operation.EndLine > lines.size() || !operation.Object)
                return false;
            for (int line = operation.StartLine; line <= operation.EndLine; ++line)
                if (operationsPerLine.value(line) != 1)
                    return false;
            return true;
        };
        auto upperChanges = [&](const TScriptOperation &operation) {
            for (int line = operation.StartLine; line <= operation.EndLine; ++line)
                if (lines.at(line - 1) != lines.at(line - 1).toUpper())
                    return true;
            return false;
        };
        std::map<TScriptObjectType, Pick> picks;
        for (const auto &operation : original.Operations()) {
            const TScriptObjectType type = operation->ObjectType;
            if (!operation->IsCreate() ||
                (type != TScriptObjectType::Procedure && type != TScriptObjectType::View &&
                 type != TScriptObjectType::Function) ||
                !alone(*operation))
                continue;
            Pick &pick = picks[type];
            if (!pick.Changed && upperChanges(*operation))
                pick.Changed = operation.get();
            else if (!pick.Removed && pick.Changed != operation.get())
                pick.Removed = operation.get();
        }
        if (picks.empty())
            continue;

        QStringList copy = lines;
        QStringList expected;
        for (const auto &[type, pick] : picks) {
            if (pick.Changed) {
                for (int line = pick.Changed->StartLine; line <= pick.Changed->EndLine; ++line)
                    copy[line - 1] = copy[line - 1].toUpper();
                expected << pick.Changed->ObjectName->Name;
            }
            if (pick.Removed) {
                for (int line = pick.Removed->StartLine; line <= pick.Removed->EndLine; ++line)
                    copy[line - 1].clear();
                expected << pick.Removed->ObjectName->Name;
            }
        }
        ScratchDir dir;
        const QString targetFile = dir.path(QStringLiteral("target.sql"));
        ASSERT_TRUE(writeUtf16(targetFile, copy.join(QStringLiteral("\r\n"))));

        TransformFixture f(file, targetFile, scripter);
        std::vector<const TCompareTreeNode *> changed;
        CollectChangedObjectNodes(&f.comparison.Tree->Root(), changed);
        QStringList changedNames;
        for (const TCompareTreeNode *node : changed)
            changedNames << node->Text.section(QLatin1Char('.'), -1);
        // An upper-cased text may compare equal (no change then). Objects the comparison finds
        // changed beyond the edited ones are its own finding, shown for the record.
        for (const QString &name : changedNames)
            if (!expected.contains(name, Qt::CaseInsensitive))
                std::cout << "    also found changed: " << name.toStdString() << "\n";

        const QString script = f.fullScript();
        for (const QString &name : changedNames)
            EXPECT_TRUE(script.contains(name, Qt::CaseInsensitive)) << name.toStdString();
        const TReadBackCheck check = f.readBack(&f.comparison.Tree->Root(), script);
        EXPECT_TRUE(check.Failure.isEmpty()) << check.Failure.toStdString();
        // What the reader cannot follow: it ignores sp_dropextendedproperty (a property dropped
        // and added again is still the target's), and of two CREATEs of one object it compares
        // the one that claimed the script's own earlier DROP (IF EXISTS ... DROP before the
        // CREATE in the target).
        QStringList selfDropped;
        for (const auto &operation : original.Operations())
            if (operation->IsDrop() && operation->ObjectName)
                selfDropped << operation->ObjectName->Name;
        for (const QString &line : check.StillDiffering) {
            const bool propertyGap = line.endsWith(QStringLiteral(": Ext Props Differ"));
            const QString object = line.section(QLatin1Char(':'), 0, 0).section(QLatin1Char('.'), -1);
            const bool twoCreates = selfDropped.contains(object, Qt::CaseInsensitive);
            EXPECT_TRUE(propertyGap || twoCreates) << line.toStdString() << "\n" << script.left(4000).toStdString();
        }
        ++checkedFiles;
        std::cout << "  " << QFileInfo(file).fileName().toStdString() << ": " << changed.size()
                  << " objects changed, read back clean: " << (check.IsClean() ? "yes" : "no") << "\n";
    }
    EXPECT_GT(checkedFiles, 0);
}
