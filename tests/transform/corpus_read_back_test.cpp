// For every script of the corpus: a copy with one procedure, one view and one function changed
// (their batches upper-cased) and one of each removed serves as the target, the script itself
// as the source. The full change script changes exactly those objects, and read back with the
// target it leaves nothing differing.
#include "transform_support.h"

#include "foundation/text_file.h"

#include <QDirIterator>
#include <QHash>
#include <QRegularExpression>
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

// The script's lines, each with the line end that closed it, so that a copy differs from the
// script only where it was edited.
struct ScriptLines
{
    QStringList Lines;
    QStringList Ends;

    QString Joined() const
    {
        QString text;
        for (qsizetype i = 0; i < Lines.size(); ++i)
            text += Lines.at(i) + Ends.at(i);
        return text;
    }
};

ScriptLines readLines(const QString &file)
{
    TQFTextFile text(file);
    text.OpenRead();
    ScriptLines script;
    QString line;
    while (!text.EndOfFile()) {
        text.ReadLine(line);
        script.Lines << line;
        switch (text.LastLineEnd()) {
        case LineEnd::CrLf: script.Ends << QStringLiteral("\r\n"); break;
        case LineEnd::Lf: script.Ends << QStringLiteral("\n"); break;
        case LineEnd::Cr: script.Ends << QStringLiteral("\r"); break;
        case LineEnd::None: script.Ends << QString(); break;
        }
    }
    text.Close();
    return script;
}

bool writeUtf16(const QString &file, const QString &text)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return out.write(bytes) == bytes.size() && out.commit();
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
        const ScriptLines sourceLines = readLines(file);
        const QStringList &lines = sourceLines.Lines;
        auto alone = [&](const TScriptOperation &operation) {
            if (operation.StartLine <= 0 || operation.EndLine > lines.size() || !operation.Object)
                return false;
            for (int line = operation.StartLine; line <= operation.EndLine; ++line)
                if (operationsPerLine.value(line) != 1)
                    return false;
            return true;
        };
        // A stub that a later ALTER gives its body (IF NOT EXISTS ... sp_executesql 'CREATE
        // PROCEDURE p AS', then ALTER PROCEDURE p): editing the stub's lines edits no definition.
        const QString wholeText = lines.join(QLatin1Char('\n'));
        auto altered = [&](const TScriptOperation &operation) {
            const QRegularExpression alter(
                QStringLiteral("\\bALTER\\s+(PROC|PROCEDURE|VIEW|FUNCTION)\\s+(\\S+\\.)?\\[?%1\\]?")
                    .arg(QRegularExpression::escape(operation.ObjectName()->Name)),
                QRegularExpression::CaseInsensitiveOption);
            return wholeText.contains(alter);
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
                !alone(*operation) || altered(*operation))
                continue;
            Pick &pick = picks[type];
            if (!pick.Changed && upperChanges(*operation))
                pick.Changed = operation.get();
            else if (!pick.Removed && pick.Changed != operation.get())
                pick.Removed = operation.get();
        }
        if (picks.empty())
            continue;

        ScriptLines edited = sourceLines;
        QStringList &copy = edited.Lines;
        QStringList expected;
        for (const auto &[type, pick] : picks) {
            if (pick.Changed) {
                for (int line = pick.Changed->StartLine; line <= pick.Changed->EndLine; ++line)
                    copy[line - 1] = copy[line - 1].toUpper();
                expected << pick.Changed->ObjectName()->Name;
            }
            if (pick.Removed) {
                for (int line = pick.Removed->StartLine; line <= pick.Removed->EndLine; ++line)
                    copy[line - 1].clear();
                expected << pick.Removed->ObjectName()->Name;
            }
        }
        ScratchDir dir;
        const QString targetFile = dir.path(QStringLiteral("target.sql"));
        ASSERT_TRUE(writeUtf16(targetFile, edited.Joined()));

        TransformFixture f(file, targetFile, scripter);
        std::vector<const TCompareTreeNode *> changed;
        CollectChangedObjectNodes(&f.comparison.Tree->Root(), changed);
        // The copy differs from the script only in the edited objects (their line ends kept), so
        // the comparison finds exactly those changed.
        QStringList changedNames;
        for (const TCompareTreeNode *node : changed)
            changedNames << node->Text.section(QLatin1Char('.'), -1).toCaseFolded();
        QStringList expectedNames;
        for (const QString &name : expected)
            expectedNames << name.toCaseFolded();
        changedNames.sort();
        expectedNames.sort();
        EXPECT_EQ(changedNames.join(QStringLiteral(", ")).toStdString(), expectedNames.join(QStringLiteral(", ")).toStdString());

        // The change script read on its own creates and drops those objects and no others.
        const QString script = f.fullScript();
        const QString scriptFile = dir.path(QStringLiteral("change.sql"));
        ASSERT_TRUE(writeUtf16(scriptFile, script));
        TDBStructure change;
        change.Scripter = &scripter;
        ParseStructureFile(change, scriptFile, TDBSQLParserOptions{}, false);
        QStringList named;
        for (const auto &operation : change.Operations())
            if (operation->ObjectName() && (operation->IsCreate() || operation->IsDrop()))
                named << operation->ObjectName()->Name.toCaseFolded();
        for (const QString &name : expectedNames)
            EXPECT_TRUE(named.contains(name)) << "not in the change script: " << name.toStdString();
        for (const QString &name : named)
            EXPECT_TRUE(expectedNames.contains(name)) << "also in the change script: " << name.toStdString();

        const TReadBackCheck check = f.readBack(&f.comparison.Tree->Root(), script);
        EXPECT_TRUE(check.Failure.isEmpty()) << check.Failure.toStdString();
        EXPECT_TRUE(check.StillDiffering.isEmpty())
            << check.ReportLines().join(QLatin1Char('\n')).toStdString() << "\n"
            << script.left(4000).toStdString();
        EXPECT_TRUE(check.Refused.isEmpty()) << check.Refused.join(QLatin1Char('\n')).toStdString();
        ++checkedFiles;
        std::cout << "  " << QFileInfo(file).fileName().toStdString() << ": " << changed.size()
                  << " objects changed, read back clean: " << (check.IsClean() ? "yes" : "no") << "\n";
    }
    EXPECT_GT(checkedFiles, 0);
}
