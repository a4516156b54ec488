#include "test_support.h"

#include <QFile>
#include <gtest/gtest.h>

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
