#pragma once

#include <QString>

namespace kestrum {

// The level and log file of the user's logging configuration file.
struct TLoggingConfiguration
{
    bool Found = false;
    QString Level = QStringLiteral("WARN");
    QString Path = QStringLiteral("%TEMP%/QFKSTM.log");
};

// Reads the level ("log4delphi.rootLogger=" LEVEL ", fileAppender") and the file
// ("log4delphi.appender.fileAppender.File="); the defaults when the file does not exist.
TLoggingConfiguration ReadLoggingConfiguration(const QString &fileName);
// Writes the seven lines of a configuration through a temporary file; raises EInOutError.
void WriteLoggingConfiguration(const QString &fileName, const QString &level, const QString &path);

// What the Options dialog does with the file when it is confirmed: deletes it when logging was
// switched off, writes it when it was switched on or its level or path changed, and leaves it
// (with any lines a user added) when nothing changed.
void SaveLoggingChoice(const QString &fileName, bool wasOn, bool nowOn, const QString &level, const QString &path);

} // namespace kestrum
