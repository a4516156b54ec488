// The batch run with awkward inputs and outputs, as a user or a script would start it: every
// case gives its exit status, its message and exactly the files it should.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "test_support.h"

namespace kestrum {
namespace {

// What a finished run gave. The status starts at -1, which no test expects, so a run that never
// ended cannot pass for one with a real exit status.
struct RunResult
{
    int status = -1;
    QString err;
};

// The scripts differ on purpose: the second lacks column b of t and the whole table u.
const QByteArray kScriptA = "CREATE TABLE t (a int, b int)\r\nGO\r\nCREATE TABLE u (x int)\r\nGO\r\n";
const QByteArray kScriptB = "CREATE TABLE t (a int)\r\nGO\r\n";

// Starts the real program as a child process inside a scratch folder, so relative file names in
// the arguments and the default output names all resolve there.
class BatchFiles : public ::testing::Test
{
protected:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removed so that a run behaves on a desktop as it does on a machine without a display.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Qt takes its generic configuration and data folders from these variables, so the user's
        // own settings neither influence a run nor get changed by it.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path("data"));
        return env;
    }

    // Returns without waiting for the end, which lets a test keep two runs going at once. The
    // caller hands the process to finish.
    std::unique_ptr<QProcess> start(const QStringList &arguments) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setWorkingDirectory(m_dir.path("."));
        // Reading from the null device ends at once, so a run that asks for input cannot hang the
        // test.
        process->setStandardInputFile(QProcess::nullDevice());
        process->start(QStringLiteral(KESTRUM_PROGRAM), arguments);
        return process;
    }

    static RunResult finish(QProcess &process)
    {
        RunResult result;
        // A run that takes over 60 seconds is killed and then waited for, because a QProcess
        // should not be destroyed while its program still runs.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "kestrum did not finish";
            return result;
        }
        // The exit code means something only after a normal exit; a crash becomes -1.
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    RunResult run(const QStringList &arguments) const
    {
        const auto process = start(arguments);
        return finish(*process);
    }

    QString write(const QString &name, const QByteArray &bytes) const { return m_dir.write(name, bytes); }
    QString path(const QString &name) const { return m_dir.path(name); }
    QByteArray read(const QString &name) const { return test::readAll(path(name)); }
    bool exists(const QString &name) const { return QFileInfo::exists(path(name)); }
    // The report without its first (dated) line.
    QByteArray reportBody(const QString &name) const
    {
        // Without a line break indexOf gives -1, and mid(0) then keeps the whole text.
        const QByteArray all = read(name);
        return all.mid(all.indexOf('\n') + 1);
    }

    test::ScratchDir m_dir;
};

// ---- The command line -----------------------------------------------------------------------

struct CommandLineCase
{
    // Also becomes the test's name suffix, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char *name;
    QStringList arguments;
    const char *message; // a part of the message on standard error
    // GoogleTest finds this by its signature and prints the case name in place of the raw bytes of
    // the structure.
    friend void PrintTo(const CommandLineCase &c, std::ostream *os) { *os << c.name; }
};

class BatchCommandLine : public BatchFiles, public ::testing::WithParamInterface<CommandLineCase> {};

// Status 2 marks a refused command line, as opposed to 1 for a run that started and failed.
TEST_P(BatchCommandLine, IsRefusedBeforeAnythingIsReadOrWritten)
{
    const CommandLineCase &c = GetParam();
    write("a.sql", kScriptA);
    write("b.sql", kScriptB);
    // Made for every case, though only ReportIsALinkToTheSource uses it. There the names differ
    // and only the file behind the link is the same.
    ASSERT_TRUE(QFile::link(path("a.sql"), path("link-to-a.sql")));
    const RunResult r = run(c.arguments);
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    // Several cases name a script as an output, so a refusal that came after opening the output
    // would already have damaged it.
    EXPECT_EQ(read("a.sql"), kScriptA);
    EXPECT_EQ(read("b.sql"), kScriptB);
    // These are the files a batch run writes when -e and -o are not given.
    EXPECT_FALSE(exists("errors.txt"));
    EXPECT_FALSE(exists("output.txt"));
}

