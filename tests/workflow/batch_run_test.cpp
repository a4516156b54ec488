#include "workflow/batch_errors_file.h"
#include "workflow/batch_run.h"
#include "workflow/run_settings.h"
#include "workflow/user_interaction.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrum {
namespace {

TEST(BatchErrorsFile, HeaderThenAppendedBlocksInAnsi)
{
    test::ScratchDir dir;
    BatchErrorsFile file(dir.path("errors.txt"));
    file.Create(QDateTime(QDate(2024, 3, 7), QTime(9, 5)));
    file.AppendBlock({QStringLiteral("Source Script")});
    file.AppendLines({QStringLiteral("WARNING: Source database/script contains Unicode characters")});
    file.AppendError(QStringLiteral("Error During Comparison: "), QString::fromUtf8("caf\u00e9 [a\r\nb]"));
    // Nothing is written until the run commits the file, and then all of it at once.
    EXPECT_FALSE(QFile::exists(dir.path("errors.txt")));
    file.Commit();
    EXPECT_EQ(test::readAll(dir.path("errors.txt")),
              QByteArray("Error Output File - 2024/03/07 09:05\r\n\r\n"
                         "Source Script\r\n\r\n"
                         "WARNING: Source database/script contains Unicode characters\r\n"
                         "Error During Comparison: caf\xe9 [a\\r\\nb]\r\n\r\n"));
}

TEST(BatchErrorsFile, CharactersWindows1252LacksMakeItUtf16)
{
    test::ScratchDir dir;
    BatchErrorsFile file(dir.path("errors.txt"));
    file.Create(QDateTime(QDate(2024, 3, 7), QTime(9, 5)));
    file.AppendError(QStringLiteral("Error During Comparison: "), QString::fromUtf8("caf\u00e9 \u4e2d"));
    file.Commit();
    EXPECT_EQ(test::readAll(dir.path("errors.txt")),
              test::utf16File(QString::fromUtf8("Error Output File - 2024/03/07 09:05\r\n\r\n"
                                                "Error During Comparison: caf\u00e9 \u4e2d\r\n\r\n")));
}

// Two small scripts; the target (UTF-8 with its mark) has a parse problem and a character outside
// the code page.
struct BatchFixture
{
    test::ScratchDir dir;
    CommandLineSettings settings;
    ConsoleInteraction console;

    BatchFixture()
    {
        settings.BatchMode = true;
        settings.SourceReference = dir.write(QStringLiteral("a.sql"),
                                             "CREATE TABLE t (x int NOT NULL, y varchar(10) NULL)\r\nGO\r\n"
                                             "CREATE VIEW v AS SELECT x FROM t\r\nGO\r\n");
        settings.TargetReference = dir.write(QStringLiteral("b.sql"),
                                             "\xef\xbb\xbf" "CREATE TABLE t (x int NOT NULL)\r\nGO\r\n"
                                             "CREATE TABLE u (c int CONSTRAINT)\r\nGO\r\n"
                                             "-- \xd0\x96\r\n");
        settings.ErrorsFile = dir.path("errors.txt");
        settings.ReportFile = dir.path("report.txt");
    }
    QString errors() const { return QString::fromLatin1(test::readAll(settings.ErrorsFile)); }
};

TEST(BatchRun, ComparesBothScriptsAndWritesReportAndErrorsFile)
{
    BatchFixture f;
    f.settings.DeleteScriptsOnExit = true;
    ASSERT_EQ(RunBatch(f.settings, f.console), kExitSuccess) << f.errors().toStdString();

    const QStringList report = QString::fromLatin1(test::readAll(f.settings.ReportFile)).split(QStringLiteral("\r\n"));
    ASSERT_GT(report.size(), 6);
    EXPECT_TRUE(report[0].startsWith(QStringLiteral("Comparison Report - "))) << report[0].toStdString();
    EXPECT_EQ(report[1], QString());
    EXPECT_TRUE(report[2].startsWith(QStringLiteral("Total Nodes = ")));
    EXPECT_TRUE(report.contains(QStringLiteral("TABLES")));
    EXPECT_TRUE(report.contains(QStringLiteral("  <>  dbo.t"))) << report.join('|').toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("    S+  y")));
    EXPECT_TRUE(report.contains(QStringLiteral("  T-  dbo.u")));
    EXPECT_TRUE(report.contains(QStringLiteral("  S+  dbo.v")));

    // Each side's block: its title, its parse messages, its warnings.
    const QString errors = f.errors();
    const qsizetype source = errors.indexOf(QStringLiteral("\r\n\r\nSource Script\r\n\r\nTarget Script\r\n\r\nParse Error: "));
    EXPECT_GT(source, 0) << errors.toStdString();
    EXPECT_TRUE(errors.endsWith(QStringLiteral("WARNING: Target database/script contains Unicode characters\r\n")))
        << errors.toStdString();
    // The compared scripts are taken on for -delete.
    DeleteCommandLineScripts(f.settings);
    EXPECT_FALSE(QFile::exists(f.settings.SourceReference));
}

