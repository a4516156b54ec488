// Reading a script file into a database structure.
#include "parser/structure_parse.h"

#include "model/database_structure.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace kestrum {

// Reads the file in blocks of 64 KiB and carries the state of the last character from block to
// block, so the result does not depend on where a block ends. An empty file, or one that cannot be
// opened, gives 0.
int CountScriptLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.peek(2);
    const bool little = head.size() == 2 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFE;
    const bool big = head.size() == 2 && uchar(head[0]) == 0xFE && uchar(head[1]) == 0xFF;
    // UTF-8 goes the 8-bit way too: the byte values of CR and LF do not occur inside its
    // multi-byte characters.
    const qsizetype unit = little || big ? 2 : 1;
    if (unit == 2)
        file.read(2);
    // A line ends at LF, or at a CR that no LF follows.
    int lines = 0;
    bool afterCr = false;  // the last character read was a CR
    bool anyContent = false;
    bool lastEnded = true; // the last character read ended a line
    QByteArray carry;      // an odd byte left over between blocks of a UTF-16 file
    while (!file.atEnd()) {
        QByteArray block = carry + file.read(1 << 16);
        // Nothing new was read, for instance after a read error; without this stop the loop could
        // run on for ever.
        if (block.size() == carry.size())
            break;
        // With two-byte units an odd last byte waits in carry and is put before the next block.
        // With one-byte units carry stays empty.
        const qsizetype usable = block.size() - block.size() % unit;
        carry = block.mid(usable);
        const auto *p = reinterpret_cast<const uchar *>(block.constData());
        if (unit == 1) {
            // 8-bit text, the common case: every CR and every LF ends a line, except an LF
            // right after a CR (one CR LF), also across two blocks.
            const char *const start = block.constData();
            const char *const end = start + usable;
            lines += int(std::count(start, end, '\n'));
            // The CR at the end of the previous block was already counted as a break of its own,
            // so the LF that completes the pair is taken back.
            if (afterCr && start < end && *start == '\n')
                --lines;
            for (const char *cr = static_cast<const char *>(std::memchr(start, '\r', size_t(end - start))); cr;
                 cr = static_cast<const char *>(std::memchr(cr + 1, '\r', size_t(end - cr - 1)))) {
                // For "a\r\nb\rc" the LF count gives 1, the first CR is passed over and the second
                // adds 1; the unended "c" makes it 3 lines.
                if (cr + 1 == end || cr[1] != '\n')
                    ++lines;
            }
            if (usable > 0) {
                anyContent = true;
                afterCr = end[-1] == '\r';
                lastEnded = end[-1] == '\r' || end[-1] == '\n';
            }
            continue;
        }
        for (qsizetype i = 0; i < usable; i += unit) {
            const char16_t c = little ? char16_t(p[i] | (p[i + 1] << 8)) : char16_t((p[i] << 8) | p[i + 1]);
            anyContent = true;
            if (c == u'\n') {
                if (!afterCr)
                    ++lines;
                afterCr = false;
                lastEnded = true;
            } else if (c == u'\r') {
                ++lines;
                afterCr = true;
                lastEnded = true;
            } else {
                afterCr = false;
                lastEnded = false;
            }
        }
    }
    if (anyContent && !lastEnded)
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
    // The line count is a read of the whole file of its own: only made for a progress display.
    const int maximum = database || !progressMax ? 1 : CountScriptLines(fileName);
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
    result.EncodingNotice = parser.EncodingNotice();
    if (messages)
        messages(parser.Messages(), fileName);
    if (progressMax)
        progressMax(maximum);
    return result;
}

} // namespace kestrum
