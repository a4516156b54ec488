#include "safe_text_file.h"

#include "ansi_codepage.h"
#include "exceptions.h"

namespace kestrum {

namespace {

constexpr qsizetype kFlushAt = 64 * 1024;

void appendHex(QString &out, char16_t c, int digits)
{
    out += QLatin1String(digits == 2 ? "\\x" : "\\u");
    out += QStringLiteral("%1").arg(uint(c), digits, 16, QLatin1Char('0')).toUpper();
}

} // namespace

bool FitsAnsi(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // U+0080 to U+009F: the bytes 0x80 to 0x9F hold other characters in Windows-1252 (the
        // few it leaves undefined would only come back as themselves on a system that maps
        // them so).
        if (u >= 0x80 && (u <= 0x9F || !ansi::isRepresentable(u)))
            return false;
    }
    return true;
}

namespace {

bool needsEscape(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// The position of the first character to escape; the size when there is none.
qsizetype firstToEscape(QStringView text)
{
    qsizetype first = 0;
    while (first < text.size() && !needsEscape(text[first].unicode()))
        ++first;
    return first;
}

QString escapedFrom(QStringView text, qsizetype first)
{
    QString out = text.left(first).toString();
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!needsEscape(c)) {
            out += QChar(c);
        } else if (c == u'\r') {
            out += QLatin1String("\\r");
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if (c == u'\t') {
            out += QLatin1String("\\t");
        } else {
            appendHex(out, c, c > 0xFF ? 4 : 2);
        }
    }
    return out;
}

} // namespace

QString EscapeControlCharacters(QStringView text)
{
    const qsizetype first = firstToEscape(text);
    return first == text.size() ? text.toString() : escapedFrom(text, first);
}

QString EscapeControlCharacters(const QString &text)
{
    const qsizetype first = firstToEscape(text);
    return first == text.size() ? text : escapedFrom(text, first);
}

TQFSafeTextFile::TQFSafeTextFile(const QString &fileName) : m_fileName(fileName), m_file(fileName) {}

TQFSafeTextFile::~TQFSafeTextFile()
{
    if (m_open)
        m_file.cancelWriting();
}

void TQFSafeTextFile::fail(const QString &reason)
{
    if (m_open) {
        m_file.cancelWriting();
        m_open = false;
    }
    throw EInOutError(QStringLiteral("Unable to write the file \"%1\": %2").arg(m_fileName, reason));
}

void TQFSafeTextFile::Open()
{
    m_unicode = false;
    m_written = false;
    m_buffer.clear();
    // The directory must be writable for the temporary file: writing straight into the file,
    // where QSaveFile would otherwise fall back to, is what this class exists to avoid.
    m_file.setDirectWriteFallback(false);
    if (!m_file.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Unable to create the file \"%1\": %2").arg(m_fileName, m_file.errorString()));
    m_open = true;
}

void TQFSafeTextFile::SetUnicode(bool unicode)
{
    if (m_written && unicode != m_unicode)
        throw EInOutError(QStringLiteral("Unable to change unicode setting after data has been read/written"));
    m_unicode = unicode;
}

void TQFSafeTextFile::WriteLn(QStringView text)
{
    if (!m_open)
        throw EInOutError(QStringLiteral("Unable to write to file - file not opened for write access"));
    if (!m_written && m_unicode)
        m_buffer.append("\xFF\xFE", 2);
    m_written = true;
    if (m_unicode) {
        const qsizetype old = m_buffer.size();
        m_buffer.resize(old + 2 * (text.size() + 2));
        char *out = m_buffer.data() + old;
        const auto put = [&out](char16_t unit) {
            *out++ = char(unit & 0xFF);
            *out++ = char(unit >> 8);
        };
        for (QChar c : text)
            put(c.unicode());
        put(u'\r');
        put(u'\n');
    } else {
        ansi::appendFromUnicode(m_buffer, text);
        m_buffer.append("\r\n", 2);
    }
    if (m_buffer.size() >= kFlushAt)
        flushBuffer();
}

void TQFSafeTextFile::flushBuffer()
{
    if (m_buffer.isEmpty())
        return;
    const qint64 written = m_file.write(m_buffer);
    if (written != m_buffer.size())
        fail(m_file.errorString());
    m_buffer.clear();
}

void TQFSafeTextFile::Commit()
{
    if (!m_open)
        throw EInOutError(QStringLiteral("Unable to write to file - file not opened for write access"));
    flushBuffer();
    if (!m_file.commit()) {
        m_open = false;
        throw EInOutError(QStringLiteral("Unable to write the file \"%1\": %2").arg(m_fileName, m_file.errorString()));
    }
    m_open = false;
}

void TQFSafeTextFile::Cancel()
{
    if (m_open)
        m_file.cancelWriting();
    m_open = false;
}

} // namespace kestrum