TEST(BatchRun, FailureWritesNoReportAndLeavesAnEarlierOneAlone)
{
    struct Case { const char *what; bool missingSource; bool reportInMissingFolder; const char *message; };
    const Case cases[] = {
        {"missing script", true, false, "Error During Comparison: Unable to script source item ref"},
        {"report folder missing", false, true, "Error During Comparison: Unable to write the report file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BatchFixture f;
        f.dir.write(QStringLiteral("report.txt"), "report of an earlier run\r\n");
        if (c.missingSource)
            f.settings.SourceReference = f.dir.path("nothing-here.sql");
        if (c.reportInMissingFolder)
            f.settings.ReportFile = f.dir.path("no-such-folder/report.txt");
        EXPECT_EQ(RunBatch(f.settings, f.console), kExitFailure);
        EXPECT_TRUE(f.errors().contains(QLatin1String(c.message))) << f.errors().toStdString();
        // The run removes nothing it did not write: the earlier report stays as it was.
        EXPECT_EQ(test::readAll(f.dir.path("report.txt")), "report of an earlier run\r\n");
        EXPECT_FALSE(QFile::exists(f.dir.path("no-such-folder/report.txt")));
        EXPECT_EQ(QDir(f.dir.path(".")).entryList({"report.txt*"}, QDir::Files | QDir::Hidden), QStringList{"report.txt"});
    }
}

TEST(BatchRun, UnknownTransformPathLeavesNoReportAndNoScript)
{
    for (const char *path : {"\\FULL SCRIPT\\TABLES\\dbo.nothing", "\\FULL SCRIPT\\*?<>|\"\\\\"}) {
        SCOPED_TRACE(path);
        BatchFixture f;
        f.dir.write(QStringLiteral("report.txt"), "report of an earlier run\r\n");
        f.dir.write(QStringLiteral("out.sql"), "script of an earlier run\r\n");
        f.settings.TransformPath = QString::fromUtf8(path);
        f.settings.GenerateSqlFile = f.dir.path("out.sql");
        EXPECT_EQ(RunBatch(f.settings, f.console), kExitFailure);
        // Nothing of this run's is written, and the files it did not write stay as they were.
        EXPECT_EQ(test::readAll(f.settings.ReportFile), "report of an earlier run\r\n");
        EXPECT_EQ(test::readAll(f.settings.GenerateSqlFile), "script of an earlier run\r\n");
        EXPECT_EQ(QDir(f.dir.path(".")).entryList({"report.txt*", "out.sql*"}, QDir::Files | QDir::Hidden),
                  (QStringList{"out.sql", "report.txt"}));
        EXPECT_TRUE(f.errors().contains(QStringLiteral("Error During Transform: Unable to find node from path ") +
                                        QString::fromUtf8(path) + QStringLiteral("\r\n\r\n")))
            << f.errors().toStdString();
    }
}

// Procedures and views only, so that every statement the script needs is generated.
struct RoutineBatchFixture
{
    test::ScratchDir dir;
    CommandLineSettings settings;
    ConsoleInteraction console;

    explicit RoutineBatchFixture(const char *extraSource = "")
    {
        settings.BatchMode = true;
        settings.SourceReference = dir.write(QStringLiteral("a.sql"),
                                             QByteArray("CREATE PROCEDURE p1 AS SELECT 2\r\nGO\r\n"
                                                        "CREATE VIEW v AS SELECT 1 AS x\r\nGO\r\n") + extraSource);
        settings.TargetReference = dir.write(QStringLiteral("b.sql"),
                                             "CREATE PROCEDURE p1 AS SELECT 1\r\nGO\r\n"
                                             "CREATE PROCEDURE p2 AS SELECT 3\r\nGO\r\n"
                                             "CREATE PROCEDURE p3 AS SELECT 4\r\nGO\r\n"
                                             "EXEC sp_addextendedproperty N'MS_Description', N'old', N'user', N'dbo', "
                                             "N'procedure', N'p3'\r\nGO\r\n");
        settings.ErrorsFile = dir.path("errors.txt");
        settings.ReportFile = dir.path("report.txt");
        settings.GenerateSqlFile = dir.path("out.sql");
        settings.TransformPath = QStringLiteral("\\FULL SCRIPT");
    }
    QString errors() const { return QString::fromLatin1(test::readAll(settings.ErrorsFile)); }
    QString script() const { return QString::fromLatin1(test::readAll(settings.GenerateSqlFile)); }
};

TEST(BatchRun, TransformWritesTheChangeScriptThatReadsBackClean)
{
    RoutineBatchFixture f("CREATE PROCEDURE p3 AS SELECT 4\r\nGO\r\n"
                          "EXEC sp_addextendedproperty N'MS_Description', N'old', N'user', N'dbo', N'procedure', "
                          "N'p3'\r\nGO\r\n");
    ASSERT_EQ(RunBatch(f.settings, f.console), kExitSuccess) << f.errors().toStdString();
    EXPECT_TRUE(QFile::exists(f.settings.ReportFile));
    EXPECT_EQ(f.script().toStdString(),
              "DROP PROCEDURE [p2]\r\nGO\r\nDROP PROCEDURE [p1]\r\nGO\r\n"
              "CREATE VIEW v AS SELECT 1 AS x\r\nGO\r\n"
              "CREATE PROCEDURE p1 AS SELECT 2\r\nGO\r\n");
}

// A key written without a name, changed in place: the script looks the server's name up when
// it runs, which reading cannot follow; the check reads the stand-in names instead and passes.
TEST(BatchRun, UnnamedKeyChangedInPlaceReadsBackCleanAndSucceeds)
{
    test::ScratchDir dir;
    CommandLineSettings settings;
    ConsoleInteraction console;
    settings.BatchMode = true;
    settings.SourceReference = dir.write(QStringLiteral("a.sql"),
                                         "CREATE TABLE t (id int NOT NULL, code varchar(10) NOT NULL,\r\n"
                                         "  PRIMARY KEY NONCLUSTERED (id), UNIQUE (code, id))\r\nGO\r\n");
    settings.TargetReference = dir.write(QStringLiteral("b.sql"),
                                         "CREATE TABLE t (id int NOT NULL, code varchar(10) NOT NULL,\r\n"
                                         "  PRIMARY KEY CLUSTERED (id), UNIQUE (code))\r\nGO\r\n");
    settings.ErrorsFile = dir.path("errors.txt");
    settings.ReportFile = dir.path("report.txt");
    settings.GenerateSqlFile = dir.path("out.sql");
    settings.TransformPath = QStringLiteral("\\FULL SCRIPT");
    ASSERT_EQ(RunBatch(settings, console), kExitSuccess) << test::readAll(settings.ErrorsFile).toStdString();
    const QString script = QString::fromLatin1(test::readAll(settings.GenerateSqlFile));
    EXPECT_EQ(script.count(QStringLiteral("EXEC(@sql)")), 2) << script.toStdString();
    EXPECT_FALSE(script.contains(QStringLiteral("DROP CONSTRAINT [PK_U_"))) << script.toStdString();
}

TEST(BatchRun, ScriptThatReadsBackIncompleteFailsAndSaysSo)
{
    // The script of a dropped type alone: the table that uses it is dropped only by the script
    // of its own node, so the target refuses the type's drop, and the read-back says so.
    test::ScratchDir dir;
    CommandLineSettings settings;
    ConsoleInteraction console;
    settings.BatchMode = true;
    settings.SourceReference = dir.write(QStringLiteral("a.sql"), "CREATE TABLE s (c int)\r\nGO\r\n");
    settings.TargetReference = dir.write(QStringLiteral("b.sql"), "EXEC sp_addtype 'Code', 'char(2)', 'NULL'\r\nGO\r\n"
                                                                  "CREATE TABLE s (c int)\r\nGO\r\n"
                                                                  "CREATE TABLE t (c Code)\r\nGO\r\n");
    settings.ErrorsFile = dir.path("errors.txt");
    settings.ReportFile = dir.path("report.txt");
    settings.GenerateSqlFile = dir.path("out.sql");
    settings.TransformPath = QStringLiteral("\\FULL SCRIPT\\UDTS\\dbo.Code");
    EXPECT_EQ(RunBatch(settings, console), kExitFailure);
    const QString errors = QString::fromLatin1(test::readAll(settings.ErrorsFile));
    EXPECT_TRUE(errors.contains(QStringLiteral("Statements of the change script that the target would refuse:\r\n"
                                               "  line 1: Parse Error: \"EXEC SP_DROPTYPE 'Code': THE TYPE IS STILL "
                                               "USED BY COLUMN dbo.t.c, THE DROP IS IGNORED\"")))
        << errors.toStdString();
    const QString script = QString::fromLatin1(test::readAll(settings.GenerateSqlFile));
    EXPECT_TRUE(script.startsWith(QStringLiteral("-- INCOMPLETE CHANGE SCRIPT\r\n"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("EXEC SP_DROPTYPE 'Code'"))) << script.toStdString();
}

TEST(BatchRun, UnwritableErrorsFileFailsWithoutThrowing)
{
    test::ScratchDir dir;
    CommandLineSettings settings;
    settings.ErrorsFile = dir.path("missing-folder/errors.txt");
    ConsoleInteraction console;
    EXPECT_EQ(RunBatch(settings, console), kExitFailure);
}

TEST(ConsoleInteraction, AnswersQuestionsWithTheAnswerThatChangesNothing)
{
    ConsoleInteraction console;
    EXPECT_EQ(console.ShowMessage(QStringLiteral("Proceed?"), MessageKind::Confirmation, MessageButtons::YesNo),
              MessageAnswer::No);
    EXPECT_EQ(console.ShowMessage(QStringLiteral("Save?"), MessageKind::Confirmation, MessageButtons::YesNoCancel),
              MessageAnswer::Cancel);
    EXPECT_EQ(console.ShowMessage(QStringLiteral("Go on?"), MessageKind::Warning, MessageButtons::OkCancel),
              MessageAnswer::Cancel);
    EXPECT_EQ(console.ShowMessage(QStringLiteral("Done."), MessageKind::Information), MessageAnswer::Ok);
}

TEST(ConsoleInteraction, MessagesReachTheErrorsFileOnceAttached)
{
    test::ScratchDir dir;
    BatchErrorsFile file(dir.path("errors.txt"));
    file.Create();
    ConsoleInteraction console;
    console.ShowMessage(QStringLiteral("before"), MessageKind::Error);
    console.AttachErrorsFile(&file);
    console.ShowMessage(QStringLiteral("Unable to script source item ref"), MessageKind::Error);
    file.Commit();
    const QByteArray text = test::readAll(file.FileName());
    EXPECT_FALSE(text.contains("before"));
    EXPECT_TRUE(text.endsWith("Unable to script source item ref\r\n\r\n"));
}

} // namespace
} // namespace kestrum
