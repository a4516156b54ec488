// The tokenizer on the corpus of real scripts: read the way the statement reader does, the
// captured text of every file is the file's text, line ends included, in every encoding.
#include "foundation/text_file.h"
#include "tokenizer_support.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

using namespace kestrum;

namespace {

// The file's text as the line reader sees it, each line with the terminator it had; a last
// line without one gets CR LF.
QString textOf(const QString &path)
{
    TQFTextFile file(path);
    file.OpenRead();
    QString text;
    QString line;
    while (!file.EndOfFile()) {
        file.ReadLine(line);
        const LineEnd end = file.LastLineEnd();
        if (end == LineEnd::None && line.isEmpty())
            break;
        text += line;
        text += end == LineEnd::Lf ? QStringLiteral("\n") : QStringLiteral("\r\n");
    }
    return text;
}

} // namespace

TEST(TokenizerCorpus, CapturedTextOfEveryScriptIsItsText)
{
    const QString root = QStringLiteral(KESTRUM_CORPUS);
    if (!QDir(root).exists())
        GTEST_SKIP() << "no corpus at " << root.toStdString();
    QDirIterator it(root, {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        TQFParser parser;
        bool unicode = false;
        parser.OpenScript(path, unicode);
        parser.SetCaptureOn(true);
        QString token;
        QString ahead;
        while (true) {
            parser.PeekToken(token);
            if (token.isEmpty())
                break;
            parser.PeekTokens(2, ahead);
            if (token == QLatin1String("'") || ahead == QLatin1String("N'"))
                parser.ReadLiteral(false, true, token);
            else
                parser.GetToken(token);
        }
        EXPECT_TRUE(parser.AtEndOfScript());
        EXPECT_EQ(parser.MarkDepth(), 0);
        const QString expected = textOf(path);
        const QString captured = parser.CapturedText();
        EXPECT_EQ(captured.size(), expected.size());
        EXPECT_TRUE(captured == expected);
        parser.CloseScript();
        ++files;
    }
    EXPECT_GT(files, 0);
}
