/*
 * Renders the messages to bytes and saves them in one go. MessageLogFileBytes picks one encoding
 * for the whole text, and LineNumber is not written.
 */
#include "workflow/message_log.h"

#include "foundation/exceptions.h"

#include <QSaveFile>

namespace kestrum {

QString MessageLogHeader()
{
    return QStringLiteral("Kestrum 2.3 (build %1) Output").arg(0);
}

QByteArray MessageLogFileBytes(const std::vector<TMessageLogEntry> &entries)
{
    QString text = MessageLogHeader() + QStringLiteral("\r\n");
    bool wide = false;
    for (const TMessageLogEntry &entry : entries) {
        text += entry.Text + QStringLiteral("\r\n");
        for (QChar c : entry.Text)
            wide = wide || c.unicode() > 255;
    }
    if (!wide)
        return text.toLatin1();
    QByteArray bytes("\xFF\xFE", 2);
    // The low byte goes first, matching the mark: U+20AC becomes AC 20. A character beyond U+FFFF
    // goes out as its two surrogate units.
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

void SaveMessageLog(const QString &fileName, const std::vector<TMessageLogEntry> &entries)
{
    QSaveFile file(fileName);
    const QByteArray bytes = MessageLogFileBytes(entries);
    // A failed or short write skips commit, which leaves an earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("Unable to write the file \"%1\": %2").arg(fileName, file.errorString()));
}

} // namespace kestrum
