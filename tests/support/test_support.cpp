#include "test_support.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace kestrum::test {

ScratchDir::ScratchDir()
{
    if (!m_dir.isValid())
        ADD_FAILURE() << "cannot create a temporary folder";
}

QString ScratchDir::path(const QString &name) const
{
    return m_dir.filePath(name);
}

QString ScratchDir::write(const QString &name, const QByteArray &bytes) const
{
    const QString full = path(name);
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << full.toStdString();
    return full;
}

SmallFileSystem::SmallFileSystem(int kilobytes)
{
    if (::geteuid() != 0) {
        m_reason = QStringLiteral("mounting a small tmpfs needs root");
        return;
    }
    if (!m_dir.isValid()) {
        m_reason = QStringLiteral("cannot create a temporary folder");
        return;
    }
    const QByteArray options = QByteArrayLiteral("size=") + QByteArray::number(kilobytes) + "k,mode=0777";
    if (::mount("kestrum-test", m_dir.path().toLocal8Bit().constData(), "tmpfs", 0, options.constData()) != 0) {
        m_reason = QStringLiteral("mounting a tmpfs failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallFileSystem::~SmallFileSystem()
{
    if (m_mounted)
        ::umount2(m_dir.path().toLocal8Bit().constData(), MNT_DETACH);
}

QString fixturePath(const char *fixturesRoot, const QString &name)
{
    return QString::fromUtf8(fixturesRoot) + QLatin1Char('/') + name;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray utf16File(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        bytes.append(char(unit & 0xFF));
        bytes.append(char(unit >> 8));
    }
    return bytes;
}

} // namespace kestrum::test
