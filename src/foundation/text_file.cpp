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
    m_fileDrained = false;
    m_nextCr = -1;
    m_nextLf = -1;
    m_probe = TextFileProbe();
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
    } else if (b.size() >= 2 && uchar(b[0]) == 0xFE && uchar(b[1]) == 0xFF) {
        m_encoding = TextEncoding::Utf16BE;
        m_bufferPos = 2;
    } else if (b.size() >= 3 && uchar(b[0]) == 0xEF && uchar(b[1]) == 0xBB && uchar(b[2]) == 0xBF) {
        m_encoding = TextEncoding::Utf8;
        m_bufferPos = 3;
    }
    m_probe.FromMark = m_bufferPos > 0;
    probeFile();
}

QString TQFTextFile::EncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Ansi:
        return QStringLiteral("Windows-1252");
    case TextEncoding::Utf16:
        return QStringLiteral("UTF-16 little-endian");
    case TextEncoding::Utf16BE:
        return QStringLiteral("UTF-16 big-endian");
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    }
    return QString();
}

namespace {

// Control characters that have no place in a text file (tab, the line ends, form feed and the
// old end-of-file mark 0x1A are at home there).
bool isStrayControl(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\v' && c != u'\f' && c != u'\r' && c != 0x1A) || c == 0x7F;
}

// Reads a file of bytes block by block and tells whether it is valid UTF-8 with at least one
// multi-byte sequence, whether it has bytes above 0x7F at all, and whether it looks like text.
class ByteProbe
{
public:
    void Feed(const uchar *p, qsizetype n)
    {
        qsizetype i = 0;
        while (i < n) {
            if (m_need == 0 && i + 8 <= n) {
                // Plain ASCII without NUL goes eight bytes at a time.
                quint64 v;
                std::memcpy(&v, p + i, 8);
                // A byte below 0x20 has none of its top three bits set.
                if ((v & 0x8080808080808080ULL) == 0 && !hasZeroByte(v & 0xE0E0E0E0E0E0E0E0ULL)) {
                    i += 8;
                    continue;
                }
            }
            byte(p[i], m_offset + i);
            ++i;
        }
        m_offset += n;
    }

    void Finish()
    {
        if (m_need != 0)
            m_validUtf8 = false;
    }

    bool ValidUtf8() const { return m_validUtf8; }
    bool MultiByte() const { return m_multiByte; }
    bool HighBytes() const { return m_high; }
    QString NotTextReason() const
    {
        if (m_nulAt >= 0)
            return QStringLiteral("it holds a NUL byte at offset %1").arg(m_nulAt);
        if (m_controls > 0 && m_controls * 32 > m_offset)
            return QStringLiteral("%1 of its %2 bytes are control characters").arg(m_controls).arg(m_offset);
        return QString();
    }

private:
    static bool hasZeroByte(quint64 v) { return ((v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL) != 0; }

    void byte(uchar b, qint64 offset)
    {
        if (b < 0x80) {
            if (b == 0 && m_nulAt < 0)
                m_nulAt = offset;
            else if (isStrayControl(b))
                ++m_controls;
            if (m_need != 0)
                m_validUtf8 = false, m_need = 0;
            return;
        }
        m_high = true;
        if (!m_validUtf8)
            return;
        if (m_need > 0) {
            if (b < m_lo || b > m_hi) {
                m_validUtf8 = false;
                return;
            }
            m_lo = 0x80;
            m_hi = 0xBF;
            --m_need;
            return;
        }
        m_multiByte = true;
        m_lo = 0x80;
        m_hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            m_need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_need = 2;
            if (b == 0xE0)
                m_lo = 0xA0;
            else if (b == 0xED)
                m_hi = 0x9F; // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_need = 3;
            if (b == 0xF0)
                m_lo = 0x90;
            else if (b == 0xF4)
                m_hi = 0x8F;
        } else {
            m_validUtf8 = false;
        }
    }

    qint64 m_offset = 0;
    qint64 m_nulAt = -1;
    qint64 m_controls = 0;
    int m_need = 0;
    uchar m_lo = 0x80;
    uchar m_hi = 0xBF;
    bool m_validUtf8 = true;
    bool m_multiByte = false;
    bool m_high = false;
};

// The same for a UTF-16 file: NUL characters, control characters and unpaired surrogates mark
// a file that is not text.
class Utf16Probe
{
public:
    explicit Utf16Probe(bool bigEndian) : m_bigEndian(bigEndian) {}