// The clashing files are spelled in different ways: the plain name, a leading "./", a detour
// through "sub/.." and a link. The test creates no folder sub, so "./sub/../a.sql" has to be
// recognised from the path's text alone. The last case gives four plain arguments where batch mode
// takes two.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchCommandLine,
    ::testing::Values(
        CommandLineCase{"ReportIsTheSource", {"-b", "-o", "a.sql", "a.sql", "b.sql"}, "The report file -o is the script"},
        CommandLineCase{"ErrorsFileIsTheTarget", {"-b", "-e", "./b.sql", "a.sql", "b.sql"}, "The errors file -e is the script"},
        CommandLineCase{"ErrorsFileIsTheSource", {"-b", "-e", "./sub/../a.sql", "a.sql", "b.sql"},
                        "The errors file -e is the script"},
        CommandLineCase{"ChangeScriptIsTheTarget", {"-b", "-t", "\\FULL SCRIPT", "-g", "b.sql", "a.sql", "b.sql"},
                        "The change-script file -g is the script"},
        CommandLineCase{"ReportIsALinkToTheSource", {"-b", "-o", "link-to-a.sql", "a.sql", "b.sql"},
                        "The report file -o is the script"},
        CommandLineCase{"ReportIsTheErrorsFile", {"-b", "-o", "out.txt", "-e", "sub/../out.txt", "a.sql", "b.sql"},
                        "The report file -o and the errors file -e are the same file"},
        CommandLineCase{"UnknownFormat", {"-b", "-f", "9.9", "a.sql", "b.sql"}, "Unknown report format \"9.9\""},
        CommandLineCase{"OutputTwiceWithDifferentValues", {"-b", "-o", "x.txt", "-o", "y.txt", "a.sql", "b.sql"},
                        "The -o option is given twice with different values"},
        CommandLineCase{"CaptionsInBatchMode", {"-b", "a.sql", "b.sql", "A", "B"}, "no more than 2 script"}),
    [](const auto &info) { return std::string(info.param.name); });

