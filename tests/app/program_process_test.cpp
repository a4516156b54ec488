// Runs the built kestrum program as a user or a script would.
#include "app/command_line_options.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrum {
namespace {

// What one finished child left behind. A status of -1 means that it crashed or had to be killed,
// so it matches none of the expected codes.
struct RunResult
{
    int status = -1;
    QString out;
    QString err;
};

// A child without any display, its settings and data in scratch folders.
class ProgramProcess : public ::testing::Test
{
protected:
    // Starts a new process for each call and waits for its end. Without a working folder it runs
    // in the scratch folder, so relative names in the arguments and files written by default land
    // there.
    RunResult run(const QStringList &arguments, const QString &workingFolder = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All three are taken out because the tests may themselves run on a desktop or with a
        // platform set, and the child would inherit that.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path("data"));
        // Applied last, so a test can put back a variable that was removed above, as the display
        // test does with DISPLAY.
        for (auto it = m_extraEnv.cbegin(); it != m_extraEnv.cend(); ++it)
            env.insert(it.key(), it.value());
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workingFolder.isEmpty() ? m_dir.path(".") : workingFolder);
        // Nothing to read: a run that waited for input would hang here, not pass.
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(KESTRUM_PROGRAM), arguments);
        RunResult result;
        // The limit is 30 seconds. The second wait lets the killed child end before the QProcess
        // object is destroyed.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            // ADD_FAILURE and not FAIL, because FAIL returns without a value and cannot be used in
            // a function that returns a result.
            ADD_FAILURE() << "kestrum did not finish";
            return result;
        }
        // exitCode() has a meaning only after a normal exit, so a crash is mapped to -1.
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    // Builds the text the program quotes in its errors: the full program path and the arguments,
    // joined by single blanks and without quotes.
    QString commandLine(const QStringList &arguments) const
    {
        return (QStringList{QStringLiteral(KESTRUM_PROGRAM)} + arguments).join(QLatin1Char(' '));
    }

    test::ScratchDir m_dir;
    // Kept between calls of run() in the same test, and empty again for the next test, which gets
    // a new fixture.
    QHash<QString, QString> m_extraEnv;
};

TEST_F(ProgramProcess, HelpPrintsTheHelpTextWithPlainLineEnds)
{
    // Three ways to ask for help; the last shows that batch mode does not stop it.
    for (const QStringList &arguments : {QStringList{"-help"}, QStringList{"/?"}, QStringList{"-batch", "-h"}}) {
        const RunResult r = run(arguments);
        EXPECT_EQ(r.status, 0) << arguments.join(' ').toStdString();
        QString expected = CommandLineHelpText();
        // The help text holds CR LF line ends, while the program prints LF alone and adds one more
        // at the end.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(r.out, expected + QLatin1Char('\n'));
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
}

TEST_F(ProgramProcess, BatchWithOneReferenceFailsWithTheWholeCommandLine)
{
    // -b needs two references, so a single one is a command line error with status 2, not a failed
    // comparison with status 1.
    const RunResult r = run({"-b", "a.sql"});
    EXPECT_EQ(r.status, 2);
    // Compared in full, down to the two blanks before the line breaks, so any change to the
    // wording has to be made here too.
    EXPECT_EQ(r.err, QStringLiteral("Invalid command-line parameters.  Batch mode requires two parameters, and options "
                                    "can be specified.  Use -help parameter to find out more.  \n\nFull command line "
                                    "was: ")
                         + commandLine({"-b", "a.sql"}) + QLatin1Char('\n'));
    EXPECT_TRUE(r.out.isEmpty());
}

TEST_F(ProgramProcess, UnrecognisedSwitchesQuoteTheCommandLineWithoutPasswords)
{
    RunResult r = run({"-x", "-y"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, QStringLiteral("Unrecognised command-line parameter: try -help\n\nFull command line was: ")
                         + commandLine({"-x", "-y"}) + QLatin1Char('\n'));

    // The last field of the first reference is a password. The unknown -q makes the command line
    // fail, which gets it quoted in the error.
    r = run({"-b", "||srv|db|a.sql|sa|TopSecret", "b.sql", "-q"});
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(r.err.contains(QStringLiteral("TopSecret")));
    // Only the password field is replaced; server, database, script and user name stay readable.
    EXPECT_TRUE(r.err.contains(QStringLiteral("||srv|db|a.sql|sa|(removed) b.sql -q")));
}

TEST_F(ProgramProcess, WindowWithoutDisplayIsRefusedClearly)
{
    // No arguments, two references and -i all need the window. The refusal has status 1, apart
    // from the 2 of a wrong command line.
    for (const QStringList &arguments : {QStringList{}, QStringList{"a.sql", "b.sql"}, QStringList{"-i", "a.sql"}}) {
        const RunResult r = run(arguments);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("cannot open its window"))) << r.err.toStdString();
    }
    // A display is named this time, but the platform is one that shows nothing on it. The program
    // must refuse that too, and name the variable at fault.
    m_extraEnv.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
    m_extraEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const RunResult r = run({"a.sql", "b.sql"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("QT_QPA_PLATFORM is set to \"offscreen\""))) << r.err.toStdString();
}

