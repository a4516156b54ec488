#include "foundation/private_temp.h"

#include "foundation/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <map>
#include <memory>

namespace kestrum {

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
    QFileDevice::WriteUser | QFileDevice::ExeUser;

struct PrivateFolders
{
    QMutex mutex;
    std::map<QString, std::unique_ptr<QTemporaryDir>> byBase;
};

PrivateFolders &folders()
{
    static PrivateFolders instance;
    return instance;
}

} // namespace

QString TempBaseFolder(bool useSystemFolder, const QString &specifiedFolder)
{
    if (!useSystemFolder && !specifiedFolder.isEmpty() && QFileInfo(specifiedFolder).isDir())
        return QDir::cleanPath(specifiedFolder);
    return QDir::tempPath();
}

QString PrivateTempFolder(const QString &baseFolder)
{
    const QString base = QDir::cleanPath(baseFolder.isEmpty() ? QDir::tempPath() : baseFolder);
    if (base.isEmpty())
        throw EQFInternalError(QStringLiteral(
            "Unexpected error occurred in GetWin32TempFileName - Error resulted in blank temp folder name."));
    if (!QFileInfo(base).isDir())
        throw EQFInvalidFileName(QStringLiteral("Temp folder doesn't exist: \"%1\"").arg(base));

    PrivateFolders &all = folders();
    QMutexLocker lock(&all.mutex);
    auto found = all.byBase.find(base);
    if (found != all.byBase.end() && QFileInfo(found->second->path()).isDir())
        return found->second->path();

    // mkdtemp: a new folder with a random name, mode 0700, or nothing.
    auto folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/kestrum-XXXXXX"));
    if (!folder->isValid())
        throw EInOutError(QStringLiteral("Unable to create a private temporary folder in \"%1\": %2")
                              .arg(base, folder->errorString()));
    QFileInfo info(folder->path());
    if (!info.isDir() || info.isSymLink() || (QFile::permissions(folder->path()) & ~kOwnerOnlyFolder) != 0)
        throw EInOutError(QStringLiteral("The temporary folder \"%1\" is not private to this user").arg(folder->path()));
    const QString path = folder->path();
    all.byBase[base] = std::move(folder);
    return path;
}

namespace {

// A new file of the private folder, opened for writing (O_EXCL: never a file that was there).
// It is removed when the object goes unless setAutoRemove(false) keeps it.
std::unique_ptr<QTemporaryFile> newPrivateFile(const QString &prefix, const QString &extension, const QString &baseFolder)
{
    const QString folder = PrivateTempFolder(baseFolder);
    auto file = std::make_unique<QTemporaryFile>(folder + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX") + extension);
    if (!file->open())
        throw EInOutError(QStringLiteral("Unable to create a temporary file in \"%1\": %2").arg(folder, file->errorString()));
    return file;
}

} // namespace

QString CreatePrivateTempFile(const QString &prefix, const QString &extension, const QString &baseFolder)
{
    const std::unique_ptr<QTemporaryFile> file = newPrivateFile(prefix, extension, baseFolder);
    file->setAutoRemove(false);
    const QString path = file->fileName();
    file->close();
    return path;
}

QString WritePrivateTempFile(const QString &prefix, const QString &extension, const QString &baseFolder,
                             const QByteArray &bytes)
{
    const std::unique_ptr<QTemporaryFile> file = newPrivateFile(prefix, extension, baseFolder);
    const QString path = file->fileName();
    const auto failed = [&] {
        return EInOutError(QStringLiteral("Unable to write the file \"%1\": %2").arg(path, file->errorString()));
    };
    if (file->write(bytes) != bytes.size() || !file->flush())
        throw failed();
    // Closing writes what is still buffered; what fails there is an error of the file too.
    file->close();
    if (file->error() != QFileDevice::NoError)
        throw failed();
    file->setAutoRemove(false);
    return path;
}

} // namespace kestrum
