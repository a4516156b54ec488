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

// A small file system of its own (tmpfs of the given size in KB) mounted on a fresh folder,
// for tests of what happens when a disk fills up. Mounting needs root: without it (or when
// the mount fails) Mounted() is false and SkipReason() says why. Unmounted at the end.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(int kilobytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool Mounted() const { return m_mounted; }
    const QString &SkipReason() const { return m_reason; }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_reason;
};

QString fixturePath(const char *fixturesRoot, const QString &name);
QByteArray readAll(const QString &path);

// "a\r\nb" style text as UTF-16 LE bytes with the FF FE mark.
QByteArray utf16File(const QString &text);

} // namespace kestrum::test
