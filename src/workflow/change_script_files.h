#pragma once

#include "foundation/app_options.h"

#include <QString>

namespace kestrum {

// The comment lines written above each change in a change-script file.
QString NotAppliedChangeHeader();  // "\r\n/* The following SQL was not applied to the target database */\r\n"
QString FailedChangeHeader();      // "\r\n/* TRANSFORM OPERATION FAILED FOR THE FOLLOWING SQL STATEMENTS */\r\n"
QString SucceededChangeHeader();   // "\r\n/* Transform operation succeeded for  the following SQL statements */\r\n"

// The name reported when no change-script file is written.
inline QString NoChangeScriptFileText() { return QStringLiteral("<no file>"); }

// Where the change scripts of a comparison go.
struct TChangeScriptFileSettings
{
    TChangeScriptDestination Destination = TChangeScriptDestination::None;
    QString Subfolder;
    QString SpecificFolder;
    bool OneFile = false;
    // The target reference's script file; empty when the target is a database scripted to a
    // temporary file.
    QString TargetScriptFile;
    // The output file of a batch run: one-file mode into that file.
    QString OutputFile;

    static TChangeScriptFileSettings FromOptions(const TAppOptions &options, const QString &targetScriptFile,
                                                 const QString &outputFile = QString());
};

// The folder the change scripts go to, or empty when none are written.
QString ChangeScriptFolder(const TChangeScriptFileSettings &settings);

// "QFKM_OUT_" + the number with at least two digits + ".SQL".
QString NumberedChangeScriptName(int number);

// True when the text needs Unicode in a file: it holds a character that Windows-1252 has no
// byte for.
bool NeedsUnicodeFile(const QString &text);

// The bytes of a script file: Windows-1252 when every character has a byte there (and Unicode
// is not forced), otherwise UTF-16 LE with the byte-order mark.
QByteArray ScriptFileBytes(const QString &text, bool forceUnicode = false);

// Writes a whole text file through QSaveFile, encoded as ScriptFileBytes says. Raises EInOutError with the reason when
// the file cannot be written; the old file stays as it was.
void WriteScriptFile(const QString &fileName, const QString &text, bool forceUnicode = false);

// Writes the change script of a command-line transformation to its output file: the warning,
// when there is one, as a comment line "/* %s */" above the script. Same encoding rule and
// errors as WriteScriptFile.
void WriteTransformOutputFile(const QString &fileName, const QString &scriptText, const QString &warning = QString());

// The change-script files of the comparisons of one window or batch run: one file for all
// changes of a comparison ("QFKM_OUT.SQL" or the batch run's output file), or one numbered
// file per change ("QFKM_OUT_01.SQL", "QFKM_OUT_02.SQL", ...), numbering anew after every
// comparison.
class TChangeScriptFiles
{
public:
    // A comparison starts: the next change empties the single file or numbers from 01 again.
    void StartComparison() { m_firstWrite = true; }

    // Appends one change (its header comment and its script, ending with a line break) and
    // returns the file written, or "<no file>" when the settings ask for no file. A file
    // written as Windows-1252 becomes UTF-16 as a whole when a change needs it. Raises
    // EInOutError when the folder cannot be made or the file cannot be written.
    QString WriteChange(const TChangeScriptFileSettings &settings, const QString &header, const QString &script);

    // The single file of one-file mode, once written.
    const QString &OneFileName() const { return m_oneFileName; }
    int LastNumber() const { return m_lastNumber; }

private:
    bool m_firstWrite = true;
    QString m_oneFileName;
    int m_lastNumber = 0;
};

} // namespace kestrum
