#pragma once

#include <QByteArray>
#include <QString>

// The ANSI code page of the scripts is Windows-1252. It equals Latin-1 except in
// 0x80..0x9F, where it holds typographic characters (the euro sign, curly quotes, ...).
namespace kestrum::ansi {

char16_t toUnicode(unsigned char byte);
QString toUnicode(const char *bytes, qsizetype length);
inline QString toUnicode(const QByteArray &bytes) { return toUnicode(bytes.constData(), bytes.size()); }

// True when the character has a Windows-1252 byte.
bool isRepresentable(char16_t c);
// Converts to Windows-1252; characters without a byte become '?'. When lossy is given it
// tells whether that happened.
QByteArray fromUnicode(QStringView text, bool *lossy = nullptr);
// The same bytes, appended to bytes.
void appendFromUnicode(QByteArray &bytes, QStringView text, bool *lossy = nullptr);

} // namespace kestrum::ansi
