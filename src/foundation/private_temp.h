#pragma once

#include <QByteArray>
#include <QString>

namespace kestrum {

// Temporary files of the program (SQL texts for comparison, scripts of databases, reports,
// scripts handed to an editor) live in a folder of this run that only this user can enter
// (mode 0700), made with a random name, so that no other user of a shared temporary folder can
// read them or plant a file under a name the program is about to use.

// The base folder the options choose: the specified folder when the system's folder is not
// wanted and the specified one exists, otherwise the system's temporary folder.
QString TempBaseFolder(bool useSystemFolder, const QString &specifiedFolder);

// This run's private folder below baseFolder (the system's temporary folder when empty). Made
// on first use and removed with everything in it when the program ends. Raises
// EQFInvalidFileName "Temp folder doesn't exist: "%s"" when the base folder is missing and
// EInOutError when the folder cannot be made.
QString PrivateTempFolder(const QString &baseFolder = QString());

// Creates a new, empty file in the private folder, named prefix + random characters +
// extension (".sql"), readable by this user only; never opens a file that existed before.
// Returns its full path. Raises EInOutError when no file can be created.
QString CreatePrivateTempFile(const QString &prefix, const QString &extension, const QString &baseFolder = QString());

// Creates a new file as CreatePrivateTempFile does and writes bytes into it through the handle
// that created it (no second open that could meet another file). Returns its full path. Raises
// EInOutError naming the file when it cannot be created, written, flushed or closed; a file
// that could not be written whole is removed again.
QString WritePrivateTempFile(const QString &prefix, const QString &extension, const QString &baseFolder,
                             const QByteArray &bytes);

} // namespace kestrum