TEST_F(ProgramProcess, BatchRunWritesReportAndErrorsFileAndDeletesTheScripts)
{
    // The same table with a differently named column, so the report has exactly one changed object
    // to show.
    m_dir.write(QStringLiteral("a.sql"), "CREATE TABLE t (x int)\r\nGO\r\n");
    m_dir.write(QStringLiteral("b.sql"), "CREATE TABLE t (y int)\r\nGO\r\n");
    // The test makes no "out" folder, so "out/../errs.txt" can only be written if the path is
    // shortened to "errs.txt" first.
    const RunResult r = run({"-startupprompt", "-b", "-d", "a.sql", "b.sql", "-e", "out/../errs.txt", "-o", "r.txt"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // In batch mode the pause is only a line on standard error; the run goes on without an answer.
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Startup delay requested - Press OK to continue\n")));
    const QByteArray errors = test::readAll(m_dir.path("errs.txt"));
    EXPECT_TRUE(errors.startsWith("Error Output File - ")) << errors.constData();
    // The two headings follow each other with only blank lines between, so no error was listed for
    // the source script.
    EXPECT_TRUE(errors.contains("\r\n\r\nSource Script\r\n\r\nTarget Script\r\n\r\n"));
    const QByteArray report = test::readAll(m_dir.path("r.txt"));
    EXPECT_TRUE(report.startsWith("Comparison Report - ")) << report.constData();
    // Neither script names a schema; the report adds "dbo" to the table name.
    EXPECT_TRUE(report.contains("\r\n  <>  dbo.t\r\n")) << report.constData();
    // -delete removes the compared scripts when the program ends.
    EXPECT_FALSE(QFile::exists(m_dir.path("a.sql")));
    EXPECT_FALSE(QFile::exists(m_dir.path("b.sql")));
}

TEST_F(ProgramProcess, BatchRunWithMissingScriptFailsAndSaysWhy)
{
    m_dir.write(QStringLiteral("a.sql"), "CREATE TABLE t (x int)\r\nGO\r\n");
    // The source exists and the target does not, so the message has to name the target side.
    const RunResult r = run({"-b", "a.sql", "missing.sql"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Unable to script target item ref"))) << r.err.toStdString();
    // No -e is given here, so the errors go to "errors.txt" in the working folder.
    EXPECT_TRUE(test::readAll(m_dir.path("errors.txt")).contains("Error During Comparison: Unable to script target item ref"));
    EXPECT_FALSE(QFile::exists(m_dir.path("output.txt")));
}

TEST_F(ProgramProcess, ResetRemovesTheSettingsFilesAndPreparesLogging)
{
    QDir().mkpath(m_dir.path("config/Quillfen"));
    // Four files are written and three must go. "Common" is the one the reset has to leave alone.
    for (const char *key : {"Kestrum-2.3", "Kestrum", "Kestrum-2.2", "Common"})
        m_dir.write(QStringLiteral("config/Quillfen/%1.ini").arg(QLatin1String(key)), "[General]\nx=1\n");
    const RunResult r = run({"-b", "-reset"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Kestrum registry entries have been removed, please re-run Kestrum to re-create "
                                    "default entries\n"));
    for (const char *key : {"Kestrum-2.3", "Kestrum", "Kestrum-2.2"})
        EXPECT_FALSE(QFile::exists(m_dir.path(QStringLiteral("config/Quillfen/%1.ini").arg(QLatin1String(key)))));
    EXPECT_TRUE(QFile::exists(m_dir.path("config/Quillfen/Common.ini")));
    // Start-up copied the default logging configuration into the local data folder.
    EXPECT_EQ(test::readAll(m_dir.path("data/Quillfen/Kestrum/QFKSTM.l4d")),
              test::readAll(QFileInfo(QStringLiteral(KESTRUM_PROGRAM)).dir().filePath(QStringLiteral("QFKSTM.l4d"))));
}

} // namespace
} // namespace kestrum
