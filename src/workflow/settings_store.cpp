/*
 * Maps each settings key to an INI file and opens or erases it. Paths are worked out afresh on
 * each call from two process-wide base folders, so an override affects only keys opened after it.
 * A reset does not suspend the saving of window positions; the caller does that separately.
 */
#include "workflow/settings_store.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace kestrum::settings_store {

namespace {

QString g_configBase;
QString g_dataBase;
// Only ever set to true here, so a suspension lasts until the process ends.
bool g_positionsSuspended = false;

} // namespace

QStringList EarlierProgramKeys()
{
    return {QStringLiteral("Kestrum"), QStringLiteral("Kestrum-2"), QStringLiteral("Kestrum-2.1"),
            QStringLiteral("Kestrum-2.2"), QStringLiteral("Kestrum-2.3.2")};
}

QString ConfigFolder()
{
    const QString base = g_configBase.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                             : g_configBase;
    return QDir(base).filePath(QLatin1String(kOrganisation));
}

QString LocalDataFolder()
{
    const QString base = g_dataBase.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             : g_dataBase;
    return QDir(base).filePath(QLatin1String(kOrganisation) + QStringLiteral("/Kestrum"));
}

QString KeyFileName(const QString &key)
{
    return QDir(ConfigFolder()).filePath(key + QStringLiteral(".ini"));
}

std::unique_ptr<QSettings> OpenKey(const QString &key)
{
    return std::make_unique<QSettings>(KeyFileName(key), QSettings::IniFormat);
}

void OverrideBaseFolders(const QString &configBase, const QString &dataBase)
{
    g_configBase = configBase;
    g_dataBase = dataBase;
}

QStringList ResetSettings(const QString &key)
{
    QStringList keys{key, QLatin1String(kProgramKey)};
    keys += EarlierProgramKeys();
    // With the default argument the key is the program key itself, which would otherwise be
    // handled twice.
    keys.removeDuplicates();
    QStringList failed;
    for (const QString &k : keys) {
        const QString file = KeyFileName(k);
        {
            // Clearing through QSettings drops what this process still holds for the file, so
            // that nothing is written back on exit.
            QSettings settings(file, QSettings::IniFormat);
            settings.clear();
            // The cleared state is written out and the object destroyed before the removal below;
            // in the other order this write could bring the file back.
            settings.sync();
        }
        if (QFile::exists(file) && !QFile::remove(file))
            failed.append(k);
    }
    return failed;
}

void SuspendWindowPositionSaving()
{
    g_positionsSuspended = true;
}

bool WindowPositionSavingSuspended()
{
    return g_positionsSuspended;
}

} // namespace kestrum::settings_store