    void Feed(const uchar *p, qsizetype n)
    {
        qsizetype i = 0;
        if (m_hasOdd && n > 0) {
            const uchar pair[2] = {m_odd, p[0]};
            unit(pair);
            m_hasOdd = false;
            i = 1;
        }
        for (; i + 1 < n; i += 2)
            unit(p + i);
        if (i < n) {
            m_odd = p[i];
            m_hasOdd = true;
        }
    }

    void Finish()
    {
        if (m_pendingHigh && m_badAt < 0)
            m_badAt = m_units - 1;
    }

    QString NotTextReason() const
    {
        if (m_nulAt >= 0)
            return QStringLiteral("it holds a NUL character at character %1").arg(m_nulAt + 1);
        if (m_badAt >= 0)
            return QStringLiteral("it holds an invalid UTF-16 sequence at character %1").arg(m_badAt + 1);
        if (m_controls > 0 && m_controls * 32 > m_units)
            return QStringLiteral("%1 of its %2 characters are control characters").arg(m_controls).arg(m_units);
        return QString();
    }

private:
    void unit(const uchar *b)
    {
        const char16_t u = m_bigEndian ? char16_t((b[0] << 8) | b[1]) : char16_t(b[0] | (b[1] << 8));
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        const bool low = u >= 0xDC00 && u <= 0xDFFF;
        if ((m_pendingHigh && !low) || (!m_pendingHigh && low)) {
            if (m_badAt < 0)
                m_badAt = m_units;
        }
        m_pendingHigh = high;
        if (u == 0 && m_nulAt < 0)
            m_nulAt = m_units;
        else if (isStrayControl(u))
            ++m_controls;
        ++m_units;
    }

    bool m_bigEndian;
    bool m_hasOdd = false;
    uchar m_odd = 0;
    bool m_pendingHigh = false;
    qint64 m_units = 0;
    qint64 m_nulAt = -1;
    qint64 m_badAt = -1;
    qint64 m_controls = 0;
};

} // namespace

// Reads the file once from the first character to the end (a file that cannot be read again,
// such as a pipe, only as far as the first block) and puts the position back.
void TQFTextFile::probeFile()
{
    const bool wide = m_encoding == TextEncoding::Utf16 || m_encoding == TextEncoding::Utf16BE;
    ByteProbe bytes;
    Utf16Probe units(m_encoding == TextEncoding::Utf16BE);
    auto feed = [&](const char *data, qsizetype n) {
        const auto *p = reinterpret_cast<const uchar *>(data);
        if (wide)
            units.Feed(p, n);
        else
            bytes.Feed(p, n);
    };
    feed(m_buffer.constData() + m_bufferPos, m_buffer.size() - m_bufferPos);
    if (!m_file->isSequential()) {
        const qint64 resume = m_file->pos();
        QByteArray block(kReadBlock, Qt::Uninitialized);
        for (;;) {
            const qint64 got = m_file->read(block.data(), kReadBlock);
            if (got < 0)
                throw EInOutError(QStringLiteral("Unable to read from file \"%1\": %2").arg(m_fileName, m_file->errorString()));
            if (got == 0)
                break;
            feed(block.constData(), got);
        }
        if (!m_file->seek(resume))
            throw EInOutError(QStringLiteral("Unable to read from file \"%1\": %2").arg(m_fileName, m_file->errorString()));
    }
    if (wide) {
        units.Finish();
        m_probe.NotTextReason = units.NotTextReason();
        return;
    }
    bytes.Finish();
    m_probe.NotTextReason = bytes.NotTextReason();
    if (m_probe.FromMark)
        return;
    m_probe.EncodingAssumed = bytes.HighBytes();
    if (bytes.ValidUtf8() && bytes.MultiByte())
        m_encoding = TextEncoding::Utf8;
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
    m_nextCr = -1;
    m_nextLf = -1;
    if (got == 0)
        m_fileDrained = true;
    return got > 0;
}

