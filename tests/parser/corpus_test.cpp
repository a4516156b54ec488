// Every script of the corpus of real scripts parses to its end: no crash, no hang, no
// exception, and every operation carries a line range inside the file.
#include "statement_support.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

// Runs ParseStructureFile on each .sql file below the corpus directory, with a fresh structure
// each time, and checks line numbers against the count reported through the second callback. A
// missing directory skips the test, while an existing one without scripts fails it.
TEST(Corpus, EveryScriptParsesToItsEnd)
{
    const QString root = QStringLiteral(KESTRUM_CORPUS);
    if (!QDir(root).exists())
        GTEST_SKIP() << "no corpus at " << root.toStdString();
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    ASSERT_FALSE(files.isEmpty());

    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        TDBStructure structure;
        std::vector<TQFParseMessage> messages;
        std::vector<int> maxima;
        ASSERT_NO_THROW(ParseStructureFile(
            structure, file, {}, false,
            [&](const std::vector<TQFParseMessage> &list, const QString &) { messages = list; },
            [&](int value) { maxima.push_back(value); }));
        // The first of the two reported values serves as the file's line count. A failed ASSERT
        // ends the whole test, so later files are not tried.
        ASSERT_EQ(maxima.size(), 2u);
        const int lines = maxima.front();
        for (const auto &operation : structure.Operations()) {
            EXPECT_GE(operation->StartLine, 1);
            EXPECT_LE(operation->StartLine, operation->EndLine);
            EXPECT_LE(operation->EndLine, lines);
            EXPECT_FALSE(operation->SQLText.Get().isEmpty());
        }
        for (const TQFParseMessage &message : messages) {
            EXPECT_GE(message.Info.Line, 0);
            EXPECT_LE(message.Info.Line, lines + 1);
        }
    }
}
