#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace kestrum {

// One message of a parse as the message log shows it; LineNumber 0 when the parser gave none.
struct TMessageLogEntry
{
    QString Text;
    int LineNumber = 0;
};

// The first line of a saved message log.
QString MessageLogHeader();

// A saved log's bytes: the header, then one line per message, CR LF line ends; UTF-16 LE with
// its byte-order mark when a message holds a character above code 255, else 8-bit.
QByteArray MessageLogFileBytes(const std::vector<TMessageLogEntry> &entries);

// Writes the log through a temporary file; raises EInOutError when it cannot.
void SaveMessageLog(const QString &fileName, const std::vector<TMessageLogEntry> &entries);

} // namespace kestrum
