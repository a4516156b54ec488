#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace kestrum::test {

// A folder that lives as long as the test and is removed afterwards.
class ScratchDir
{
public:
    ScratchDir();
    QString path(const QString &name) const;
    // Writes the bytes to a file in the folder and returns its full path.
    QString write(const QString &name, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};

QString fixturePath(const char *fixturesRoot, const QString &name);
QByteArray readAll(const QString &path);

// "a\r\nb" style text as UTF-16 LE bytes with the FF FE mark.
QByteArray utf16File(const QString &text);

} // namespace kestrum::test
