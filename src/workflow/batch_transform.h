#pragma once

#include <QSaveFile>
#include <QString>

#include <memory>

namespace kestrum {

struct CommandLineSettings;
class BatchErrorsFile;
class ComparisonSession;

// The change script of -transform in a batch run: the node of the path is generated for, the
// script read back with the target script, and written to a temporary file beside the
// -generatesql (or -altersql) file, which is handed back in script for the run to commit once
// its other outputs are whole too (nothing is written under the file's name before that, and a
// file already there is left as it was when the run fails). Returns false when the run must end
// with a failure; every problem is in the errors file (and on standard error) by then. A script
// that reads back incomplete is still handed back, with the objects still differing as comment
// lines on top, so that it cannot pass for a complete one, and the run fails.
bool RunBatchTransform(ComparisonSession &session, const CommandLineSettings &settings, BatchErrorsFile &errors,
                       std::unique_ptr<QSaveFile> &script);

// The message for a path that names no node of the result tree.
QString UnknownNodePathMessage(const QString &path);

// Writes a change script into a temporary file beside fileName, not yet committed: Windows-1252
// when every character has a byte there (U+0080 to U+009F have none), else UTF-16 LE with its
// byte-order mark. Raises EInOutError with the file name and the reason; nothing is left
// behind then.
std::unique_ptr<QSaveFile> StageChangeScriptFile(const QString &fileName, const QString &text);
// Commits a staged change script: the file appears under its name whole, or not at all (the
// temporary file is removed). Raises EInOutError with the file name and the reason.
void CommitChangeScriptFile(QSaveFile &file);
// Both: the change script written whole under its name, or EInOutError.
void WriteChangeScriptFile(const QString &fileName, const QString &text);

} // namespace kestrum
