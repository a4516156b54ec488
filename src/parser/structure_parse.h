#pragma once

#include "parser/sql_parser.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kestrum {

class TDBStructure;

// Receives the parse messages of a script with the script's file name.
using TParseMessagesCallback = std::function<void(const std::vector<TQFParseMessage> &messages, const QString &fileName)>;
using TParseProgressCallback = std::function<void(int value)>;

// What a parse leaves beside the structure.
struct TStructureParseResult
{
    // Full names of the objects the project's filter rejected, each once.
    QStringList ExcludedObjectNames;
    // Which encoding was taken for a script without a byte-order mark (TDBSQLParser::EncodingNotice).
    QString EncodingNotice;
};

// The number of lines of a text file (ANSI, UTF-8 or UTF-16 with its mark): its line breaks
// (CR LF, LF or a lone CR), plus one for a last line without one.
int CountScriptLines(const QString &fileName);

// Reads one script file into the structure (which the model keeps free of the parser):
// clears the structure's Unicode and disabled-constraint findings, reports the progress
// maximum (1 for an .MDB file, else the script's line count, counted only when progressMax is
// given) and then 0, parses the script
// with a progress report after every statement, stores the findings, hands the messages and
// the file name to messages, and reports the maximum again.
//
// A file that cannot be opened raises the text file's exception; nothing in the script does.
TStructureParseResult ParseStructureFile(TDBStructure &structure, const QString &fileName,
                                         const TDBSQLParserOptions &options, bool excludeSystemTables,
                                         const TParseMessagesCallback &messages = {},
                                         const TParseProgressCallback &progressMax = {},
                                         const TParseProgressCallback &progress = {});

} // namespace kestrum
