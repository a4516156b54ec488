#include "text_file.h"

#include "ansi_codepage.h"
#include "exceptions.h"

#include <cstring>

namespace kestrum {
namespace {

constexpr qsizetype kReadBlock = 64 * 1024;
constexpr qsizetype kWriteBlock = 64 * 1024;
const char kCrLf[] = "\r\n";

[[noreturn]] void throwOpenError(const QFile &file)
{
    throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(file.fileName(), file.errorString()));
}

} // namespace

// ---- TQFCustomLineReaderWriter ----------------------------------------------------------

void TQFCustomLineReaderWriter::Reset()
{
    m_endOfFile = false;
    m_dataTouched = false;
    m_open = false;
    m_openForReading = false;
    m_openForWriting = false;
    m_unicodeCount = 0;
    m_unicodeMark = 0;
}

void TQFCustomLineReaderWriter::WriteLn(const QByteArray &text)
{
    Write(text);
    WriteLineBreak();
}

void TQFCustomLineReaderWriter::WriteLn(const QString &text)
{
    Write(text);
    WriteLineBreak();
}

void TQFCustomLineReaderWriter::Close()
{
    m_open = false;
    m_openForReading = false;
    m_openForWriting = false;
}

// ---- TQFTextFile: opening and closing -----------------------------------------------------

TQFTextFile::TQFTextFile() = default;

TQFTextFile::TQFTextFile(const QString &fileName) : m_fileName(fileName) {}

TQFTextFile::~TQFTextFile()
{
    try {
        Close();
    } catch (...) {
        // A destructor cannot report a failed final write.
    }
}

TQFTextFile &TQFTextFile::SetUnicode(bool unicode)
{
    if (unicode == IsUnicode())
        return *this;
    if (m_dataTouched)
        throw EInOutError(QStringLiteral("Unable to change unicode setting after data has been read/written"));
    m_encoding = unicode ? TextEncoding::Utf16 : TextEncoding::Ansi;
    return *this;
}

void TQFTextFile::Reset()
{
    TQFCustomLineReaderWriter::Reset();
    m_encoding = TextEncoding::Ansi;
    m_buffer.clear();
    m_bufferPos = 0;
    m_writeBuffer.clear();
    m_lastLineEnd = LineEnd::None;
    m_linesRead = 0;
}

void TQFTextFile::openForReading(QIODevice::OpenMode mode)
{
    m_file = std::make_unique<QFile>(m_fileName);
    if (!m_file->open(mode))
        throwOpenError(*m_file);
}

void TQFTextFile::OpenRead()
{
    Close();
    Reset();
    openForReading(QIODevice::ReadOnly);
    m_open = true;
    m_openForReading = true;
    fillBuffer();
    const QByteArray &b = m_buffer;
    if (b.size() >= 2 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0xFE) {
        m_encoding = TextEncoding::Utf16;
        m_bufferPos = 2;
    } else if (b.size() >= 3 && uchar(b[0]) == 0xEF && uchar(b[1]) == 0xBB && uchar(b[2]) == 0xBF) {
        m_encoding = TextEncoding::Utf8;
        m_bufferPos = 3;
    }
}

void TQFTextFile::OpenWrite()
{
    Close();
    Reset();
    m_file = std::make_unique<QFile>(m_fileName);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throwOpenError(*m_file);
    m_open = true;
    m_openForWriting = true;
}

void TQFTextFile::OpenAppend()
{
    Close();
    Reset();
    bool hadContent = false;
    TextEncoding encoding = TextEncoding::Ansi;
    if (QFile::exists(m_fileName)) {
        OpenRead();
        encoding = m_encoding;
        hadContent = m_file->size() > 0;
        Close();
        Reset();
    }
    m_file = std::make_unique<QFile>(m_fileName);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Append))
        throwOpenError(*m_file);
    m_encoding = encoding;
    m_dataTouched = hadContent;
    m_open = true;
    m_openForWriting = true;
}