// Counterpart of OutputTwiceWithDifferentValues: only a conflict is refused, not the repetition.
// The status is 0 although the scripts differ, so differences found are not a failure.
TEST_F(BatchFiles, SameSwitchTwiceWithTheSameValueIsAccepted)
{
    write("a.sql", kScriptA);
    write("b.sql", kScriptB);
    const RunResult r = run({"-b", "-o", "r.txt", "-o", "r.txt", "a.sql", "b.sql"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(exists("r.txt"));
}

// ---- Failed runs ----------------------------------------------------------------------------

TEST_F(BatchFiles, FailedRunLeavesAnEarlierReportAndTheScriptsAlone)
{
    write("a.sql", kScriptA);
    write("report.txt", "earlier report\r\n");
    // The test never writes missing.sql, so the command line is accepted and the run fails later,
    // with status 1.
    const RunResult r = run({"-b", "-d", "-o", "report.txt", "a.sql", "missing.sql"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read("report.txt"), "earlier report\r\n");
    EXPECT_EQ(read("a.sql"), kScriptA); // -delete acts only after a comparison that succeeded
    EXPECT_TRUE(exists("errors.txt"));
}

// Counterpart of the failed run above, with the same -d switch: both scripts go, and the report
// made from them stays.
TEST_F(BatchFiles, DeleteAfterSuccess)
{
    write("a.sql", kScriptA);
    write("b.sql", kScriptB);
    const RunResult r = run({"-b", "-d", "a.sql", "b.sql"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(exists("a.sql"));
    EXPECT_FALSE(exists("b.sql"));
    EXPECT_TRUE(exists("output.txt"));
}

// Both scripts are valid, so it is the unknown transform path that fails the run. No report may
// then remain, while the reason must stand both on standard error and in the errors file.
TEST_F(BatchFiles, FailureAfterTheComparisonLeavesNoReport)
{
    write("a.sql", kScriptA);
    write("b.sql", kScriptB);
    const RunResult r = run({"-b", "-t", "\\NO SUCH NODE", "a.sql", "b.sql"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("Unable to find node from path")) << r.err.toStdString();
    EXPECT_FALSE(exists("output.txt"));
    EXPECT_TRUE(read("errors.txt").contains("Error During Transform: Unable to find node from path"));
}

TEST_F(BatchFiles, LinkLeftInTheFolderIsNotFollowed)
{
    write("a.sql", kScriptA);
    write("b.sql", kScriptB);
    // The links below point here. A run that opened one of them for writing would replace "keep"
    // with its own text.
    const QString victim = write("victim.txt", "keep");
    for (const char *scratch : {"output.txt.part", "errors.txt.part", "output.txt.tmp"})
        ASSERT_TRUE(QFile::link(victim, path(QString::fromLatin1(scratch))));
    const RunResult r = run({"-b", "a.sql", "b.sql"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(test::readAll(victim), "keep");
    // Leaving the links alone is not enough; the run must still produce a real report.
    EXPECT_TRUE(read("output.txt").contains("Total Nodes = "));
}

TEST_F(BatchFiles, NearlyFullFileSystem)
{
    test::SmallFileSystem disk(32);
    // Where the small file system cannot be mounted the test is skipped, not failed.
    if (!disk.Mounted())
        GTEST_SKIP() << disk.SkipReason().toStdString();
    // Enough tables for a report larger than the file system.
    QByteArray many;
    // Each table takes 50 bytes plus the digits of its number, 160,890 bytes of script in all.
    for (int i = 0; i < 3000; ++i)
        many += "CREATE TABLE table_with_a_long_name_" + QByteArray::number(i) + " (a int)\r\nGO\r\n";
    write("a.sql", many);
    write("b.sql", kScriptB);
    const QString report = disk.path("report.txt");
    // The errors file stays in the scratch folder, so only the report can run out of space.
    const RunResult r = run({"-b", "-o", report, "-e", path("errors.txt"), "a.sql", "b.sql"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("Unable to write the file")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(report));
    // Hidden files are listed too, so a partial or temporary file left under another name is
    // noticed.
    EXPECT_EQ(QDir(disk.path(".")).entryList(QDir::Files | QDir::Hidden), QStringList());

    // The errors file on the full disk fails the run the same way.
    const RunResult errors = run({"-b", "-o", path("r.txt"), "-e", disk.path("errors.txt"), "a.sql", "b.sql"});
    // Either outcome is accepted, since it depends on whether the file fits, but a failed run must
    // not leave a piece of it behind.
    if (errors.status == 0) {
        // A small errors file may fit: it is then whole.
        EXPECT_TRUE(test::readAll(disk.path("errors.txt")).startsWith("Error Output File - "));
    } else {
        EXPECT_EQ(errors.status, 1);
        EXPECT_FALSE(QFileInfo::exists(disk.path("errors.txt")));
    }
}

// Two runs writing one report at the same time must leave one complete report, whichever it is,
// and not a mixture. Separate errors files keep the report the only output they share.
TEST_F(BatchFiles, ConcurrentRunsOnOneReport)
{
    write("a.sql", kScriptA);
    write("b.sql", kScriptB);
    write("c.sql", "CREATE TABLE v (a int)\r\nGO\r\n");
    // These runs go one after the other and give the two texts that the shared report is later
    // held against.
    ASSERT_EQ(run({"-b", "-o", "one.txt", "-e", "e1.txt", "a.sql", "b.sql"}).status, 0);
    ASSERT_EQ(run({"-b", "-o", "two.txt", "-e", "e2.txt", "a.sql", "c.sql"}).status, 0);
    const QByteArray one = reportBody("one.txt");
    const QByteArray two = reportBody("two.txt");
    // Equal reports would make the check in the loop unable to notice a mixture.
    ASSERT_NE(one, two);
    // A clash depends on timing, so many rounds raise the chance of meeting one.
    for (int round = 0; round < 50; ++round) {
        // Both are started before either is waited for; otherwise they would not overlap.
        auto first = start({"-b", "-o", "shared.txt", "-e", "e1.txt", "a.sql", "b.sql"});
        auto second = start({"-b", "-o", "shared.txt", "-e", "e2.txt", "a.sql", "c.sql"});
        const RunResult r1 = finish(*first);
        const RunResult r2 = finish(*second);
        ASSERT_EQ(r1.status, 0) << round << r1.err.toStdString();
        ASSERT_EQ(r2.status, 0) << round << r2.err.toStdString();
        const QByteArray body = reportBody("shared.txt");
        ASSERT_TRUE(body == one || body == two) << round;
    }
    // The pattern also catches leftovers whose names begin with the report's name.
    EXPECT_EQ(QDir(path(".")).entryList({"shared.txt*"}, QDir::Files | QDir::Hidden), QStringList{"shared.txt"});
}

// ---- Script input ---------------------------------------------------------------------------

QByteArray utf16BigEndian(const QString &text)
{
    // The big-endian byte order mark, which comes before the text.
    QByteArray bytes("\xFE\xFF", 2);
    for (QChar c : text) {
        // High byte first: "C", U+0043, becomes 00 43. Characters above U+FFFF come out right as
        // well, since their two surrogates are separate units here.
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

// A source script to be compared with kScriptB, and what the run must then give.
struct InputCase
{
    const char *name;
    QByteArray source;
    int status;
    const char *report; // a part of the report; empty when there must be none
    const char *errors; // a part of the errors file or of standard error
    friend void PrintTo(const InputCase &c, std::ostream *os) { *os << c.name; }
};

class BatchInput : public BatchFiles, public ::testing::WithParamInterface<InputCase> {};

TEST_P(BatchInput, GivesItsStatusReportAndMessages)
{
    const InputCase &c = GetParam();
    write("a.sql", c.source);
    write("b.sql", kScriptB);
    const RunResult r = run({"-b", "a.sql", "b.sql"});
    EXPECT_EQ(r.status, c.status) << r.err.toStdString();
    // The report is Windows-1252 text here (every character of these cases has a byte there).
    const QString report = QString::fromLatin1(read("output.txt"));
    // Empty text demands that the file be absent. It needs its own branch because every report
    // contains the empty text.
    if (std::strlen(c.report) == 0)
        EXPECT_FALSE(exists("output.txt"));
    else
        EXPECT_TRUE(report.contains(QString::fromUtf8(c.report))) << report.toStdString();
    // A message may appear in either place, so both are searched together. Empty expected text is
    // found in anything, so those cases check no message.
    const QString errors = QString::fromLatin1(read("errors.txt")) + r.err;
    EXPECT_TRUE(errors.contains(QString::fromUtf8(c.errors))) << errors.toStdString();
}

// Puts a comment line before each table. With "\r" as the line end, a reader that did not take it
// for one would see a single comment running to the end, and t299 would be missing from the
// report.
QByteArray tablesWithLineEnd(int count, const char *lineEnd)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "-- table " + QByteArray::number(i) + lineEnd + "CREATE TABLE t" + QByteArray::number(i) + " (a int)" +
                lineEnd + "GO" + lineEnd;
    return text;
}

QByteArray randomBytes(int count)
{
    QByteArray bytes;
    // The fixed start makes the bytes the same in every run, so a failure can be repeated.
    // Unsigned overflow simply wraps at 32 bits.
    quint32 state = 99;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the lowest bits of such a generator repeat after very few
        // steps.
        bytes += char(state >> 16);
    }
    return bytes;
}

// Depth 2 gives CHECK (((a > 0))), one pair more than the depth; the final parenthesis closes the
// column list.
QByteArray deepCheck(int depth)
{
    return "CREATE TABLE t (a int CONSTRAINT ck CHECK (" + QByteArray(depth, '(') + "a > 0" + QByteArray(depth, ')') +
           "))\r\nGO\r\n";
}

// Faulty SQL and input that is no text are treated differently: unterminated names or comments and
// deep nesting are reported with status 0 and a report, while NUL or random bytes give status 1
// and none. NulBytes passes its length because a QByteArray built from the literal alone would
// stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchInput,
    ::testing::Values(
        InputCase{"Utf16BigEndian", utf16BigEndian(QString::fromLatin1(kScriptA)), 0, "Total Nodes = ", ""},
        InputCase{"Utf8WithoutMark", QByteArray("CREATE TABLE [caf\xC3\xA9] (a int)\nGO\n"), 0, "caf\xC3\xA9",
                  "read as UTF-8"},
        InputCase{"CrOnlyLineEnds", tablesWithLineEnd(300, "\r"), 0, "t299", ""},
        InputCase{"UnterminatedComment", "/* open\r\nGO\r\nCREATE TABLE t (a int)\r\nGO\r\n", 0, "Total Nodes = ",
                  "Unterminated comment: the \"/*\" on line 1"},
        InputCase{"UnterminatedBracket", "CREATE TABLE [t (a int)\r\nGO\r\n", 0, "Total Nodes = ",
                  "Unterminated name: the \"[\" on line 1"},
        InputCase{"UnterminatedQuote", "CREATE TABLE \"t (a int)\r\nGO\r\n", 0, "Total Nodes = ",
                  "Unterminated name: the \"\"\" on line 1"},
        InputCase{"NulBytes", QByteArray("CREATE TABLE t (a int)\0\r\nGO\r\n", 28), 1, "", "is not a text script"},
        InputCase{"RandomBytes", randomBytes(4096), 1, "", "is not a text script"},
        InputCase{"DeepNesting", deepCheck(100000), 0, "Total Nodes = ", "nested too deeply"}),
    [](const auto &info) { return std::string(info.param.name); });

// Both scripts hold a check, a default, a computed column and a view nested this deep, differing
// only innermost: the comparison meets two deep texts on every side.
QByteArray deepObjects(int depth, const char *value)
{
    // Depth 2 turns "a > 0" into "((a > 0))". The stated return type yields a finished QByteArray
    // even where Qt's string builder makes + return an expression that refers to temporaries.
    const auto nest = [depth](const QByteArray &inner) -> QByteArray { return QByteArray(depth, '(') + inner + QByteArray(depth, ')'); };
    return "CREATE TABLE t (a int CONSTRAINT ck CHECK " + nest(QByteArray("a > ") + value) + ",\r\n" +
           "  b int CONSTRAINT df DEFAULT " + nest(value) + ",\r\n" + "  c AS " + nest(QByteArray("a + ") + value) +
           ")\r\nGO\r\nCREATE VIEW v AS SELECT " + nest(QByteArray("a + ") + value) + " AS x FROM t\r\nGO\r\n";
}

// The values 0 and 1 differ only at the innermost level, so the table and the view appear as
// expected only if the comparison copes with the nesting. A stack overflow would show as status
// -1.
TEST_F(BatchFiles, TwoDeeplyNestedScriptsAreCompared)
{
    // Below the reader's limit (the comparison follows the nesting), and far beyond it.
    for (const int depth : {900, 100000}) {
        // Adds the depth to failure messages, since both passes go through the same checks.
        SCOPED_TRACE(depth);
        write("a.sql", deepObjects(depth, "0"));
        write("b.sql", deepObjects(depth, "1"));
        const RunResult r = run({"-b", "a.sql", "b.sql"});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        const QByteArray report = read("output.txt");
        EXPECT_TRUE(report.contains("  <>  dbo.t")) << report.toStdString();
        EXPECT_TRUE(report.contains("dbo.v")) << report.toStdString();
        // Here 1000 merely tells the two passes apart; only the deeper one has to report its
        // nesting.
        if (depth > 1000) {
            const QByteArray errors = read("errors.txt");
            EXPECT_TRUE(errors.contains("Parse Error: \"nested too deeply\" (line: 1)")) << errors.toStdString();
        }
    }
}

// ---- Names in the report --------------------------------------------------------------------

TEST_F(BatchFiles, NameWithALineBreakCannotForgeALine)
{
    // The literal is split after \xA0 because a hexadecimal escape takes in all hexadecimal digits
    // that follow, and the F of "Forged" is one.
    write("a.sql", "CREATE TABLE [x\r\n  = \xA0" "Forged] (a int)\r\nGO\r\n");
    write("b.sql", kScriptB);
    const RunResult r = run({"-b", "a.sql", "b.sql"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QByteArray report = read("output.txt");
    // The break must appear as the visible characters \r\n, with the rest of the name still on the
    // same line.
    EXPECT_TRUE(report.contains("x\\r\\n  = \xA0" "Forged")) << report.toStdString();
    // The second half of the name begins with "  = ", so it would start a line of its own if the
    // break got through.
    for (const QByteArray &line : report.split('\n'))
        EXPECT_FALSE(line.startsWith("  = ")) << line.toStdString();
}

QString utf16Text(const QByteArray &bytes)
{
    // Without the FF FE mark the result is empty, so a file in an 8-bit encoding fails the checks
    // that follow.
    if (!bytes.startsWith("\xFF\xFE"))
        return QString();
    // Skips the two bytes of the mark and counts in code units: a file of 12 bytes gives (12 - 2)
    // / 2 = 5.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

TEST_F(BatchFiles, NoCharacterIsLostToWindows1252)
{
    // U+0081 has no Windows-1252 byte although it is below U+0100: as a control character it
    // is written escaped. A character above U+00FF makes the report UTF-16, and a message that
    // holds one makes the errors file UTF-16.
    write("a.sql", test::utf16File(QStringLiteral("CREATE TABLE [a\u0081b] (a int)\r\nGO\r\n"
                                                  "CREATE TABLE [\u20AC\u0101] (a int)\r\nGO\r\n"
                                                  "CREATE TABLE w (a int CONSTRAINT c CHECK \u0102)\r\nGO\r\n")));
    write("b.sql", kScriptB);
    const RunResult r = run({"-b", "a.sql", "b.sql"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QString report = utf16Text(read("output.txt"));
    // The escape is expected even though this report is UTF-16 and could hold the control
    // character itself.
    EXPECT_TRUE(report.contains(QStringLiteral("a\\x81b"))) << report.toStdString();
    // The euro sign has a Windows-1252 byte but U+0101 has none, so it is the second character
    // that forces UTF-16.
    EXPECT_TRUE(report.contains(QStringLiteral("\u20AC\u0101"))) << report.toStdString();
    const QString errors = utf16Text(read("errors.txt"));
    // Finding the heading in the decoded text shows that the file is UTF-16 from its first line,
    // not only from the message that needed it.
    EXPECT_TRUE(errors.startsWith(QStringLiteral("Error Output File - "))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("\u0102"))) << errors.toStdString();
}

} // namespace
} // namespace kestrum
