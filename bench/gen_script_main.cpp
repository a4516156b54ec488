// kestrum_genscript: writes a deterministic SSMS-style creation script for benchmarks.
//
//   kestrum_genscript SIZE_MB OUTPUT [--utf16] [--seed N] [--lf-share F] [--no-wrappers]
//                     [--plain-routines] [--no-extprops] [--no-views] [--no-procs]
//                     [--columns MIN-MAX] [--unicode-every N] [--functions] [--triggers]
//                     [--drops] [--wrap-extprops] [--all-forms] [--tables N]
//
// --all-forms is --functions --triggers --drops --wrap-extprops.
#include "script_generator.h"

#include "foundation/exceptions.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using kestrum::bench::GeneratedScriptStats;
using kestrum::bench::ScriptGenerator;
using kestrum::bench::ScriptGeneratorOptions;

namespace {

// Prints the accepted command line to stderr and returns the status for a bad one, so main can
// leave with "return usage()" before the output file is opened.
int usage()
{
    std::fprintf(stderr,
                 "usage: kestrum_genscript SIZE_MB OUTPUT [--utf16] [--seed N] [--lf-share F] [--no-wrappers]\n"
                 "                         [--plain-routines] [--no-extprops] [--no-views] [--no-procs]\n"
                 "                         [--columns MIN-MAX] [--unicode-every N] [--functions] [--triggers]\n"
                 "                         [--drops] [--wrap-extprops] [--all-forms] [--tables N]\n");
    return 2;
}

} // namespace

// The size and the output path come first; the options after them may stand in any order, and a
// repeated one overrides its earlier value. The exit status is 0 for a finished script, 1 when
// writing it throws and 2 for a bad command line.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    bool ok = false;
    const double megabytes = args.at(0).toDouble(&ok);
    if (!ok || megabytes <= 0)
        return usage();
    ScriptGeneratorOptions options;
    // Fractions are allowed: 0.5 gives 524288 bytes. The generator tests this limit only before
    // starting a table, so the file can run somewhat past it.
    options.targetBytes = qint64(megabytes * 1024 * 1024);
    const QString output = args.at(1);
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // An option that needs a value but stands last matches no branch below and ends in the
        // final usage().
        const bool hasValue = i + 1 < args.size();
        if (a == "--utf16") {
            options.utf16 = true;
        } else if (a == "--no-wrappers") {
            options.existenceWrappers = false;
        } else if (a == "--plain-routines") {
            options.routinesInStrings = false;
        } else if (a == "--no-extprops") {
            options.extendedProperties = false;
        } else if (a == "--no-views") {
            options.views = false;
        } else if (a == "--no-procs") {
            options.procedures = false;
        } else if (a == "--functions") {
            options.functions = true;
        } else if (a == "--triggers") {
            options.triggers = true;
        } else if (a == "--drops") {
            options.dropStatements = true;
        } else if (a == "--wrap-extprops") {
            options.wrapExtendedProperties = true;
        } else if (a == "--all-forms") {
            options.functions = options.triggers = options.dropStatements = options.wrapExtendedProperties = true;
        } else if (a == "--tables" && hasValue) {
            // The increment steps over the value, so the loop does not read it as an option. Zero
            // means no table limit, which leaves the size alone to end the script.
            options.maxTables = args.at(++i).toInt(&ok);
            if (!ok || options.maxTables < 0)
                return usage();
        } else if (a == "--seed" && hasValue) {
            options.seed = args.at(++i).toULongLong(&ok);
            if (!ok)
                return usage();
        } else if (a == "--lf-share" && hasValue) {
            // A probability drawn for each line: 0 gives CR LF throughout, 1 a lone LF throughout,
            // and 0.25 a lone LF on about one line in four.
            options.lfOnlyShare = args.at(++i).toDouble(&ok);
            if (!ok || options.lfOnlyShare < 0 || options.lfOnlyShare > 1)
                return usage();
        } else if (a == "--unicode-every" && hasValue) {
            // This takes effect only together with --utf16 and extended properties; 0 turns it
            // off.
            options.unicodeEvery = args.at(++i).toInt(&ok);
            if (!ok || options.unicodeEvery < 0)
                return usage();
        } else if (a == "--columns" && hasValue) {
            const QStringList range = args.at(++i).split(QLatin1Char('-'));
            // Each bound has its own flag, since the second toInt would overwrite a failure of the
            // first. "3-8" splits into two parts; "8" and "-3-8" do not and are refused.
            bool ok2 = false;
            if (range.size() != 2)
                return usage();
            options.minColumns = range.at(0).toInt(&ok);
            options.maxColumns = range.at(1).toInt(&ok2);
            // The generator picks a column to index from those it has drawn, so a table needs at
            // least one, and its random range needs a maximum no lower than the minimum.
            if (!ok || !ok2 || options.minColumns < 1 || options.maxColumns < options.minColumns)
                return usage();
        } else {
            return usage();
        }
    }
    try {
        const GeneratedScriptStats s = ScriptGenerator(options).WriteFile(output);
        std::printf("%lld bytes, %lld lines, %d batches: %d tables, %d indexes, %d foreign keys, %d views, "
                    "%d procedures, %d functions, %d triggers, %d drops, %d extended properties\n",
                    static_cast<long long>(s.bytes), static_cast<long long>(s.lines), s.batches, s.tables, s.indexes,
                    s.foreignKeys, s.views, s.procedures, s.functions, s.triggers, s.drops, s.extendedProperties);
    } catch (const kestrum::EQFException &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
