#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>

namespace kestrum {

// How a file's characters are stored. Files are written as ANSI (Windows-1252) or UTF-16 LE with
// the FF FE mark. On reading, the mark decides: FF FE is UTF-16 LE, FE FF UTF-16 BE, EF BB BF
// UTF-8. A file without a mark is UTF-8 when its bytes are valid UTF-8 and hold at least one
// multi-byte sequence (what Linux editors write), else Windows-1252. A file that starts with the
// UTF-8 mark is appended to as UTF-8.
enum class TextEncoding { Ansi, Utf16, Utf8, Utf16BE };

// The terminator that ended the last line read: CR LF, a lone LF, a lone CR (old Mac files), or
// none at the end of file.
enum class LineEnd { None, CrLf, Lf, Cr };

// What reading the whole file once told about it, before its first line is returned.
struct TextFileProbe
{
    // The encoding came from a byte-order mark.
    bool FromMark = false;
    // Without a mark: the file holds bytes above 0x7F, so the encoding had to be guessed.
    bool EncodingAssumed = false;
    // Not text: why (a NUL character, an invalid UTF-16 sequence); empty for a text file.
    QString NotTextReason;
};

// Called for every character above code 255 read from a Unicode file:
// (the line read so far including that character, 1-based line number, 1-based column).
using UnicodeNotification = std::function<void(const QString &lineSoFar, int line, int column)>;

// State shared by line readers and writers.
class TQFCustomLineReaderWriter
{
public:
    virtual ~TQFCustomLineReaderWriter() = default;

    virtual void Reset();
    virtual void WriteWideText(const QString &text) = 0;
    virtual void WriteAnsiText(const QByteArray &text) = 0;
    virtual void WriteLineBreak() = 0;
    virtual void Write(const QByteArray &text) = 0;
    virtual void Write(const QString &text) = 0;
    virtual void WriteLn() { WriteLineBreak(); }
    virtual void WriteLn(const QByteArray &text);
    virtual void WriteLn(const QString &text);
    virtual void ReadAnsiLine(QByteArray &line) = 0;
    virtual void ReadLine(QString &line) = 0;
    virtual void Close();

    bool EndOfFile() const { return m_endOfFile; }
    bool ContainsUnicode() const { return m_unicodeCount > 0; }
    int UnicodeCount() const { return m_unicodeCount; }
    void MarkUnicodeCount() { m_unicodeMark = m_unicodeCount; }
    bool UnicodeSinceMark() const { return m_unicodeCount != m_unicodeMark; }
    void SetUnicodeNotification(UnicodeNotification notification) { m_notification = std::move(notification); }
    bool IsOpen() const { return m_open; }

protected:
    bool m_endOfFile = false;
    bool m_dataTouched = false;
    bool m_open = false;
    bool m_openForReading = false;
    bool m_openForWriting = false;
    int m_unicodeCount = 0;
    int m_unicodeMark = 0;
    UnicodeNotification m_notification;
};

// Line reader and writer for ANSI, UTF-16 LE and (read/append) UTF-8 and UTF-16 BE text files.
//
// A line ends at CR LF, at a lone LF (scripts kept with Unix line ends) or at a lone CR (old
// Mac files). LastLineEnd() tells which terminator ended the line just read, so that a reader
// that keeps text verbatim can restore it.
class TQFTextFile : public TQFCustomLineReaderWriter
{
public:
    TQFTextFile();
    explicit TQFTextFile(const QString &fileName);
    ~TQFTextFile() override;
    TQFTextFile(const TQFTextFile &) = delete;
    TQFTextFile &operator=(const TQFTextFile &) = delete;

    void SetFileName(const QString &fileName) { m_fileName = fileName; }
    const QString &FileName() const { return m_fileName; }

    // Chooses UTF-16 (true) or ANSI (false) for writing; only before anything was read or written.
    TQFTextFile &SetUnicode(bool unicode);
    bool IsUnicode() const { return m_encoding == TextEncoding::Utf16; }
    TextEncoding Encoding() const { return m_encoding; }
    // What OpenRead found out about the file as a whole.
    const TextFileProbe &Probe() const { return m_probe; }
    // "UTF-8", "Windows-1252", ... for messages.
    static QString EncodingName(TextEncoding encoding);

    void Reset() override;
    void OpenRead();
    void OpenWrite();
    void OpenAppend();
    void Close() override;

    using TQFCustomLineReaderWriter::Write;
    using TQFCustomLineReaderWriter::WriteLn;
    void WriteWideText(const QString &text) override;
    void WriteAnsiText(const QByteArray &text) override;
    void WriteLineBreak() override;
    void Write(const QByteArray &text) override { WriteAnsiText(text); }
    void Write(const QString &text) override { WriteWideText(text); }

    void ReadLine(QString &line) override;
    void ReadAnsiLine(QByteArray &line) override;
    LineEnd LastLineEnd() const { return m_lastLineEnd; }
    // Lines returned since the file was opened.
    int LinesRead() const { return m_linesRead; }

private:
    void openForReading(QIODevice::OpenMode mode);
    bool fillBuffer();
    void probeFile();
    qsizetype nextByte(char c, qsizetype &cache);
    void readBytesLine(QByteArray &bytes);
    void readUtf16Line(QString &line);
    void countUnicode(const QString &line);
    void requireReading() const;
    void requireWriting() const;
    void writeBytes(const char *data, qsizetype size);
    void beforeFirstWrite();
    void flushWrites();

    QString m_fileName;
    TextEncoding m_encoding = TextEncoding::Ansi;
    std::unique_ptr<QFile> m_file;
    QByteArray m_buffer;       // bytes read from the file and not yet returned
    qsizetype m_bufferPos = 0;
    bool m_fileDrained = false; // the last fill found nothing more
    // Where the next CR and LF of the buffer stand (the buffer's size when it has none; -1
    // unknown), so that a file with only one kind of line end is not searched again and again
    // for the other.
    qsizetype m_nextCr = -1;
    qsizetype m_nextLf = -1;
    TextFileProbe m_probe;
    QByteArray m_writeBuffer;  // bytes waiting to be written
    LineEnd m_lastLineEnd = LineEnd::None;
    int m_linesRead = 0;
};

} // namespace kestrum
