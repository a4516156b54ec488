#include "file_identity.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace kestrum {

namespace {

QString resolved(const QString &path, int linksLeft)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A file still to be written: a link at its place points somewhere (a link without its
    // target is written through), else its folder decides.
    if (info.isSymLink() && linksLeft > 0)
        return resolved(info.symLinkTarget(), linksLeft - 1);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName());
}

} // namespace

QString ResolvedFilePath(const QString &path)
{
    // As many links as the system itself follows before it gives up on a loop.
    return resolved(path, 40);
}

bool SameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (ResolvedFilePath(a) == ResolvedFilePath(b))
        return true;
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace kestrum
