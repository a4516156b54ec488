// Fuzz target: any bytes, read as a script file, must parse to the end without a crash, a
// hang or an exception (a file the text file cannot read, or one that is not text, is the only
// exception allowed). The input is also split in two scripts that are parsed (sharing their
// names, as a batch run's two scripts do) and compared with each other, with check-constraint
// and computed-column equivalence on: the comparison must come back with a tree or a reported
// failure, never a crash.
#include "compare/structure_compare.h"
#include "foundation/app_options.h"
#include "model/database_structure.h"
#include "parser/shared_names.h"
#include "parser/structure_parse.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unistd.h>

using namespace kestrum;

namespace {

// The text file reads from a path; files in memory-backed /dev/shm keep that cheap.
QString scratchPath(int part)
{
    return QStringLiteral("/dev/shm/kestrum-fuzz-%1-%2.sql").arg(qint64(::getpid())).arg(part);
}

bool writeScratch(int part, const uint8_t *data, size_t size)
{
    QFile file(scratchPath(part));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

// Parses one scratch file; false when the file was refused (not text, unreadable).
bool parse(int part, TDBStructure &structure, const TDBSQLParserOptions &options, bool excludeSystem)
{
    try {
        ParseStructureFile(structure, scratchPath(part), options, excludeSystem);
        return true;
    } catch (const EInOutError &) {
        // An unreadable encoding, or a file that is not text, is the file's problem.
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TDBSQLParserOptions options;
    options.UnicodeParsingErrorWarnings = size > 0 && (data[0] & 1);
    const bool excludeSystem = size > 1 && (data[1] & 1);

    // The whole input as one script.
    if (!writeScratch(0, data, size))
        return 0;
    {
        TDBStructure structure;
        parse(0, structure, options, excludeSystem);
    }

    // Split at the first "--8<--" when the input holds one, else in the middle; the two halves
    // are parsed and compared.
    static const char kCut[] = "--8<--";
    const char *begin = reinterpret_cast<const char *>(data);
    const void *cut = size >= sizeof kCut - 1 ? memmem(begin, size, kCut, sizeof kCut - 1) : nullptr;
    const size_t first = cut ? size_t(static_cast<const char *>(cut) - begin) : size / 2;
    const size_t second = cut ? first + sizeof kCut - 1 : first;
    if (!writeScratch(1, data, first) || !writeScratch(2, data + second, size - second))
        return 0;
    // The halves share their names, as the two scripts of a batch run do; the set outlives
    // both structures and the comparison.
    TSharedNames sharedNames(TSharedNames::ExpectedNames(qint64(size)));
    TDBSQLParserOptions sharing = options;
    sharing.SharedNames = &sharedNames;
    TDBStructure source;
    TDBStructure target;
    if (!parse(1, source, sharing, excludeSystem) || !parse(2, target, sharing, excludeSystem))
        return 0;
    TAppOptions appOptions;
    appOptions.MiscParseCheckConstraints = true;
    appOptions.IgnoreComputedTextParenDiffs = size > 2 && (data[2] & 1);
    const TBatchComparison result =
        CompareStructuresForBatch(source, target, appOptions, TScriptGenObjects::All());
    if (!result.Failed && !result.Tree)
        __builtin_trap(); // a comparison that neither failed nor gave a tree
    return 0;
}
