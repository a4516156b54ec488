/*
 * Locates the user's logging configuration and seeds it from the program's folder when it is
 * missing.
 */
#include "workflow/logging_setup.h"

#include "workflow/settings_store.h"

#include <QDir>
#include <QFile>

namespace kestrum {

QString LoggingConfigurationFile()
{
    return QDir(settings_store::LocalDataFolder()).filePath(QLatin1String(kLoggingConfigurationName));
}

QString PrepareLoggingConfiguration(const QString &programFolder)
{
    const QString target = LoggingConfigurationFile();
    QDir().mkpath(settings_store::LocalDataFolder());
    // An existing file is kept, so the user's own settings survive; the path is returned even if
    // the copy fails.
    if (!QFile::exists(target)) {
        const QString source = QDir(programFolder).filePath(QLatin1String(kLoggingConfigurationName));
        QFile::copy(source, target);
    }
    return target;
}

} // namespace kestrum
