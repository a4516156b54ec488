#include "app/batch_errors_file.h"
#include "app/batch_run.h"
#include "app/command_line_settings.h"
#include "app/user_interaction.h"

#include <QFile>
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrum {
namespace {

// The expected bytes fix the layout: a block and an error each end with an empty line, plain lines
// with a single line break. U+00E9 becomes the one byte E9, while U+4E2D has no place in the code
// page and turns into a question mark.
TEST(BatchErrorsFile, HeaderThenAppendedBlocksInAnsi)
{
    test::ScratchDir dir;
    BatchErrorsFile file(dir.path("errors.txt"));
    file.Create(QDateTime(QDate(2024, 3, 7), QTime(9, 5)));
    file.AppendBlock({QStringLiteral("Source Script")});
    file.AppendLines({QStringLiteral("WARNING: Source database/script contains Unicode characters")});
    file.AppendError(QStringLiteral("Error During Comparison: "), QString::fromUtf8("caf\u00e9 \u4e2d"));
    EXPECT_EQ(test::readAll(dir.path("errors.txt")),
              QByteArray("Error Output File - 2024/03/07 09:05\r\n\r\n"
                         "Source Script\r\n\r\n"
                         "WARNING: Source database/script contains Unicode characters\r\n"
                         "Error During Comparison: caf\xe9 ?\r\n\r\n"));
}

TEST(BatchRun, ReportsMissingComparisonInTheErrorsFileAndFails)
{
    test::ScratchDir dir;
    CommandLineSettings settings;
    settings.BatchMode = true;
    // Turned on so that the scripts surviving at the end proves the failed run recorded none, not
    // that deletion was off.
    settings.DeleteScriptsOnExit = true;
    settings.SourceReference = dir.write(QStringLiteral("a.sql"), "CREATE TABLE t (x int)\r\nGO\r\n");
    settings.TargetReference = dir.write(QStringLiteral("b.sql"), "CREATE TABLE t (y int)\r\nGO\r\n");
    settings.ErrorsFile = dir.path("errors.txt");
    // An existing file shows that a run replaces old contents instead of appending to them.
    dir.write(QStringLiteral("errors.txt"), "left over from an earlier run\r\n");

    ConsoleInteraction console;
    EXPECT_EQ(RunBatch(settings, console), kExitFailure);

    const QByteArray errors = test::readAll(settings.ErrorsFile);
    EXPECT_TRUE(errors.startsWith("Error Output File - ")) << errors.constData();
    EXPECT_FALSE(errors.contains("left over"));
    // The leading empty line belongs to the header, so this also shows the error is the first
    // entry.
    EXPECT_TRUE(errors.contains("\r\n\r\nError During Comparison: Schema comparison is not available"));
    // A run that could not compare takes no script file on for -delete.
    DeleteCommandLineScripts(settings);
    EXPECT_TRUE(QFile::exists(settings.SourceReference));
    EXPECT_TRUE(QFile::exists(settings.TargetReference));
}

TEST(BatchRun, UnwritableErrorsFileFailsWithoutThrowing)
{
    test::ScratchDir dir;
    CommandLineSettings settings;
    // The folder is never created, so the file cannot be opened; the caller must still get an exit
    // code.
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
    // Shown before a file is attached, so it must not turn up there later.
    console.ShowMessage(QStringLiteral("before"), MessageKind::Error);
    console.AttachErrorsFile(&file);
    console.ShowMessage(QStringLiteral("Unable to script source item ref"), MessageKind::Error);
    const QByteArray text = test::readAll(file.FileName());
    EXPECT_FALSE(text.contains("before"));
    EXPECT_TRUE(text.endsWith("Unable to script source item ref\r\n\r\n"));
}

} // namespace
} // namespace kestrum
