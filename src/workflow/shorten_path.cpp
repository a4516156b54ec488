#include "workflow/shorten_path.h"

#include <algorithm>

namespace kestrum {

QString ShortenPath(const QString &path, int maxLength)
{
    if (path.size() <= maxLength)
        return path;
    // Scripts named the Windows way keep their backslashes; either separator ends the folder.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (cut < 0)
        return path;
    const QChar separator = path.at(cut);
    const QString fileName = path.mid(cut + 1);
    const qsizetype keep = std::max<qsizetype>(0, maxLength - fileName.size() - 3);
    return path.left(std::min(keep, cut + 1)) + QStringLiteral("..") + separator + fileName;
}

} // namespace kestrum
