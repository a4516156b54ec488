/*
 * Command lines are parsed here against the program's real option declarations, and the tests look
 * at what ends up as found options, positional parameters or unrecognised switches. One test
 * declares its own options to isolate name lookup. The rest cover reference texts, the
 * bar-separated form that names a server, database, script file, login and password: how the
 * password is masked and how the script path is made absolute.
 */
#include "app/command_line_options.h"
#include "app/command_line_parser.h"
#include "workflow/reference_text.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// Holds a parser that has already run, so a test can query it at once. Options must be declared
// before Parse, since a word counts as a switch value or a slash switch only by its declaration.
struct Parsed
{
    // The program name goes in front because the parser expects a full argument list; it is not
    // counted by ArgumentCount.
    explicit Parsed(QStringList arguments) : parser(QStringList{QStringLiteral("kestrum")} + arguments)
    {
        DeclareProgramOptions(parser);
        parser.Parse();
    }
    TQFCommandLineParser parser;
};

TEST(CommandLineParser, ShortFormsExistOnlyWhereDeclared)
{
    // A lone dash and the overlong "-outputs" are in the list too: a dash always makes a switch
    // here, and a declared name must match in full.
    for (const char *argument : {"-r", "-6", "-7", "-!", "-&", "-_", "-y", "-", "-outputs"}) {
        Parsed p({QString::fromLatin1(argument)});
        EXPECT_EQ(p.parser.UnrecognisedCount(), 1) << argument;
        EXPECT_EQ(p.parser.FoundCount(), 0) << argument;
    }
    // Dash and slash are interchangeable for declared names and case does not matter. The keys
    // checked below are what the long names map to, even where the key itself is no valid switch,
    // as with R or 6.
    Parsed p({"-reset", "/SQL65", "-Sql70", "/AutoDefaults", "-DISABLEWARNINGS", "/?", "-h", "-Help"});
    EXPECT_EQ(p.parser.UnrecognisedCount(), 0);
    for (const char *key : {"R", "6", "7", "!", "&", "H"})
        EXPECT_TRUE(p.parser.IsFound(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(p.parser.IsFound(QStringLiteral("B")));
}

TEST(CommandLineParser, SlashStartsSwitchOnlyForDeclaredNames)
{
    // Only "/b" is declared, so the other slash words stay parameters and Unix paths survive.
    // "-/home" starts with a dash and therefore counts as an unknown switch.
    Parsed p({"/home/me/a.sql", "/b", "/", "/tmp/b.sql", "-/home"});
    EXPECT_EQ(p.parser.Parameters(), (QStringList{"/home/me/a.sql", "/", "/tmp/b.sql"}));
    EXPECT_TRUE(p.parser.IsFound(QStringLiteral("B")));
    EXPECT_EQ(p.parser.UnrecognisedCount(), 1);
    EXPECT_EQ(p.parser.UnrecognisedSwitches(), QStringList{"-/home"});
}

TEST(CommandLineParser, ValuesAreTakenVerbatimAndFirstFoundWins)
{
    // "-t" takes the next word whatever it looks like, so "-x" is its value and X is never found.
    // "third.txt" is consumed by "-output" and appears neither in the values of O nor among the
    // parameters.
    Parsed p({"-t", "-x", "-o", "first.txt", "a.sql", "-O", "second.txt", "-output", "third.txt", "b.sql"});
    ASSERT_NE(p.parser.Found(QStringLiteral("t")), nullptr);
    EXPECT_EQ(p.parser.Found(QStringLiteral("T"))->Values(), QStringList{"-x"});
    EXPECT_FALSE(p.parser.IsFound(QStringLiteral("X")));
    // "-o" and "-O" are one declared option; "-output" another with the same key.
    const TQFCommandLineOption *output = p.parser.Found(QStringLiteral("o"));
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->Name(), QStringLiteral("O"));
    EXPECT_EQ(output->Values(), (QStringList{"first.txt", "second.txt"}));
    EXPECT_EQ(output->Value(), QStringLiteral("first.txt"));
    EXPECT_EQ(p.parser.Parameters(), (QStringList{"a.sql", "b.sql"}));
    EXPECT_EQ(p.parser.MissingValueOption(), nullptr);
}

TEST(CommandLineParser, EmptyArgumentsAreSkippedButAnEmptyValueIsKept)
{
    // The word after "-e" is its value even when empty, while the first and last words are
    // dropped. All five still count in ArgumentCount.
    Parsed p({"", "-e", "", "a.sql", ""});
    EXPECT_EQ(p.parser.Found(QStringLiteral("E"))->Values(), QStringList{QString()});
    EXPECT_EQ(p.parser.Parameters(), QStringList{"a.sql"});
    EXPECT_EQ(p.parser.ArgumentCount(), 5);
}

TEST(CommandLineParser, OptionLastWithoutItsValueIsReported)
{
    // The option still counts as found, but with no values, so callers must check for a missing
    // value before reading one.
    Parsed p({"a.sql", "-g"});
    ASSERT_NE(p.parser.MissingValueOption(), nullptr);
    EXPECT_EQ(p.parser.MissingValueOption()->Key(), QStringLiteral("G"));
    EXPECT_TRUE(p.parser.Found(QStringLiteral("G"))->Values().isEmpty());
}

TEST(CommandLineParser, FindOptionTrimsAndHonoursCase)
{
    TQFCommandLineParser parser;
    // The third argument says whether case is ignored and the last how many values follow. The two
    // "loose" options match the same text, and the one added first is returned.
    parser.AddOption(QStringLiteral("Exact"), QStringLiteral("E"), false, 0);
    parser.AddOption(QStringLiteral("LOOSE"), QStringLiteral("L"), true, 0);
    parser.AddOption(QStringLiteral("loose"), QStringLiteral("SECOND"), true, 0);
    EXPECT_TRUE(parser.IsOption(QStringLiteral(" Exact ")));
    EXPECT_FALSE(parser.IsOption(QStringLiteral("exact")));
    ASSERT_NE(parser.FindOption(QStringLiteral("Loose ")), nullptr);
    EXPECT_EQ(parser.FindOption(QStringLiteral("Loose "))->Key(), QStringLiteral("L"));
}

TEST(CommandLineParser, CommandLineTextRemovesPasswords)
{
    // The password is everything after the fifth field begins, so "p|w d" goes as a whole, bar and
    // space included. The second reference has no password and stays untouched; the value of "-o"
    // is masked as well.
    Parsed p({"-b", "||srv|db|src.sql|sa|p|w d", "|| srv | db | tgt.sql", "-o", "||x|y|z|me|secret"});
    EXPECT_EQ(p.parser.CommandLineText(),
              QStringLiteral("kestrum -b ||srv|db|src.sql|sa|(removed) || srv | db | tgt.sql -o ||x|y|z|me|(removed)"));
}

TEST(ReferenceText, MaskLeavesEverythingButThePassword)
{
    EXPECT_EQ(MaskReferencePassword(QStringLiteral("||s|d|f|login|")), QStringLiteral("||s|d|f|login|"));
    EXPECT_EQ(MaskReferencePassword(QStringLiteral("||s|d|f|login")), QStringLiteral("||s|d|f|login"));
    // Leading blanks and an empty login do not shift the fields, so the password is still found.
    EXPECT_EQ(MaskReferencePassword(QStringLiteral("  ||s|d|f||pw")), QStringLiteral("  ||s|d|f||(removed)"));
    // Without the leading double bar this is a plain path, however many bars it contains.
    EXPECT_EQ(MaskReferencePassword(QStringLiteral("/home/a|b|c|d|e|f.sql")), QStringLiteral("/home/a|b|c|d|e|f.sql"));
    // What the reference reader would take as the password is what disappears.
    const ReferenceParts parts = ParseReferenceText(QStringLiteral("||s|d|f|login|a|b"));
    EXPECT_EQ(parts.Login, QStringLiteral("login"));
    EXPECT_EQ(parts.Password, QStringLiteral("a|b"));
}

TEST(ReferenceText, NormaliseMakesTheScriptFileAbsolute)
{
    EXPECT_EQ(NormaliseReferenceText(QStringLiteral("a.sql"), QStringLiteral("/work/x")), QStringLiteral("/work/x/a.sql"));
    EXPECT_EQ(NormaliseReferenceText(QStringLiteral("../b.sql"), QStringLiteral("/work/x")), QStringLiteral("/work/b.sql"));
    EXPECT_EQ(NormaliseReferenceText(QStringLiteral("/abs/c.sql"), QStringLiteral("/work")), QStringLiteral("/abs/c.sql"));
    // The reference is rebuilt with a space on each side of the bars, and only the third field is
    // expanded.
    EXPECT_EQ(NormaliseReferenceText(QStringLiteral("||srv|db|out.sql|sa|pw"), QStringLiteral("/w")),
              QStringLiteral("|| srv | db | /w/out.sql | sa | pw"));
    // No script file named: nothing to expand.
    EXPECT_EQ(NormaliseReferenceText(QStringLiteral("||srv|db"), QStringLiteral("/w")), QStringLiteral("||srv|db"));
}

} // namespace
} // namespace kestrum