void TQFTextFile::Close()
{
    if (m_file) {
        if (m_openForWriting)
            flushWrites();
        m_file->close();
        m_file.reset();
    }
    TQFCustomLineReaderWriter::Close();
}

// ---- TQFTextFile: reading -----------------------------------------------------------------

void TQFTextFile::requireReading() const
{
    if (!m_openForReading)
        throw EInOutError(QStringLiteral("Unable to read from file - file not opened for read access"));
}

// Moves the unread rest of the buffer to its start and appends the next block of the file.
// Returns false when the file had nothing more.
bool TQFTextFile::fillBuffer()
{
    if (m_bufferPos > 0) {
        m_buffer.remove(0, m_bufferPos);
        m_bufferPos = 0;
    }
    const qsizetype old = m_buffer.size();
    m_buffer.resize(old + kReadBlock);
    const qint64 got = m_file->read(m_buffer.data() + old, kReadBlock);
    if (got < 0) {
        m_buffer.resize(old);
        throw EInOutError(QStringLiteral("Unable to read from file \"%1\": %2").arg(m_fileName, m_file->errorString()));
    }
    m_buffer.resize(old + got);
    return got > 0;
}

namespace {

// Appends into the room the line buffer keeps from line to line (QByteArray::append goes the
// general way of an insert for every line).
void appendBytes(QByteArray &bytes, const char *data, qsizetype length)
{
    if (length <= 0)
        return;
    const qsizetype old = bytes.size();
    bytes.resize(old + length);
    std::memcpy(bytes.data() + old, data, size_t(length));
}

} // namespace

// One line of a byte-oriented file (ANSI or UTF-8), without its terminator.
void TQFTextFile::readBytesLine(QByteArray &bytes)
{
    // Emptied, not cleared: a caller that reads line after line into one buffer keeps its
    // storage instead of allocating it afresh for every line.
    bytes.resize(0);
    m_lastLineEnd = LineEnd::None;
    for (;;) {
        const char *start = m_buffer.constData() + m_bufferPos;
        const qsizetype available = m_buffer.size() - m_bufferPos;
        const void *lf = available > 0 ? std::memchr(start, '\n', size_t(available)) : nullptr;
        if (lf) {
            const qsizetype length = static_cast<const char *>(lf) - start;
            appendBytes(bytes, start, length);
            m_bufferPos += length + 1;
            if (bytes.endsWith('\r')) {
                bytes.chop(1);
                m_lastLineEnd = LineEnd::CrLf;
            } else {
                m_lastLineEnd = LineEnd::Lf;
            }
            return;
        }
        appendBytes(bytes, start, available);
        m_bufferPos = m_buffer.size();
        if (!fillBuffer()) {
            m_endOfFile = true;
            return;
        }
    }
}

void TQFTextFile::readUtf16Line(QString &line)
{
    line.resize(0);
    m_lastLineEnd = LineEnd::None;
    for (;;) {
        const qsizetype available = (m_buffer.size() - m_bufferPos) / 2;
        const uchar *p = reinterpret_cast<const uchar *>(m_buffer.constData() + m_bufferPos);
        qsizetype n = 0;
        while (n < available && !(p[2 * n] == '\n' && p[2 * n + 1] == 0))
            ++n;
        const qsizetype oldLength = line.size();
        line.resize(oldLength + n);
        char16_t *out = reinterpret_cast<char16_t *>(line.data()) + oldLength;
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
        m_bufferPos += 2 * n;
        if (n < available) {
            m_bufferPos += 2;
            if (line.endsWith(QLatin1Char('\r'))) {
                line.chop(1);
                m_lastLineEnd = LineEnd::CrLf;
            } else {
                m_lastLineEnd = LineEnd::Lf;
            }
            return;
        }
        if (!fillBuffer()) {
            // An odd byte at the very end is read as a character of its own.
            if (m_bufferPos < m_buffer.size()) {
                line.append(QChar(char16_t(uchar(m_buffer[m_bufferPos]))));
                m_bufferPos = m_buffer.size();
            }
            m_endOfFile = true;
            return;
        }
    }
}

