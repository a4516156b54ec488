#pragma once

#include <QString>
#include <QLatin1String>
#include <QStringView>

// Text helpers shared by the model: trimming, case-insensitive comparison of names and the
// keys under which names are indexed.
namespace kestrum {

// Removes every character with a code of 32 or less from both ends.
QString TrimText(QStringView text);

// Case-insensitive comparison of two wide texts. Works on the full Unicode range: texts that
// differ in characters outside the ANSI code page never compare equal.
bool SameText(QStringView a, QStringView b);
inline bool SameText(QStringView a, QLatin1String b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The key under which a name is indexed: two texts have equal keys exactly when SameText
// holds for them.
QString NameKey(QStringView text);

// The text unchanged when it has at most maxLength characters, else its first
// maxLength - 3 characters followed by "...".
QString Abbreviate(const QString &text, int maxLength);

// The short form used inside messages: up to 30 characters unchanged, else the first 28
// followed by "..".
QString AbbreviateForMessage(const QString &text);

} // namespace kestrum