// The index of the next c in the buffer from the read position; the buffer's size when none.
qsizetype TQFTextFile::nextByte(char c, qsizetype &cache)
{
    if (cache < m_bufferPos) {
        const char *from = m_buffer.constData() + m_bufferPos;
        const void *hit = std::memchr(from, c, size_t(m_buffer.size() - m_bufferPos));
        cache = hit ? static_cast<const char *>(hit) - m_buffer.constData() : m_buffer.size();
    }
    return cache;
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
        const qsizetype size = m_buffer.size();
        const qsizetype lf = nextByte('\n', m_nextLf);
        const qsizetype cr = nextByte('\r', m_nextCr);
        const char *start = m_buffer.constData() + m_bufferPos;
        if (lf < cr) {
            appendBytes(bytes, start, lf - m_bufferPos);
            m_bufferPos = lf + 1;
            m_lastLineEnd = LineEnd::Lf;
            return;
        }
        if (cr < size) {
            if (cr + 1 >= size && !m_fileDrained) {
                // The byte after the CR decides between CR LF and a lone CR.
                appendBytes(bytes, start, cr - m_bufferPos);
                m_bufferPos = cr;
                fillBuffer();
                continue;
            }
            appendBytes(bytes, start, cr - m_bufferPos);
            if (cr + 1 < size && m_buffer[cr + 1] == '\n') {
                m_bufferPos = cr + 2;
                m_lastLineEnd = LineEnd::CrLf;
            } else {
                m_bufferPos = cr + 1;
                m_lastLineEnd = LineEnd::Cr;
            }
            return;
        }
        appendBytes(bytes, start, size - m_bufferPos);
        m_bufferPos = size;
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
    const bool bigEndian = m_encoding == TextEncoding::Utf16BE;
    for (;;) {
        const qsizetype available = (m_buffer.size() - m_bufferPos) / 2;
        const uchar *p = reinterpret_cast<const uchar *>(m_buffer.constData() + m_bufferPos);
        const auto unitAt = [p, bigEndian](qsizetype i) {
            return bigEndian ? char16_t((p[2 * i] << 8) | p[2 * i + 1]) : char16_t(p[2 * i] | (p[2 * i + 1] << 8));
        };
        qsizetype n = 0;
        while (n < available) {
            const char16_t u = unitAt(n);
            if (u == u'\n' || u == u'\r')
                break;
            ++n;
        }
        const qsizetype oldLength = line.size();
        line.resize(oldLength + n);
        char16_t *out = reinterpret_cast<char16_t *>(line.data()) + oldLength;
        for (qsizetype i = 0; i < n; ++i)
            out[i] = unitAt(i);
        if (n < available) {
            if (unitAt(n) == u'\n') {
                m_bufferPos += 2 * n + 2;
                m_lastLineEnd = LineEnd::Lf;
                return;
            }
            if (n + 1 < available) {
                const bool pair = unitAt(n + 1) == u'\n';
                m_bufferPos += 2 * n + (pair ? 4 : 2);
                m_lastLineEnd = pair ? LineEnd::CrLf : LineEnd::Cr;
                return;
            }
            m_bufferPos += 2 * n;
            if (!m_fileDrained) {
                // The character after the CR decides between CR LF and a lone CR.
                fillBuffer();
                continue;
            }
            m_bufferPos += 2;
            m_lastLineEnd = LineEnd::Cr;
            return;
        }
        m_bufferPos += 2 * n;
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
    if (m_encoding == TextEncoding::Utf16 || m_encoding == TextEncoding::Utf16BE) {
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
    else if (!m_dataTouched && m_encoding == TextEncoding::Utf16BE)
        m_writeBuffer.append("\xFE\xFF", 2);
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
    case TextEncoding::Utf16BE:
        for (QChar c : text) {
            const char16_t unit = c.unicode();
            const char pair[2] = {char(unit >> 8), char(unit & 0xFF)};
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
    if (m_encoding == TextEncoding::Utf16 || m_encoding == TextEncoding::Utf16BE)
        WriteWideText(QStringLiteral("\r\n"));
    else {
        beforeFirstWrite();
        writeBytes(kCrLf, 2);
    }
}

} // namespace kestrum
