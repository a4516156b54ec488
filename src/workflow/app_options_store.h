#pragma once

#include "foundation/app_options.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// Loading and saving the user's settings (TAppOptions) under the program's key, the record of
// the newest version that has run, the upgrade of settings left by earlier versions and the
// comparison history.
namespace kestrum {

// The version this program writes as its MaxRunVersion.
inline constexpr char kRunningVersionText[] = "Kestrum 2.3";

// A "Kestrum major.minor.release.build" text split into its numbers (missing parts are 0).
struct TProgramVersion
{
    int Major = 0;
    int Minor = 0;
    int Release = 0;
    int Build = 0;
};

// The numbers of a version text; all 0 when the text does not start with "Kestrum ".
TProgramVersion ParseVersionText(const QString &text);
// True when running is newer than stored: the four numbers, each padded to five digits, sort
// after the stored ones, or the stored text is missing or lacks the "Kestrum " prefix.
bool IsNewerVersion(const QString &running, const QString &stored);

// What the version check at start found.
struct TVersionCheck
{
    bool Upgraded = false;
    TProgramVersion Previous;
};

// Reads every setting; a value that is missing keeps its default. A stored value that cannot be
// read as its type keeps the default too and adds a line naming it to problems (when given).
TAppOptions LoadOptions(QSettings &settings, QStringList *problems = nullptr);
TAppOptions LoadOptions(QStringList *problems = nullptr);
// Writes every setting except FeedbackSiteURLExt. Raises EQFException when the settings file
// cannot be written.
void SaveOptions(const TAppOptions &options, QSettings &settings);
void SaveOptions(const TAppOptions &options);

// Reads MaxRunVersion; when the running version is newer the program counts as upgraded, the
// previous version is kept and the running version is written back.
TVersionCheck CheckRunVersion(const QString &runningVersion = QLatin1String(kRunningVersionText));

// Copies the settings of the version that ran before into the current key (1.x: "Kestrum";
// 2.0, 2.1, 2.2: "Kestrum-2", "Kestrum-2.1", "Kestrum-2.2") and mends what the newer version
// does differently. Returns the messages for the user (possibly none).
QStringList UpgradeSettings(const TVersionCheck &check);

// Copies every value and group of one key into another; nothing happens when the old key
// does not exist. Values already in the new key and not in the old one stay.
void CopySettingsKey(const QString &fromKey, const QString &toKey);

// The comparison history: pairs of references, most recent first, at most ten.
inline constexpr int kComparisonHistorySize = 10;
using TComparisonPair = std::pair<QString, QString>;

// The stored pairs up to the first empty one.
std::vector<TComparisonPair> ReadComparisonHistory(QSettings &settings);
std::vector<TComparisonPair> ReadComparisonHistory();
// Records a pair at position 1: an equal pair already stored is taken out, else the oldest
// drops off. Passwords are never stored: database references keep "(removed)" in their place.
void AddComparisonToHistory(QSettings &settings, const QString &source, const QString &target);
void AddComparisonToHistory(const QString &source, const QString &target);

// The caption and hint of history entry index (counted from 0) as the menu shows them.
QString HistoryEntryCaption(int index, const TComparisonPair &pair);
QString HistoryEntryHint(int index, const TComparisonPair &pair);

// The unit text beside the time-out spin box: "seconds (1.50 minutes)" and so on.
QString TimeoutUnitText(int seconds);

} // namespace kestrum
