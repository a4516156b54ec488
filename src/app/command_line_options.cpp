/*
 * Holds the program's command-line vocabulary: a table of switch names that is copied into a
 * parser, and the help text for users. The table has to be loaded before the parser reads its
 * arguments, or a switch such as -o counts as unrecognised and its value as a positional
 * parameter. The help text is separate wording, so a change to the table does not reach it.
 */
#include "app/command_line_options.h"

#include "app/command_line_parser.h"

namespace kestrum {

void DeclareProgramOptions(TQFCommandLineParser &parser)
{
    // One row per spelling: -help, -h and -? are three rows with the key H, so later code asks
    // only for H.
    struct Declaration
    {
        // What the user types after '-' or '/'. It must match in full, so -out does not select
        // OUTPUT.
        const char *name;
        // Not compared with what is typed. It has to agree with the key strings that
        // ProcessCommandLine and the value checks ask for, "_" and "!" included.
        const char *key;
        // How many following arguments the switch takes. With 1, the next argument is taken
        // whatever it looks like: in "-o -b" the file name is "-b" and batch mode is not switched
        // on.
        int values;
    };
    // Long and short forms share a key. A short form exists only where listed here: "-r",
    // "-6" and the like are unknown switches, not abbreviations.
    static const Declaration declarations[] = {
        {"STARTUPPROMPT", "_", 0},
        {"?", "H", 0},
        {"H", "H", 0},
        {"HELP", "H", 0},
        {"RESET", "R", 0},
        {"BATCH", "B", 0},
        {"B", "B", 0},
        {"INTERACTIVE", "I", 0},
        {"I", "I", 0},
        {"DELETE", "D", 0},
        {"D", "D", 0},
        {"OUTPUT", "O", 1},
        {"O", "O", 1},
        {"OUTPUTFORMAT", "F", 1},
        {"F", "F", 1},
        {"ERRORS", "E", 1},
        {"E", "E", 1},
        {"TESTUPDATE", "TESTUPDATE", 1},
        {"TRANSFORM", "T", 1},
        {"T", "T", 1},
        {"SQL65", "6", 0},
        {"SQL70", "7", 0},
        {"AUTODEFAULTS", "!", 0},
        {"ALTERSQL", "A", 1},
        {"A", "A", 1},
        {"DISABLEWARNINGS", "&", 0},
        {"GENERATESQL", "G", 1},
        {"G", "G", 1},
        {"EXTENDEDPROPS", "X", 0},
        {"X", "X", 0},
        {"SPLASH", "S", 0},
        {"S", "S", 0},
    };
    // The true makes matching ignore case, so -Batch works like -BATCH. AddOption only appends, so
    // a second call on the same parser would add each row again.
    for (const Declaration &d : declarations)
        parser.AddOption(QString::fromLatin1(d.name), QString::fromLatin1(d.key), true, d.values);
}

QString CommandLineHelpText()
{
    // ProcessCommandLine hands this to SetError under kHelpRequested. Some accepted switches are
    // not listed: -testupdate, -autodefaults, -splash and -startupprompt. The adjacent literals
    // join into one string, so a new line of text needs its own CR LF.
    return QStringLiteral(
        "Kestrum takes the following command-line parameters:\r\n"
        "  <param 1> = source item to compare\r\n"
        "  <param 2> = target item to compare\r\n"
        "  [<param 3>] = caption for source item (optional)\r\n"
        "  [<param 4>] = caption for target item (optional)\r\n"
        "\r\n"
        "Additional options can be specified:\r\n"
        "  -interactive or -i = interactive mode \r\n"
        "      (substitutes references but waits for user to initiate comparison\r\n"
        "       - <param 2> can be omitted)\r\n"
        "  -batch or -b = non-interactive mode (hides application)\r\n"
        "  -transform or -t \"<tree node path>\" = transform specified node\r\n"
        "  -disablewarnings = disable the display of transform error warnings\r\n"
        "      (this is not recommended because the warnings are usually\r\n"
        "       shown when transform failure is imminent and the transform\r\n"
        "       should be aborted by the user)\r\n"
        "  -altersql or -a \"<file name>\" = output a transform SQL file with the\r\n"
        "                                               specified name \r\n"
        "  -generatesql or -g \"<file name>\" = generate transform sql \r\n"
        "      (without transforming target database, works only with \r\n"
        "       \"-batch\" option)\r\n"
        "     (available in batch mode only and overrides GUI options)\r\n"
        "  -errors or -e \"<file name>\" = produce an output file for errors\r\n"
        "  -output or -o \"<file name>\" = produce an output report file\r\n"
        "  -outputformat or -f \"<format version>\" = output report format in older format\r\n"
        "  -delete or -d = delete source and target files on exit\r\n"
        "  -sql65 = force transform sql file to be written using SQL 6.5 syntax\r\n"
        "  -sql70 = force transform sql file to be written using SQL 7.0 syntax\r\n"
        "  -extendedprops or -x = include extended properties in comparison\r\n"
        "    [ NOTE: In release 2.1 the default is to not include extended\r\n"
        "                  properties when running in batch mode ]\r\n"
        "  -reset = clear out all old registry entries and start over\r\n"
        "           [ NOTE: this should only be used as a last resort if \r\n"
        "                    Kestrum won't start up ]\r\n"
        "  -help or -h = this information");
}

} // namespace kestrum
