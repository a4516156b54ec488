/*
 * A table of command lines is run through the same three steps as the program: declare the
 * options, parse, then ProcessCommandLine. Each row names the expected mode and error code and may
 * add a check of the settings, message or pauses in the outcome. Together the rows fix which rule
 * wins when several apply. Two separate tests at the end cover the scripts that are deleted on
 * exit, using real files in a scratch folder.
 */
#include "app/command_line_options.h"
#include "app/command_line_parser.h"
#include "app/command_line_checks.h"
#include "app/command_line_settings.h"

#include <QFile>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrum {
namespace {

// Stands for the working folder against which relative file names are expanded. Nothing is opened
// there, so it need not exist.
const QString kFolder = QStringLiteral("/work/run");
const QString kProgram = QStringLiteral("/opt/kestrum/kestrum");

// Runs one command line from raw words to outcome. The program path is put in front as the first
// word, as the parser expects, and shows up again in messages that quote the full command line.
CommandLineOutcome process(const QStringList &arguments)
{
    TQFCommandLineParser parser(QStringList{kProgram} + arguments);
    DeclareProgramOptions(parser);
    parser.Parse();
    return ProcessCommandLine(parser, kFolder);
}

// Builds the expected text for errors that quote the whole command line: the message, an empty
// line, then program and arguments joined by single blanks. Other errors are compared without it,
// so using this helper also states that the line is quoted.
QString withCommandLine(const QString &message, const QStringList &arguments)
{
    return message + QStringLiteral("\r\n\r\nFull command line was: ") + (QStringList{kProgram} + arguments).join(' ');
}

// One row of the table. A row without a check is still tested for mode and error code.
struct Case
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, or GoogleTest rejects it.
    const char *name;
    QStringList arguments;
    CommandLineMode mode;
    // Zero where no error code is expected. Help is not an error mode but still carries
    // kHelpRequested.
    int code;
    // Empty by default, and the test looks before calling, since calling an empty std::function
    // throws.
    std::function<void(const CommandLineOutcome &)> check = {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case. It
// makes a failing row print as a command line that can be read.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << "kestrum " << c.arguments.join(' ').toStdString();
}

class ProcessCommandLineTable : public ::testing::TestWithParam<Case>
{
};

// Mode and code are checked with EXPECT, so the row's own check still runs after a mismatch and
// one run shows all that differs.
TEST_P(ProcessCommandLineTable, GivesModeErrorAndSettings)
{
    const Case &c = GetParam();
    const CommandLineOutcome outcome = process(c.arguments);
    EXPECT_EQ(outcome.Mode, c.mode);
    // The message is printed on a mismatch because it usually tells which rule was hit instead.
    EXPECT_EQ(outcome.ErrorCode(), c.code) << outcome.ErrorText().toStdString();
    if (c.check)
        c.check(outcome);
}

const QString kUnrecognised = QStringLiteral("Unrecognised command-line parameter: try -help");
// The two blanks at the end are part of the message, and the comparison is exact.
const QString kBatchNeedsTwo = QStringLiteral(
    "Invalid command-line parameters.  Batch mode requires two parameters, and options can be specified.  Use -help "
    "parameter to find out more.  ");

// Rows that combine conflicting switches fix the precedence. An unknown switch beats help, reset
// beats help, help beats batch, and interactive beats batch. To change the order of the checks in
// ProcessCommandLine is to change the outcome of such rows, so add a row whenever a new rule can
// clash with an old one.
const Case kCases[] = {
    {"NoArguments", {}, CommandLineMode::Ordinary, 0,
     [](const CommandLineOutcome &o) {
         EXPECT_FALSE(o.Settings.HasArguments);
         // On here without any switch, whereas batch mode turns it off unless -x is given.
         EXPECT_TRUE(o.Settings.IncludeExtendedProperties);
         // The default file names are expanded against the working folder just like names that
         // were typed.
         EXPECT_EQ(o.Settings.ReportFile, QStringLiteral("/work/run/output.txt"));
         EXPECT_EQ(o.Settings.ErrorsFile, QStringLiteral("/work/run/errors.txt"));
     }},
    {"UnknownShortFormsR", {"-r"}, CommandLineMode::Error, kUnrecognisedParameter,
     [](const CommandLineOutcome &o) { EXPECT_EQ(o.ErrorText(), withCommandLine(kUnrecognised, {"-r"})); }},
    {"UnknownShortForm6", {"-6", "a.sql", "b.sql"}, CommandLineMode::Error, kUnrecognisedParameter},
    {"UnknownShortForm7", {"-7"}, CommandLineMode::Error, kUnrecognisedParameter},
    {"UnknownShortFormBang", {"-!"}, CommandLineMode::Error, kUnrecognisedParameter},
    {"UnknownShortFormAmpersand", {"-&"}, CommandLineMode::Error, kUnrecognisedParameter},
    {"UnknownSwitchesReportWholeLine", {"-x", "-y", "a.sql"}, CommandLineMode::Error, kUnrecognisedParameter,
     [](const CommandLineOutcome &o) { EXPECT_EQ(o.ErrorText(), withCommandLine(kUnrecognised, {"-x", "-y", "a.sql"})); }},
    {"UnknownSwitchBeatsHelp", {"-help", "-zz"}, CommandLineMode::Error, kUnrecognisedParameter},
    {"SlashQuestionMarkIsHelp", {"/?"}, CommandLineMode::Help, kHelpRequested,
     [](const CommandLineOutcome &o) { EXPECT_EQ(o.ErrorText(), CommandLineHelpText()); }},
    {"HelpWinsOverBatch", {"-batch", "-help"}, CommandLineMode::Help, kHelpRequested},
    {"ResetInAnyCase", {"/RESET"}, CommandLineMode::Reset, 0},
    {"ResetBeforeHelp", {"-h", "-reset"}, CommandLineMode::Reset, 0},
    {"SingleArgumentIsProject", {"my.kpj"}, CommandLineMode::OpenProject, 0,
     [](const CommandLineOutcome &o) { EXPECT_EQ(o.Settings.ProjectFile, QStringLiteral("my.kpj")); }},
    {"AbsoluteSingleArgumentIsProject", {"/home/x/a.sql"}, CommandLineMode::OpenProject, 0,
     [](const CommandLineOutcome &o) { EXPECT_EQ(o.Settings.ProjectFile, QStringLiteral("/home/x/a.sql")); }},
    {"SingleArgumentWithOptionDoesNothing", {"my.kpj", "-x"}, CommandLineMode::Ordinary, 0,
     [](const CommandLineOutcome &o) {
         // The same "my.kpj" alone would open a project. With an option beside it the word is
         // taken neither as a project nor as a reference, and the program starts as usual without
         // an error.
         EXPECT_TRUE(o.Settings.ProjectFile.isEmpty());
         EXPECT_TRUE(o.Settings.SourceReference.isEmpty());
     }},
    {"BatchWithOneReference", {"-b", "src.sql"}, CommandLineMode::Error, kBatchNeedsTwoReferences,
     [](const CommandLineOutcome &o) {
         EXPECT_EQ(o.ErrorText(), withCommandLine(kBatchNeedsTwo, {"-b", "src.sql"}));
         // The batch flag stays off when the references are rejected, so it cannot be used to tell
         // that -b was typed.
         EXPECT_FALSE(o.Settings.BatchMode);
     }},
    {"BatchWithoutReferences", {"-b"}, CommandLineMode::Error, kBatchNeedsTwoReferences},
    {"InteractiveAlone", {"-i"}, CommandLineMode::Error, kInteractiveNeedsReference,
     [](const CommandLineOutcome &o) {
         // This message stands alone, without the full command line that the batch counterpart
         // appends.
         EXPECT_EQ(o.ErrorText(), QStringLiteral("Invalid command-line parameters.  Interactive option should have at "
                                                 "least 1 script / database reference."));
     }},
    {"InteractiveThreeReferences", {"-i", "a.sql", "b.sql", "c.sql"}, CommandLineMode::Error, kTooManyReferences,
     [](const CommandLineOutcome &o) {
         EXPECT_EQ(o.ErrorText(), QStringLiteral("Invalid command-line parameters.  Interactive or batch options "
                                                 "should have no more than 2 script / database references."));
     }},
    {"BatchCaptionsRejected", {"-b", "a.sql", "b.sql", "A", "B"}, CommandLineMode::Error, kTooManyReferences},
    {"InteractiveOneReference", {"-i", "a.sql"}, CommandLineMode::Interactive, 0,
     [](const CommandLineOutcome &o) {
         // Interactive mode expands the reference against the working folder; an immediate
         // comparison leaves it as typed.
         EXPECT_EQ(o.Settings.SourceReference, QStringLiteral("/work/run/a.sql"));
         EXPECT_TRUE(o.Settings.TargetReference.isEmpty());
         EXPECT_FALSE(o.Settings.BatchMode);
     }},
    {"InteractiveIgnoresOutput", {"-o", "report.txt", "-i", "a.sql", "b.sql"}, CommandLineMode::Interactive, 0,
     [](const CommandLineOutcome &o) {
         // The value of -o is consumed, so "report.txt" is not mistaken for a reference, but the
         // report keeps its default name. Without -i the same option is an error outside batch
         // mode.
         EXPECT_EQ(o.Settings.ReportFile, QStringLiteral("/work/run/output.txt"));
         EXPECT_EQ(o.Settings.TargetReference, QStringLiteral("/work/run/b.sql"));
     }},
    {"InteractiveWinsOverBatch", {"-b", "-i", "a.sql", "b.sql"}, CommandLineMode::Interactive, 0,
     [](const CommandLineOutcome &o) { EXPECT_FALSE(o.Settings.BatchMode); }},
    {"OutputWithoutBatch", {"-o", "report.txt", "a.sql", "b.sql"}, CommandLineMode::Error, kBatchOnlyOptions,
     [](const CommandLineOutcome &o) {
         EXPECT_EQ(o.ErrorText(), QStringLiteral("Invalid command-line parameters.  These options only apply to batch "
                                                 "mode operation.  Use -help parameter to find out more."));
     }},
    {"ErrorsWithoutBatch", {"-e", "e.txt"}, CommandLineMode::Error, kBatchOnlyOptions},
    {"GenerateWithoutTransform", {"-b", "-g", "out.sql", "a.sql", "b.sql"}, CommandLineMode::Error,
     kGenerateNeedsTransform,
     [](const CommandLineOutcome &o) {
         EXPECT_EQ(o.ErrorText(), QStringLiteral("Invalid command-line parameters.  -generatesql option requires the "
                                                 "-transform option to be specified."));
         // The file name is not stored when the option is refused.
         EXPECT_TRUE(o.Settings.GenerateSqlFile.isEmpty());
     }},
    {"BothSqlSyntaxes", {"-sql65", "-sql70", "a.sql", "b.sql"}, CommandLineMode::Error, kConflictingSqlSyntax,
     [](const CommandLineOutcome &o) {
         EXPECT_EQ(o.ErrorText(), QStringLiteral("Invalid command-line parameters.  Either -SQL65 or -SQL70 can be "
                                                 "used, not both."));
         // The flags are left in this state although the command line is refused. Callers have to
         // go by the mode, not by the flags. The next row adds a repeated -t to the conflict, and
         // the syntax error is the one reported.
         EXPECT_FALSE(o.Settings.ForceSql65);
         EXPECT_TRUE(o.Settings.ForceSql70);
     }},
    {"SyntaxConflictOverridesTransformError", {"-sql70", "-sql65", "-t", "a", "-t", "b"}, CommandLineMode::Error,
     kConflictingSqlSyntax},
    {"TransformTwice", {"-t", "a", "-t", "b", "x.sql", "y.sql"}, CommandLineMode::Error, kTransformNeedsOneValue,
     [](const CommandLineOutcome &o) {
         // Giving -t twice collects the values "a" and "b", and anything other than exactly one
         // value gives this error. The row after this has -t as the last word, so it has no value
         // at all and ends in the same code.
         EXPECT_EQ(o.ErrorText(), QStringLiteral("Invalid command-line parameters.  Transform option should have a "
                                                 "single parameter.  For example, -t \"\\FULL SCRIPT\"."));
     }},
    {"TransformLastWithoutValue", {"a.sql", "b.sql", "-t"}, CommandLineMode::Error, kTransformNeedsOneValue},
    {"TransformTakesSwitchAsPath", {"-t", "-x", "a.sql", "b.sql"}, CommandLineMode::ImmediateComparison, 0,
     [](const CommandLineOutcome &o) {
         // The word after -t is its value even if it looks like a switch. That leaves two
         // parameters and no mode switch, hence an immediate comparison with the references as
         // typed.
         EXPECT_EQ(o.Settings.TransformPath, QStringLiteral("-x"));
         EXPECT_EQ(o.Settings.SourceReference, QStringLiteral("a.sql"));
         EXPECT_EQ(o.Settings.TargetReference, QStringLiteral("b.sql"));
     }},
    {"Sql65Alone", {"-sql65", "-b", "a.sql", "b.sql"}, CommandLineMode::Batch, 0,
     [](const CommandLineOutcome &o) { EXPECT_TRUE(o.Settings.ForceSql65); }},
    {"OutputTwiceWithDifferentValues", {"-b", "-o", "first.txt", "-output", "second.txt", "a.sql", "b.sql"},
     CommandLineMode::Error, kOptionGivenTwice,
     [](const CommandLineOutcome &o) {
         // "-o" and "-output" share a key, so their values are compared with each other and the
         // message names the key. Repeating the same value, as the next row does, is accepted.
         EXPECT_EQ(o.ErrorText(), QStringLiteral("Invalid command-line parameters.  The -o option is given twice with "
                                                 "different values (\"first.txt\" and \"second.txt\")."));
     }},
    {"OutputTwiceWithTheSameValue", {"-b", "-o", "first.txt", "-o", "first.txt", "a.sql", "b.sql"},
     CommandLineMode::Batch, 0,
     [](const CommandLineOutcome &o) { EXPECT_EQ(o.Settings.ReportFile, QStringLiteral("/work/run/first.txt")); }},
    {"UnknownReportFormat", {"-b", "-f", "2.1", "a.sql", "b.sql"}, CommandLineMode::Error, kUnknownReportFormat,
     [](const CommandLineOutcome &o) {
         EXPECT_EQ(o.ErrorText(), QStringLiteral("Invalid command-line parameters.  Unknown report format \"2.1\": "
                                                 "-outputformat takes 2.2.1 or 2.3."));
     }},
    {"ReportIsTheSource", {"-b", "-o", "a.sql", "a.sql", "b.sql"}, CommandLineMode::Error, kOutputIsInput,
     [](const CommandLineOutcome &o) {
         // Both names become /work/run/a.sql before they are compared, so the clash is found by
         // full path and not by spelling. The next row relies on the same cleaning: "x/../e.txt"
         // and "e.txt" both end as /work/run/e.txt, so report and errors file collide.
         EXPECT_EQ(o.ErrorText(), QStringLiteral("Invalid command-line parameters.  The report file -o is the script "
                                                 "\"/work/run/a.sql\" being compared: it would be overwritten."));
     }},
    {"ErrorsFileIsTheReport", {"-b", "-o", "x/../e.txt", "-e", "e.txt", "a.sql", "b.sql"}, CommandLineMode::Error,
     kOutputsCollide},
    {"OutputLastWithoutValue", {"-b", "a.sql", "b.sql", "-o"}, CommandLineMode::Error, kOptionValueMissing,
     [](const CommandLineOutcome &o) {
         // Here -o is the last word and nothing is left to be its value. The general message names
         // the option by its key, while -t has a message of its own.
         EXPECT_EQ(o.ErrorText(), QStringLiteral("Invalid command-line parameters.  The -o option requires a value.  "
                                                 "Use -help parameter to find out more."));
     }},
    {"BatchFullSettings",
     {"/batch", "-t", "\\FULL SCRIPT", "-g", "gen/out.sql", "-e", "/tmp/e.txt", "-f", "2.2.1", "-a", "alter.sql",
      "-autodefaults", "-disablewarnings", "-d", "src.sql", "||srv|db|tgt.sql|sa|pw"},
     CommandLineMode::Batch, 0,
     [](const CommandLineOutcome &o) {
         // Uses nearly every batch option at once, so that one option swallowing another's value
         // would shift the settings below.
         const CommandLineSettings &s = o.Settings;
         EXPECT_TRUE(s.BatchMode);
         EXPECT_EQ(s.SourceReference, QStringLiteral("/work/run/src.sql"));
         // Only the script file inside the reference is expanded. The password stays in this
         // setting, because it is needed to connect; it is masked in CommandLineText alone.
         EXPECT_EQ(s.TargetReference, QStringLiteral("|| srv | db | /work/run/tgt.sql | sa | pw"));
         EXPECT_EQ(s.TransformPath, QStringLiteral("\\FULL SCRIPT"));
         EXPECT_EQ(s.GenerateSqlFile, QStringLiteral("/work/run/gen/out.sql"));
         EXPECT_EQ(s.ErrorsFile, QStringLiteral("/tmp/e.txt"));
         // There is no -o in this row, so the default remains even though the other files were
         // named.
         EXPECT_EQ(s.ReportFile, QStringLiteral("/work/run/output.txt"));
         EXPECT_EQ(s.ReportFormat, QStringLiteral("2.2.1"));
         // This name is kept as typed, unlike the -g file above, which was expanded.
         EXPECT_EQ(s.ChangeScriptFile, QStringLiteral("alter.sql"));
         EXPECT_TRUE(s.AcceptWorkingDefaults);
         EXPECT_TRUE(s.SuppressTransformWarnings);
         EXPECT_TRUE(s.DeleteScriptsOnExit);
         EXPECT_FALSE(s.IncludeExtendedProperties);
         // Guards against the target's password leaking into the stored command line, where the
         // reference reads "(removed)" in its place.
         EXPECT_FALSE(s.CommandLineText.contains(QStringLiteral("pw")));
     }},
    {"BatchWithExtendedProperties", {"-b", "-x", "a.sql", "b.sql"}, CommandLineMode::Batch, 0,
     [](const CommandLineOutcome &o) { EXPECT_TRUE(o.Settings.IncludeExtendedProperties); }},
    {"ImmediateComparisonWithCaptions", {"a.sql", "/abs/b.sql", "Old", "New"}, CommandLineMode::ImmediateComparison, 0,
     [](const CommandLineOutcome &o) {
         EXPECT_EQ(o.Settings.SourceReference, QStringLiteral("a.sql"));
         EXPECT_EQ(o.Settings.TargetReference, QStringLiteral("/abs/b.sql"));
         // The third and fourth parameters are captions in this mode only; with -b the same four
         // words are refused as too many references.
         EXPECT_EQ(o.Settings.SourceCaption, QStringLiteral("Old"));
         EXPECT_EQ(o.Settings.TargetCaption, QStringLiteral("New"));
         EXPECT_TRUE(o.Settings.IncludeExtendedProperties);
     }},
    {"TooManyParameters", {"1", "2", "3", "4", "5"}, CommandLineMode::Error, kTooManyParameters,
     [](const CommandLineOutcome &o) {
         // Four parameters are the limit, two references and two captions, so the fifth makes the
         // line invalid.
         EXPECT_EQ(o.ErrorText(),
                   withCommandLine(QStringLiteral("Unrecognised command-line syntax (too many parameters): try -help"),
                                   {"1", "2", "3", "4", "5"}));
     }},
    {"TestUpdateFolder", {"-testupdate", "/srv/upd", "-x"}, CommandLineMode::Ordinary, 0,
     [](const CommandLineOutcome &o) {
         // "/srv/upd" is taken as the value of the switch, not as a project or a reference, so the
         // mode stays ordinary.
         EXPECT_TRUE(o.Settings.UseTestUpdate);
         EXPECT_EQ(o.Settings.TestUpdateFolder, QStringLiteral("/srv/upd"));
     }},
    {"StartupPromptComesFirst", {"-startupprompt", "-splash", "-b", "a.sql", "b.sql"}, CommandLineMode::Batch, 0,
     [](const CommandLineOutcome &o) {
         // Must be an ASSERT: the lines below index the vector, and reading past its end would be
         // undefined. It leaves just this check, not the whole test.
         ASSERT_EQ(o.Pauses.size(), 2u);
         EXPECT_EQ(o.Pauses[0].Text, QStringLiteral("Startup delay requested - Press OK to continue"));
         EXPECT_EQ(o.Pauses[1].Title, QStringLiteral("Wait"));
         EXPECT_EQ(o.Pauses[1].Text, QStringLiteral("Click OK to continue"));
     }},
    {"SplashNotReachedOnUnknownSwitch", {"-s", "-zz"}, CommandLineMode::Error, kUnrecognisedParameter,
     [](const CommandLineOutcome &o) { EXPECT_TRUE(o.Pauses.empty()); }},
};

// The generator uses the row's name in place of a running number, so a single row can be picked
// with a test filter and keeps its name when rows are inserted.
INSTANTIATE_TEST_SUITE_P(CommandLines, ProcessCommandLineTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// The switch covers the scripts named on the command line, not files that are compared later in
// the same session.
TEST(CommandLineScripts, OnlyTheFirstRecordedComparisonIsDeleted)
{
    test::ScratchDir dir;
    const QString commandLineSource = dir.write(QStringLiteral("a.sql"), "a");
    const QString commandLineTarget = dir.write(QStringLiteral("b.sql"), "b");
    const QString laterSource = dir.write(QStringLiteral("c.sql"), "c");

    CommandLineSettings settings;
    settings.DeleteScriptsOnExit = true;
    settings.RecordCommandLineScripts(commandLineSource, commandLineTarget);
    // The second call is ignored as a whole; were it to add or replace, c.sql would appear in the
    // list and be deleted below.
    settings.RecordCommandLineScripts(laterSource, commandLineTarget);
    EXPECT_EQ(settings.ScriptsToDeleteOnExit(), (QStringList{commandLineSource, commandLineTarget}));

    DeleteCommandLineScripts(settings);
    EXPECT_FALSE(QFile::exists(commandLineSource));
    EXPECT_FALSE(QFile::exists(commandLineTarget));
    EXPECT_TRUE(QFile::exists(laterSource));
}

// The scripts are recorded as usual, but DeleteScriptsOnExit keeps its default, so the deletion
// step must leave the file alone.
TEST(CommandLineScripts, NothingIsDeletedWithoutTheSwitch)
{
    test::ScratchDir dir;
    const QString source = dir.write(QStringLiteral("a.sql"), "a");
    CommandLineSettings settings;
    // The null target stands for a comparison with a source only.
    settings.RecordCommandLineScripts(source, QString());
    DeleteCommandLineScripts(settings);
    EXPECT_TRUE(QFile::exists(source));
}

} // namespace
} // namespace kestrum
