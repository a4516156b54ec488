/*
 * Reads and writes the logging properties file and decides when it has to change.
 * SaveLoggingChoice deletes, rewrites or leaves the file, and calls ReadLoggingConfiguration to
 * see what is stored now. A file that cannot be opened for reading yields the defaults, while
 * failed writes and deletions raise EInOutError.
 */
#include "workflow/logging_configuration.h"

#include "foundation/exceptions.h"

#include <QFile>
#include <QSaveFile>

namespace kestrum {

TLoggingConfiguration ReadLoggingConfiguration(const QString &fileName)
{
    TLoggingConfiguration configuration;
    QFile file(fileName);
    // Found stays false here, which keeps SaveLoggingChoice from taking the default level and path
    // for stored ones.
    if (!file.open(QIODevice::ReadOnly))
        return configuration;
    configuration.Found = true;
    const QLatin1String rootPrefix("log4delphi.rootLogger=");
    const QLatin1String rootSuffix(", fileAppender");
    const QLatin1String filePrefix("log4delphi.appender.fileAppender.File=");
    // Trimming also removes the CR that splitting at LF leaves behind.
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // For "log4delphi.rootLogger=DEBUG, fileAppender" the length is 41 - 22 - 14 = 5, which
        // gives DEBUG. A repeated line overrides the earlier one.
        if (line.startsWith(rootPrefix) && line.endsWith(rootSuffix))
            configuration.Level = line.mid(rootPrefix.size(), line.size() - rootPrefix.size() - rootSuffix.size());
        else if (line.startsWith(filePrefix))
            configuration.Path = line.mid(filePrefix.size());
    }
    return configuration;
}

void WriteLoggingConfiguration(const QString &fileName, const QString &level, const QString &path)
{
    const QString text = QStringLiteral("log4delphi.debug=false\r\n"
                                        "log4delphi.rootLogger=%1, fileAppender\r\n"
                                        "log4delphi.appender.fileAppender=TFileAppender\r\n"
                                        "log4delphi.appender.fileAppender.File=%2\r\n"
                                        "log4delphi.appender.fileAppender.AppDir=false\r\n"
                                        "log4delphi.appender.fileAppender.Append=true\r\n"
                                        "log4delphi.appender.fileAppender.layout=TXMLLayout\r\n")
                             .arg(level, path);
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(fileName);
    // Until commit succeeds the previous file stays in place; a short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("Unable to write the file \"%1\": %2").arg(fileName, file.errorString()));
}

void SaveLoggingChoice(const QString &fileName, bool wasOn, bool nowOn, const QString &level, const QString &path)
{
    if (!nowOn) {
        // A file found while logging was already off is left alone.
        if (wasOn && QFile::exists(fileName) && !QFile::remove(fileName))
            throw EInOutError(QStringLiteral("Unable to delete the file \"%1\".").arg(fileName));
        return;
    }
    if (wasOn) {
        // The choice is compared with the file itself, so a file that vanished or was edited to
        // other values is written anew.
        const TLoggingConfiguration current = ReadLoggingConfiguration(fileName);
        if (current.Found && current.Level == level && current.Path == path)
            return;
    }
    WriteLoggingConfiguration(fileName, level, path);
}

} // namespace kestrum
