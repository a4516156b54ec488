#include "ansi_codepage.h"

#include <array>

namespace kestrum::ansi {
namespace {

// 0x80..0x9F; the five codes Windows leaves undefined map to themselves, as
// MultiByteToWideChar does.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int byteFor(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

char16_t toUnicode(unsigned char byte)
{
    return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : char16_t(byte);
}

QString toUnicode(const char *bytes, qsizetype length)
{
    QString text(length, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < length; ++i)
        out[i] = toUnicode(static_cast<unsigned char>(bytes[i]));
    return text;
}

bool isRepresentable(char16_t c)
{
    return byteFor(c) >= 0;
}

QByteArray fromUnicode(QStringView text, bool *lossy)
{
    QByteArray bytes;
    appendFromUnicode(bytes, text, lossy);
    return bytes;
}

void appendFromUnicode(QByteArray &bytes, QStringView text, bool *lossy)
{
    const qsizetype start = bytes.size();
    bytes.resize(start + text.size());
    char *out = bytes.data() + start;
    bool lost = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteFor(text[i].unicode());
        if (b < 0)
            lost = true;
        out[i] = char(b < 0 ? '?' : b);
    }
    if (lossy)
        *lossy = lost;
}

} // namespace kestrum::ansi
