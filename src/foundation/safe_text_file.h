#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringView>

namespace kestrum {

// True when every character of the text has a Windows-1252 byte. U+0080 to U+009F have none
// (those bytes hold typographic characters there), although they are below U+0100.
bool FitsAnsi(QStringView text);

// The text with every control character written visibly, so that a name read from a script
// can never start a line of its own in a report: CR as \r, LF as \n, tab as \t, any other C0
// or C1 control character and DEL as \xHH, the Unicode line and paragraph separators as
// \u2028 and \u2029. Everything else, the backslash included, stays as it is.
QString EscapeControlCharacters(QStringView text);
// The same; a text with nothing to escape comes back as itself, without a copy.
QString EscapeControlCharacters(const QString &text);

// A text file written whole or not at all: the text goes to a uniquely named temporary file
// in the destination folder (created exclusively, so no link left there is followed), which
// replaces the file only when Commit() finds that every byte was written, flushed and closed
// without error. Until then the destination keeps what it held before; a file never
// committed leaves nothing behind.
//
// The text is Windows-1252 or UTF-16 little-endian with its mark, chosen before the first
// line; lines end in CR LF. Every failure raises EInOutError with the file's name and the reason.
class TQFSafeTextFile
{
public:
    explicit TQFSafeTextFile(const QString &fileName);
    ~TQFSafeTextFile();
    TQFSafeTextFile(const TQFSafeTextFile &) = delete;
    TQFSafeTextFile &operator=(const TQFSafeTextFile &) = delete;

    const QString &FileName() const { return m_fileName; }
    // Creates the temporary file; Windows-1252 until SetUnicode.
    void Open();
    bool IsOpen() const { return m_open; }
    // UTF-16 (true) or Windows-1252 (false); only before the first line.
    void SetUnicode(bool unicode);
    // Writes the text and CR LF. In Windows-1252 a character without a byte becomes "?": the
    // caller chooses UTF-16 when a text does not fit.
    void WriteLn(QStringView text);
    // Writes what is buffered, then makes the file appear under its name.
    void Commit();
    // Drops the temporary file; the destination is left as it was.
    void Cancel();

private:
    void flushBuffer();
    [[noreturn]] void fail(const QString &reason);

    QString m_fileName;
    QSaveFile m_file;
    QByteArray m_buffer;
    bool m_unicode = false;
    bool m_open = false;
    bool m_written = false;
};

} // namespace kestrum
