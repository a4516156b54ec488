#pragma once

#include <QString>

namespace kestrum {

struct CommandLineSettings;
class BatchErrorsFile;
class ComparisonSession;

// The change script of -transform in a batch run: the node of the path is generated for, the
// script read back with the target script, and written to the -generatesql (or -altersql) file.
// Returns false when the run must end with a failure; every problem is in the errors file (and
// on standard error) by then. A script that reads back incomplete is written with the objects
// still differing as comment lines on top, so that it cannot pass for a complete one.
bool RunBatchTransform(ComparisonSession &session, const CommandLineSettings &settings, BatchErrorsFile &errors);

// The message for a path that names no node of the result tree.
QString UnknownNodePathMessage(const QString &path);

// Writes a change script: Windows-1252 when every character has a byte there, else UTF-16 LE
// with its byte-order mark. Nothing is left at the path when the write fails. Raises
// EInOutError with the file name and the reason.
void WriteChangeScriptFile(const QString &fileName, const QString &text);

} // namespace kestrum
