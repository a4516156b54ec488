// Fuzz target: any bytes, read as a script file, must parse to the end without a crash, a
// hang or an exception (a file the text file cannot read is the only exception allowed).
#include "model/database_structure.h"
#include "parser/structure_parse.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

using namespace kestrum;

namespace {

// The text file reads from a path; a file in memory-backed /dev/shm keeps that cheap.
QString scratchPath()
{
    static const QString path = QStringLiteral("/dev/shm/kestrum-fuzz-%1.sql").arg(qint64(::getpid()));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile file(scratchPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TDBSQLParserOptions options;
    options.UnicodeParsingErrorWarnings = size > 0 && (data[0] & 1);
    TDBStructure structure;
    try {
        ParseStructureFile(structure, scratchPath(), options, size > 1 && (data[1] & 1));
    } catch (const EInOutError &) {
        // An unreadable encoding is the file's problem, not the parser's.
    }
    return 0;
}