// Counts the characters above code 255 of the line and reports each one.
void TQFTextFile::countUnicode(const QString &line)
{
    const char16_t *chars = reinterpret_cast<const char16_t *>(line.constData());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (chars[i] <= 255)
            continue;
        ++m_unicodeCount;
        if (m_notification)
            m_notification(line.left(i + 1), m_linesRead, int(i + 1));
    }
}

void TQFTextFile::ReadLine(QString &line)
{
    requireReading();
    m_dataTouched = true;
    if (m_encoding == TextEncoding::Utf16) {
        readUtf16Line(line);
    } else {
        QByteArray bytes;
        readBytesLine(bytes);
        line = m_encoding == TextEncoding::Utf8 ? QString::fromUtf8(bytes) : ansi::toUnicode(bytes);
    }
    ++m_linesRead;
    if (m_encoding != TextEncoding::Ansi)
        countUnicode(line);
}

void TQFTextFile::ReadAnsiLine(QByteArray &line)
{
    requireReading();
    if (m_encoding == TextEncoding::Ansi) {
        m_dataTouched = true;
        readBytesLine(line);
        ++m_linesRead;
        return;
    }
    QString wide;
    ReadLine(wide);
    line = ansi::fromUnicode(wide);
}

// ---- TQFTextFile: writing -----------------------------------------------------------------

void TQFTextFile::requireWriting() const
{
    if (!m_openForWriting)
        throw EInOutError(QStringLiteral("Unable to write to file - file not opened for write access"));
}

void TQFTextFile::beforeFirstWrite()
{
    if (!m_dataTouched && m_encoding == TextEncoding::Utf16)
        m_writeBuffer.append("\xFF\xFE", 2);
    m_dataTouched = true;
}

void TQFTextFile::writeBytes(const char *data, qsizetype size)
{
    m_writeBuffer.append(data, size);
    if (m_writeBuffer.size() >= kWriteBlock)
        flushWrites();
}

void TQFTextFile::flushWrites()
{
    if (m_writeBuffer.isEmpty() || !m_file)
        return;
    const qint64 written = m_file->write(m_writeBuffer);
    m_writeBuffer.clear();
    if (written < 0)
        throw EInOutError(QStringLiteral("Unable to write to file \"%1\": %2").arg(m_fileName, m_file->errorString()));
}

void TQFTextFile::WriteWideText(const QString &text)
{
    requireWriting();
    if (text.isEmpty())
        return;
    beforeFirstWrite();
    switch (m_encoding) {
    case TextEncoding::Utf16:
        for (QChar c : text) {
            const char16_t unit = c.unicode();
            const char pair[2] = {char(unit & 0xFF), char(unit >> 8)};
            writeBytes(pair, 2);
        }
        break;
    case TextEncoding::Utf8: {
        const QByteArray bytes = text.toUtf8();
        writeBytes(bytes.constData(), bytes.size());
        break;
    }
    case TextEncoding::Ansi: {
        const QByteArray bytes = ansi::fromUnicode(text);
        writeBytes(bytes.constData(), bytes.size());
        break;
    }
    }
}

void TQFTextFile::WriteAnsiText(const QByteArray &text)
{
    requireWriting();
    if (text.isEmpty())
        return;
    if (m_encoding != TextEncoding::Ansi) {
        WriteWideText(ansi::toUnicode(text));
        return;
    }
    beforeFirstWrite();
    writeBytes(text.constData(), text.size());
}

void TQFTextFile::WriteLineBreak()
{
    requireWriting();
    if (m_encoding == TextEncoding::Utf16)
        WriteWideText(QStringLiteral("\r\n"));
    else {
        beforeFirstWrite();
        writeBytes(kCrLf, 2);
    }
}

} // namespace kestrum
