// Reading a script file into a database structure.
#include "parser/structure_parse.h"

#include "model/database_structure.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace kestrum {

int CountScriptLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.peek(2);
    const bool utf16 = head.size() == 2 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFE;
    int lines = 0;
    bool lastEndsLine = true;
    qint64 offset = 0;
    while (!file.atEnd()) {
        const QByteArray block = file.read(1 << 16);
        if (block.isEmpty())
            break;
        const char *const start = block.constData();
        const char *const end = start + block.size();
        for (const char *at = start; (at = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)))); ++at) {
            // In UTF-16 LE a line feed is the byte 0x0A at an even offset, followed by 0x00.
            if (utf16 && ((offset + (at - start)) % 2) != 0)
                continue;
            ++lines;
        }
        offset += block.size();
        const qsizetype unit = utf16 ? 2 : 1;
        lastEndsLine = block.size() >= unit && block[block.size() - unit] == '\n';
    }
    const qint64 contentStart = utf16 ? 2 : 0;
    if (!lastEndsLine && offset > contentStart)
        ++lines;
    return lines;
}

TStructureParseResult ParseStructureFile(TDBStructure &structure, const QString &fileName,
                                         const TDBSQLParserOptions &options, bool excludeSystemTables,
                                         const TParseMessagesCallback &messages,
                                         const TParseProgressCallback &progressMax,
                                         const TParseProgressCallback &progress)
{
    structure.HasUnicode = false;
    structure.HasDisabledConstraints = false;

    const bool database = QFileInfo(fileName).suffix().left(3).toUpper() == QLatin1StringView("MDB");
    const int maximum = database ? 1 : CountScriptLines(fileName);
    if (progressMax)
        progressMax(maximum);
    if (progress)
        progress(0);

    TDBSQLParser parser(&structure, options);
    bool utf16 = false;
    parser.OpenScript(fileName, utf16);
    TStructureParseResult result;
    try {
        parser.ParseScript(excludeSystemTables, [&progress](int line) {
            if (progress)
                progress(line);
        });
    } catch (...) {
        parser.CloseScript();
        throw;
    }
    parser.CloseScript();

    structure.HasUnicode = parser.ContainedUnicode();
    structure.HasDisabledConstraints = parser.DisabledConstraintsFound();
    result.ExcludedObjectNames = parser.ExcludedObjectNames();
    if (messages)
        messages(parser.Messages(), fileName);
    if (progressMax)
        progressMax(maximum);
    return result;
}

} // namespace kestrum
