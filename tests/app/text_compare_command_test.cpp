// "kestrum -textcompare" run as a process without a display: the comparison written to a file
// or to standard output, and the failures it reports.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrum {
namespace {

// Result of one child process; the status stays -1 if it crashed or did not end in time.
struct Outcome
{
    int status = -1;
    QString out;
    QString err;
};

// Runs the program in the given scratch folder and waits up to 30 seconds. Display variables are
// removed, so a command that tried to open a window would fail instead of showing one.
Outcome runKestrum(const QStringList &arguments, const test::ScratchDir &dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path(QStringLiteral("config")));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path(QStringLiteral(".")));
    // Standard input is empty, so the child cannot wait for someone to type.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(KESTRUM_PROGRAM), arguments);
    Outcome outcome;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "kestrum did not finish";
        return outcome;
    }
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Output is read as UTF-8 whatever the locale of the machine running the tests.
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

class TextCompareCommand : public ::testing::Test
{
protected:
    // Must stay above source and target: members are initialised in order of declaration, and both
    // write their file through dir.
    test::ScratchDir dir;
    QString source = dir.write(QStringLiteral("a.sql"), "create table t (\r\n  a int\r\n)\r\nGO\r\n");
    // Differs from the source in its second line only, "a int" against "a bigint".
    QString target = dir.write(QStringLiteral("b.sql"), "create table t (\r\n  a bigint\r\n)\r\nGO\r\n");
};

TEST_F(TextCompareCommand, ExportsHtmlWithoutADisplay)
{
    const QString html = dir.path(QStringLiteral("diff.html"));
    const Outcome outcome = runKestrum({QStringLiteral("-textcompare"), source, target, QStringLiteral("-export"), html}, dir);
    EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
    const QByteArray written = test::readAll(html);
    // The changed line must appear as a table row of class "ch"; on failure the first 400 bytes
    // are shown.
    EXPECT_TRUE(written.contains("<tr class=\"ch\">")) << written.left(400).constData();
}

TEST_F(TextCompareCommand, ExportsPlainTextToStandardOutput)
{
    // The switch is accepted with a slash and in capitals, and "-" as the export name stands for
    // standard output.
    const Outcome outcome = runKestrum(
        {QStringLiteral("/TEXTCOMPARE"), source, target, QStringLiteral("-export"), QStringLiteral("-")}, dir);
    EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
    // Two of the four blanks after the mark are the line's own indentation. The file's CR LF has
    // become a plain LF.
    EXPECT_TRUE(outcome.out.contains(QStringLiteral(" <    a int\n"))) << outcome.out.toStdString();
    EXPECT_TRUE(outcome.out.contains(QStringLiteral(" >    a bigint\n"))) << outcome.out.toStdString();
}

// Status 2 is for a command line that makes no sense, status 1 for a valid request that could not
// be carried out.
TEST_F(TextCompareCommand, ReportsWhatItCannotDo)
{
    const Outcome missing = runKestrum({QStringLiteral("-textcompare"), source, dir.path(QStringLiteral("none.sql")),
                                        QStringLiteral("-export"), QStringLiteral("-")},
                                       dir);
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("none.sql"))) << missing.err.toStdString();

    const Outcome oneFile = runKestrum({QStringLiteral("-textcompare"), source}, dir);
    EXPECT_EQ(oneFile.status, 2);
    EXPECT_TRUE(oneFile.err.contains(QStringLiteral("needs two files")));

    // Without -export the result would need a window, so the message has to point to the option
    // that works without one.
    const Outcome noWindow = runKestrum({QStringLiteral("-textcompare"), source, target}, dir);
    EXPECT_EQ(noWindow.status, 1);
    EXPECT_TRUE(noWindow.err.contains(QStringLiteral("-export"))) << noWindow.err.toStdString();

    // The folder does not exist and is not created, so writing fails and the message names the
    // file.
    const Outcome unwritable = runKestrum({QStringLiteral("-textcompare"), source, target, QStringLiteral("-export"),
                                           dir.path(QStringLiteral("no/such/folder/x.txt"))},
                                          dir);
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_TRUE(unwritable.err.contains(QStringLiteral("x.txt"))) << unwritable.err.toStdString();
}

} // namespace
} // namespace kestrum
