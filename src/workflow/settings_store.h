#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>

// Where Kestrum keeps its per-user settings: INI files under the user's configuration folder,
// one file per key of the organisation "Quillfen" ("Kestrum-2.3" holds the current settings,
// its groups the former subkeys), and the local data folder for the logging configuration.
namespace kestrum::settings_store {

inline constexpr char kOrganisation[] = "Quillfen";
inline constexpr char kProgramKey[] = "Kestrum-2.3";

// Keys left by earlier versions, removed by a settings reset as well.
QStringList EarlierProgramKeys();

// <user configuration folder>/Quillfen
QString ConfigFolder();
// <user local data folder>/Quillfen/Kestrum
QString LocalDataFolder();
// The INI file that holds a key (for example "Kestrum-2.3").
QString KeyFileName(const QString &key);
std::unique_ptr<QSettings> OpenKey(const QString &key = QLatin1String(kProgramKey));

// Points the store at other base folders (instead of the user's configuration and local data
// folders); empty texts return to the user's folders. For tests and portable set-ups.
void OverrideBaseFolders(const QString &configBase, const QString &dataBase);

// Removes the settings of the given key and of every earlier version. A key that does not
// exist is no error. Returns the keys whose files could not be removed.
QStringList ResetSettings(const QString &key = QLatin1String(kProgramKey));

// After a reset the windows must not write their positions back while the program ends.
void SuspendWindowPositionSaving();
bool WindowPositionSavingSuspended();

} // namespace kestrum::settings_store
