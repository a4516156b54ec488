/*
 * Moves a TAppOptions value between memory and a QSettings store, and handles the version record,
 * the upgrade of older settings and the comparison history kept in such stores. Loading starts
 * from a default-constructed TAppOptions and lets Reader overwrite the fields whose stored values
 * it can read; saving writes the same names back and then forces them to disk. At an upgrade, the
 * result of CheckRunVersion goes to UpgradeSettings, which copies an older key into the current
 * one before it loads, adjusts and saves the options. The setting names are plain strings repeated
 * in the load and save code, so both sides must change together.
 */
#include "workflow/app_options_store.h"

#include "foundation/exceptions.h"
#include "workflow/project.h"
#include "workflow/reference_text.h"
#include "workflow/settings_store.h"
#include "workflow/shorten_path.h"

#include <QFile>
#include <algorithm>

namespace kestrum {

namespace {

// The trailing space belongs to the prefix: "Kestrum2.3" is not taken as a version text.
// ParseVersionText also cuts this many characters off before it splits the numbers.
const QLatin1String kVersionPrefix("Kestrum ");

// The stored value names of the default project object types, in bit order.
const char *const kProjectTypeNames[] = {"Defaults", "Functions", "Procs", "Rules", "Tables",
                                         "Triggers", "UDDTs", "Views", "ExtendedProps"};

// Reads stored values of one settings file, collecting those that cannot be read.
class Reader
{
public:
    // Each read overload leaves value untouched when the setting is missing, so the caller must
    // put the default into value first. The type of the variable passed picks the overload, and
    // with it the check applied to the stored text.
    Reader(QSettings &settings, QStringList *problems) : m_settings(settings), m_problems(problems) {}

    // Accepts the words true and false in either case as well as whole numbers, where 0 is false
    // and other numbers are true. SaveOptions writes 1 or 0, so its own output takes the number
    // path.
    void read(const char *name, bool &value)
    {
        const QVariant stored = m_settings.value(QLatin1String(name));
        if (!stored.isValid())
            return;
        const QString text = stored.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            value = true;
            return;
        }
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            value = false;
            return;
        }
        bool ok = false;
        const int number = text.toInt(&ok);
        // Empty text and words such as "yes" end here, and value keeps what the caller put in.
        if (!ok)
            return complain(name, text);
        value = number != 0;
    }

    // The whole trimmed text must be a whole number that fits an int: " 30 " gives 30, while
    // "30s", "1.5" and an overflowing number are reported and leave value as it was.
    void read(const char *name, int &value)
    {
        const QVariant stored = m_settings.value(QLatin1String(name));
        if (!stored.isValid())
            return;
        bool ok = false;
        const int number = stored.toString().trimmed().toInt(&ok);
        if (!ok)
            return complain(name, stored.toString());
        value = number;
    }

    void read(const char *name, double &value)
    {
        const QVariant stored = m_settings.value(QLatin1String(name));
        if (!stored.isValid())
            return;
        bool ok = false;
        const double number = stored.toString().trimmed().toDouble(&ok);
        if (!ok)
            return complain(name, stored.toString());
        value = number;
    }

    // Takes the stored text as it is, without trimming or a check. A setting that is present but
    // empty replaces the default with empty text; a missing one does not.
    void read(const char *name, QString &value)
    {
        const QVariant stored = m_settings.value(QLatin1String(name));
        if (stored.isValid())
            value = stored.toString();
    }

    // Only records the problem; keeping the default is up to the caller, which must not assign the
    // bad value. It is public because LoadOptions also uses it for a number that reads well but is
    // out of range.
    void complain(const char *name, const QString &text)
    {
        // Without a list the problem is dropped and loading goes on just the same. The
        // two-argument form of arg() fills both places in one pass, so a "%1" inside the stored
        // text is not replaced in turn.
        if (m_problems) {
            m_problems->append(QStringLiteral("The setting %1 holds \"%2\", which is not a valid value; the default is used.")
                                   .arg(QLatin1String(name), text));
        }
    }

    QSettings &settings() { return m_settings; }

private:
    // Borrowed, like the problem list: both must outlive the Reader. The list may be null.
    QSettings &m_settings;
    QStringList *m_problems;
};

// The inverse of stringToLiveFetchMethod; the two must agree on the letters, since the letter is
// what the settings file holds.
QChar liveFetchLetter(TLiveFetchMethod method)
{
    switch (method) {
    case TLiveFetchMethod::Manual:
        return QLatin1Char('M');
    case TLiveFetchMethod::Always:
        return QLatin1Char('A');
    // Scheduled leaves the switch for the final return, which also gives a value outside the
    // enumeration the letter S.
    case TLiveFetchMethod::Scheduled:
        break;
    }
    return QLatin1Char('S');
}

// Strict on purpose of the stored form: exactly one capital letter. Empty text, "Manual" and a
// small "m" all throw, so a caller that wants to keep a default has to catch.
TLiveFetchMethod stringToLiveFetchMethod(const QString &text)
{
    // Must come before at(0), which needs a text that is not empty.
    if (text.size() != 1) {
        throw EQFInternalError(QStringLiteral("StringToLiveFetchMethod expected a string value of length 1, but instead "
                                              "it received \"%1\".")
                                   .arg(text));
    }
    switch (text.at(0).unicode()) {
    case 'M':
        return TLiveFetchMethod::Manual;
    case 'A':
        return TLiveFetchMethod::Always;
    case 'S':
        return TLiveFetchMethod::Scheduled;
    default:
        throw EQFInternalError(
            QStringLiteral("StringToLiveFetchMethod expected either M, A or S, but instead it received \"%1\".").arg(text));
    }
}

// A list is stored as a count plus numbered items starting at 0: a count of 2 reads the item names
// ending in 0 and 1. A missing, unreadable, zero or negative count gives an empty list. A missing
// item still adds an entry, decoded from empty text, so the list is as long as the count says.
QStringList readMaskList(Reader &reader, const char *countName, const char *itemName)
{
    QStringList masks;
    int count = 0;
    reader.read(countName, count);
    for (int i = 0; i < count; ++i) {
        QString encoded;
        // The name is held in a variable because read() takes a bare pointer into its characters.
        const QByteArray name = QByteArray(itemName) + QByteArray::number(i);
        reader.read(name.constData(), encoded);
        masks.append(DecodeProjectMask(encoded));
    }
    return masks;
}

// Stores the layout readMaskList expects. Items with higher numbers from an earlier, longer list
// are not removed: after going from three masks to one, the items 1 and 2 stay in the store, and
// the count of 1 keeps them from being read.
void writeMaskList(QSettings &settings, const QStringList &masks, const char *countName, const char *itemName)
{
    settings.setValue(QLatin1String(countName), int(masks.size()));
    for (qsizetype i = 0; i < masks.size(); ++i)
        settings.setValue(QString(QLatin1String(itemName) + QString::number(i)), EncodeProjectMask(masks.at(i)));
}

// QSettings::setValue reports no failure itself. The sync pushes the pending changes to the file,
// and the status after it shows whether that worked, so this has to follow the last setValue.
void checkWritten(QSettings &settings)
{
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        throw EQFException(QStringLiteral("Unable to save the settings to \"%1\".").arg(settings.fileName()));
    }
}

// "Kestrum 2.3" -> "000020000300000000000".
QString versionSortKey(const TProgramVersion &v)
{
    QString key;
    // Equal widths make the text order match the number order: 2.10 gives "0000200010..." and
    // sorts after 2.9 with "0000200009...", which plain text would put the other way round. This
    // holds for parts from 0 to 99999.
    for (int part : {v.Major, v.Minor, v.Release, v.Build})
        key += QStringLiteral("%1").arg(part, 5, 10, QLatin1Char('0'));
    return key;
}

} // namespace

TProgramVersion ParseVersionText(const QString &text)
{
    TProgramVersion version;
    // The prefix is matched with its exact case, and a text without it returns the all-zero
    // version.
    if (!text.startsWith(kVersionPrefix))
        return version;
    const QStringList parts = text.mid(kVersionPrefix.size()).trimmed().split(QLatin1Char('.'));
    // The order of these pointers fixes which part goes where: "Kestrum 2.1" sets Major to 2 and
    // Minor to 1 and leaves the other two at 0.
    int *fields[] = {&version.Major, &version.Minor, &version.Release, &version.Build};
    // Parts after the fourth are ignored. A part that is not a pure number counts as 0, because
    // toInt returns 0 on failure: "Kestrum 2.3 beta" gives 2 and 0.
    for (qsizetype i = 0; i < parts.size() && i < 4; ++i)
        *fields[i] = parts.at(i).trimmed().toInt();
    return version;
}

bool IsNewerVersion(const QString &running, const QString &stored)
{
    if (!stored.startsWith(kVersionPrefix))
        return true;
    // Strictly greater, so running the same version again is not an upgrade. "Kestrum 2.3" and
    // "Kestrum 2.3.0" give equal keys.
    return versionSortKey(ParseVersionText(running)) > versionSortKey(ParseVersionText(stored));
}

TAppOptions LoadOptions(QSettings &settings, QStringList *problems)
{
    TAppOptions o;
    Reader r(settings, problems);
    // Read as a number first so that the range can be checked before the cast to the enumeration.
    // Unreadable text leaves the default number here, which passes the check, so one bad value is
    // not reported twice.
    int destination = int(o.ChangeScriptDestination);
    r.read("ChangeScriptDestination", destination);
    // The bounds follow the values of TChangeScriptDestination and have to move with them. A
    // stored 7 is reported and the default stays.
    if (destination >= 0 && destination <= 3)
        o.ChangeScriptDestination = TChangeScriptDestination(destination);
    else
        r.complain("ChangeScriptDestination", QString::number(destination));
    r.read("ChangeScriptToOneFile", o.ChangeScriptToOneFile);
    r.read("ChangeScriptSubfolder", o.ChangeScriptSubfolder);
    r.read("ChangeScriptSpecificFolder", o.ChangeScriptSpecificFolder);
    r.read("ChangeScriptUpdateDatabase", o.ChangeScriptUpdateDatabase);
    r.read("ADOCommandTimeout", o.ADOCommandTimeout);
    r.read("UseLineLengthLimit", o.UseLineLengthLimit);
    r.read("SQLScriptLineLengthLimit", o.SQLScriptLineLengthLimit);
    r.read("DBExplorerIncludeSystemTables", o.DBExplorerIncludeSystemTables);
    r.read("MiscExcludeSystemTables", o.MiscExcludeSystemTables);
    r.read("MiscParseCheckConstraints", o.MiscParseCheckConstraints);
    r.read("MiscTreatCCAsEqual", o.MiscTreatCCAsEqual);
    r.read("IgnoreDupExtPropsInScript", o.IgnoreDupExtPropsInScript);
    r.read("IgnoreComputedTextParenDiffs", o.IgnoreComputedTextParenDiffs);
    r.read("IgnoreSimpleConstraintDiffs", o.IgnoreSimpleConstraintDiffs);
    r.read("IdentifyUnnamedDefaultNames", o.IdentifyUnnamedDefaultNames);
    r.read("IncludeFileGroupsInCompare", o.IncludeFileGroupsInCompare);
    r.read("IncludeFileGroupsInTransform", o.IncludeFileGroupsInTransform);
    r.read("LookAndFeelStatusIconSet", o.LookAndFeelStatusIconSet);
    r.read("LookAndFeel", o.LookAndFeel);
    r.read("DBRefAutoCompletion", o.DBRefAutoCompletion);
    r.read("ShowObjectOwnerInTreeView", o.ShowObjectOwnerInTreeView);
    r.read("SelectButton1IsDatabase", o.SelectButton1IsDatabase);
    r.read("SelectButton2IsDatabase", o.SelectButton2IsDatabase);
    r.read("ExternalEditorEnabled", o.ExternalEditorEnabled);
    r.read("ExternalEditorFileName", o.ExternalEditorFileName);
    r.read("EditorCommandLine", o.EditorCommandLine);
    r.read("UseDefaultEditor", o.UseDefaultEditor);
    r.read("CompareUtilEnabled", o.CompareUtilEnabled);
    r.read("CompareUtilFileName", o.CompareUtilFileName);
    r.read("CompareUtilCommandLine", o.CompareUtilCommandLine);
    r.read("CompareUtilIgnoreTrailingWhitespace", o.CompareUtilIgnoreTrailingWhitespace);
    r.read("CompareIncludeSupplSQLText", o.CompareIncludeSupplSQLText);
    r.read("UseWindowsTempFolder", o.UseWindowsTempFolder);
    r.read("SpecifiedTempFolder", o.SpecifiedTempFolder);
    r.read("ReopenLastProject", o.ReopenLastProject);
    r.read("LastProjectWasUnnamed", o.LastProjectWasUnnamed);
    r.read("ReportTemplateFolder", o.ReportTemplateFolder);
    r.read("UnicodeParsingErrorWarnings", o.UnicodeParsingErrorWarnings);
    r.read("UnicodeWarningDialog", o.UnicodeWarningDialog);
    r.read("DisabledConstraintsWarnings", o.DisabledConstraintsWarnings);
    r.read("Log4Delphi", o.Log4Delphi);
    r.read("TraceLog", o.TraceLog);
    r.read("TraceLogFile", o.TraceLogFile);
    // Starts from the letter of the default, so a missing setting converts straight back to the
    // default method.
    QString method(liveFetchLetter(o.LiveFetchMethod));
    r.read("LiveFetchMethod", method);
    // When the conversion throws, the assignment does not happen and the default method stays.
    // Catching here lets the remaining settings still be read.
    try {
        o.LiveFetchMethod = stringToLiveFetchMethod(method);
    } catch (const EQFException &e) {
        if (problems)
            problems->append(e.message());
    }
    r.read("LiveFetchScheduleDays", o.LiveFetchScheduleDays);
    r.read("LiveFetchLastCheck", o.LiveFetchLastCheck);
    r.read("LiveFetchUseDialup", o.LiveFetchUseDialup);
    r.read("LiveFetchUseProxy", o.LiveFetchUseProxy);
    r.read("LiveFetchProxyServer", o.LiveFetchProxyServer);
    r.read("LiveFetchSiteURL", o.LiveFetchSiteURL);
    r.read("FeedbackSiteURL", o.FeedbackSiteURL);
    // SaveOptions does not write this name, and saving removes no keys, so a value already in the
    // store survives each save.
    r.read("FeedbackSiteURLExt", o.FeedbackSiteURLExt);
    r.read("FeedbackUserName", o.FeedbackUserName);
    r.read("FeedbackEmailAddress", o.FeedbackEmailAddress);
    r.read("DefaultProjectOptionsGenAllObjects", o.DefaultProjectOptionsGenAllObjects);
    // Each bit of the set is a setting of its own, named by the table: bit 0 is stored as
    // "DefaultProjectOptionsScriptGenObjects.Defaults". The limit 9 equals the number of table
    // entries, here and in SaveOptions, and the table order must match TScriptGenObject.
    for (int bit = 0; bit < 9; ++bit) {
        // The default membership goes in first, so a type with no stored value keeps it.
        bool member = o.DefaultProjectOptionsScriptGenObjects.Has(TScriptGenObject(bit));
        const QByteArray name = QByteArray("DefaultProjectOptionsScriptGenObjects.") + kProjectTypeNames[bit];
        r.read(name.constData(), member);
        o.DefaultProjectOptionsScriptGenObjects.Set(TScriptGenObject(bit), member);
    }
    o.DefaultProjectOptionsIncludeItems =
        readMaskList(r, "DefaultProjectOptionsIncludeCount", "DefaultProjectOptionsIncludeItem");
    o.DefaultProjectOptionsExcludeItems =
        readMaskList(r, "DefaultProjectOptionsExcludeCount", "DefaultProjectOptionsExcludeItem");
    r.read("DefaultProjectOptionsDoNotPreserveDataOnTransform", o.DefaultProjectOptionsDoNotPreserveDataOnTransform);
    return o;
}

TAppOptions LoadOptions(QStringList *problems)
{
    return LoadOptions(*settings_store::OpenKey(), problems);
}

// Works on the caller's store. The values are set one by one and flushed once by checkWritten at
// the end, which is where a store that cannot be written raises the exception.
void SaveOptions(const TAppOptions &o, QSettings &s)
{
    const auto put = [&s](const char *name, const QVariant &value) { s.setValue(QLatin1String(name), value); };
    // Flags are stored as 1 and 0 rather than as a boolean variant.
    const auto flag = [&put](const char *name, bool value) { put(name, value ? 1 : 0); };
    put("ChangeScriptDestination", int(o.ChangeScriptDestination));
    flag("ChangeScriptToOneFile", o.ChangeScriptToOneFile);
    put("ChangeScriptSubfolder", o.ChangeScriptSubfolder);
    put("ChangeScriptSpecificFolder", o.ChangeScriptSpecificFolder);
    flag("ChangeScriptUpdateDatabase", o.ChangeScriptUpdateDatabase);
    put("ADOCommandTimeout", o.ADOCommandTimeout);
    flag("UseLineLengthLimit", o.UseLineLengthLimit);
    put("SQLScriptLineLengthLimit", o.SQLScriptLineLengthLimit);
    flag("DBExplorerIncludeSystemTables", o.DBExplorerIncludeSystemTables);
    flag("MiscExcludeSystemTables", o.MiscExcludeSystemTables);
    flag("MiscParseCheckConstraints", o.MiscParseCheckConstraints);
    flag("MiscTreatCCAsEqual", o.MiscTreatCCAsEqual);
    flag("IgnoreDupExtPropsInScript", o.IgnoreDupExtPropsInScript);
    flag("IgnoreComputedTextParenDiffs", o.IgnoreComputedTextParenDiffs);
    flag("IgnoreSimpleConstraintDiffs", o.IgnoreSimpleConstraintDiffs);
    flag("IdentifyUnnamedDefaultNames", o.IdentifyUnnamedDefaultNames);
    flag("IncludeFileGroupsInCompare", o.IncludeFileGroupsInCompare);
    flag("IncludeFileGroupsInTransform", o.IncludeFileGroupsInTransform);
    put("LookAndFeelStatusIconSet", o.LookAndFeelStatusIconSet);
    put("LookAndFeel", o.LookAndFeel);
    flag("DBRefAutoCompletion", o.DBRefAutoCompletion);
    flag("ShowObjectOwnerInTreeView", o.ShowObjectOwnerInTreeView);
    flag("SelectButton1IsDatabase", o.SelectButton1IsDatabase);
    flag("SelectButton2IsDatabase", o.SelectButton2IsDatabase);
    flag("ExternalEditorEnabled", o.ExternalEditorEnabled);
    put("ExternalEditorFileName", o.ExternalEditorFileName);
    put("EditorCommandLine", o.EditorCommandLine);
    flag("UseDefaultEditor", o.UseDefaultEditor);
    flag("CompareUtilEnabled", o.CompareUtilEnabled);
    put("CompareUtilFileName", o.CompareUtilFileName);
    put("CompareUtilCommandLine", o.CompareUtilCommandLine);
    flag("CompareUtilIgnoreTrailingWhitespace", o.CompareUtilIgnoreTrailingWhitespace);
    flag("CompareIncludeSupplSQLText", o.CompareIncludeSupplSQLText);
    flag("UseWindowsTempFolder", o.UseWindowsTempFolder);
    put("SpecifiedTempFolder", o.SpecifiedTempFolder);
    flag("ReopenLastProject", o.ReopenLastProject);
    flag("LastProjectWasUnnamed", o.LastProjectWasUnnamed);
    put("ReportTemplateFolder", o.ReportTemplateFolder);
    flag("UnicodeParsingErrorWarnings", o.UnicodeParsingErrorWarnings);
    flag("UnicodeWarningDialog", o.UnicodeWarningDialog);
    flag("DisabledConstraintsWarnings", o.DisabledConstraintsWarnings);
    flag("Log4Delphi", o.Log4Delphi);
    flag("TraceLog", o.TraceLog);
    put("TraceLogFile", o.TraceLogFile);
    // Wrapped in a QString so that the store holds a text of length 1, the form
    // stringToLiveFetchMethod demands.
    put("LiveFetchMethod", QString(liveFetchLetter(o.LiveFetchMethod)));
    put("LiveFetchScheduleDays", o.LiveFetchScheduleDays);
    put("LiveFetchLastCheck", o.LiveFetchLastCheck);
    flag("LiveFetchUseDialup", o.LiveFetchUseDialup);
    flag("LiveFetchUseProxy", o.LiveFetchUseProxy);
    put("LiveFetchProxyServer", o.LiveFetchProxyServer);
    put("LiveFetchSiteURL", o.LiveFetchSiteURL);
    put("FeedbackSiteURL", o.FeedbackSiteURL);
    put("FeedbackUserName", o.FeedbackUserName);
    put("FeedbackEmailAddress", o.FeedbackEmailAddress);
    flag("DefaultProjectOptionsGenAllObjects", o.DefaultProjectOptionsGenAllObjects);
    for (int bit = 0; bit < 9; ++bit) {
        const QByteArray name = QByteArray("DefaultProjectOptionsScriptGenObjects.") + kProjectTypeNames[bit];
        flag(name.constData(), o.DefaultProjectOptionsScriptGenObjects.Has(TScriptGenObject(bit)));
    }
    writeMaskList(s, o.DefaultProjectOptionsIncludeItems, "DefaultProjectOptionsIncludeCount",
                  "DefaultProjectOptionsIncludeItem");
    writeMaskList(s, o.DefaultProjectOptionsExcludeItems, "DefaultProjectOptionsExcludeCount",
                  "DefaultProjectOptionsExcludeItem");
    flag("DefaultProjectOptionsDoNotPreserveDataOnTransform", o.DefaultProjectOptionsDoNotPreserveDataOnTransform);
    checkWritten(s);
}

void SaveOptions(const TAppOptions &options)
{
    SaveOptions(options, *settings_store::OpenKey());
}

// Works once per upgrade: the new version is written back here, so a second call returns Upgraded
// as false. The result of the first call must therefore be kept for UpgradeSettings.
TVersionCheck CheckRunVersion(const QString &runningVersion)
{
    TVersionCheck check;
    // The record lives in the "Common" key, apart from the keys named after a program version, so
    // it can be found before it is known which older key to copy.
    const auto common = settings_store::OpenKey(QStringLiteral("Common"));
    const QString stored = common->value(QStringLiteral("Kestrum/MaxRunVersion")).toString();
    if (IsNewerVersion(runningVersion, stored)) {
        check.Upgraded = true;
        // With no stored text this gives version 0.0.0.0. A first run thus counts as upgraded, yet
        // matches no branch in UpgradeSettings and copies nothing.
        check.Previous = ParseVersionText(stored);
        common->setValue(QStringLiteral("Kestrum/MaxRunVersion"), runningVersion);
        common->sync();
    }
    return check;
}

// Existing values of the same name in the target are overwritten, so this belongs before anything
// that adjusts the target. Raises EQFException when the target cannot be written.
void CopySettingsKey(const QString &fromKey, const QString &toKey)
{
    if (!QFile::exists(settings_store::KeyFileName(fromKey)))
        return;
    const auto from = settings_store::OpenKey(fromKey);
    const auto to = settings_store::OpenKey(toKey);
    // allKeys() walks every group: a nested key "FormPositions/frmMain" copies the subkey too.
    for (const QString &key : from->allKeys()) {
        const QVariant value = from->value(key);
        // Only binary values above 1024 bytes are left behind: one of exactly 1024 bytes is
        // copied, and so is a long text, since the type is tested first.
        if (value.typeId() == QMetaType::QByteArray && value.toByteArray().size() > 1024)
            continue;
        to->setValue(key, value);
    }
    checkWritten(*to);
}

QStringList UpgradeSettings(const TVersionCheck &check)
{
    QStringList messages;
    if (!check.Upgraded)
        return messages;
    const QString current = QLatin1String(settings_store::kProgramKey);
    // Settings from 1.x are copied without further changes. Previous versions outside 1.x and 2.0
    // to 2.2 need no copy and fall through both branches.
    if (check.Previous.Major == 1) {
        CopySettingsKey(QStringLiteral("Kestrum"), current);
    } else if (check.Previous.Major == 2 && check.Previous.Minor <= 2) {
        // Indexed by the previous minor number, so 2.1 picks "Kestrum-2.1". The condition above
        // keeps the index within the three entries; a further entry needs a higher limit there.
        static const char *const earlier[] = {"Kestrum-2", "Kestrum-2.1", "Kestrum-2.2"};
        CopySettingsKey(QLatin1String(earlier[check.Previous.Minor]), current);
        // Has to follow the copy, so that the options carry the user's old values. No problem list
        // is passed, so unreadable old values turn into defaults without a message.
        TAppOptions options = LoadOptions();
        // One flag being on is enough to clear both and to add the message; when both are already
        // off, the user is told nothing.
        if (options.UnicodeParsingErrorWarnings || options.UnicodeWarningDialog) {
            options.UnicodeParsingErrorWarnings = false;
            options.UnicodeWarningDialog = false;
            messages << QStringLiteral(
                "The Kestrum 2.3 upgrade has changed the default 2.0 settings.  Kestrum 2.0 did not support Unicode "
                "fully, so the Unicode warnings were turned on by default to warn users when loss of data could "
                "occur.  In 2.1 (and newer) the purpose of these options is more informative and so they are "
                "turned off by default (with the assumption that most users would want and intend to support "
                "Unicode in their databases).  For those users who want to make sure that they are not using "
                "Unicode the options are available in the Appearance/UI options as they were in 2.0.");
        }
        // Runs even when no flag was changed. It writes the options out in the current form, with
        // defaults in place of values that were missing or unreadable in the old key.
        SaveOptions(options);
    }
    return messages;
}

// In the names, the digit after CompareHistory is the side (1 source, 2 target) and the suffix is
// the position from 1: the newest pair is CompareHistory1_1 with CompareHistory2_1.
std::vector<TComparisonPair> ReadComparisonHistory(QSettings &settings)
{
    std::vector<TComparisonPair> pairs;
    for (int n = 1; n <= kComparisonHistorySize; ++n) {
        const QString source = settings.value(QStringLiteral("CompareHistory1_%1").arg(n)).toString();
        const QString target = settings.value(QStringLiteral("CompareHistory2_%1").arg(n)).toString();
        // Both sides must be empty to end the list; a pair with one empty side is kept.
        if (source.isEmpty() && target.isEmpty())
            break;
        pairs.emplace_back(source, target);
    }
    return pairs;
}

std::vector<TComparisonPair> ReadComparisonHistory()
{
    return ReadComparisonHistory(*settings_store::OpenKey());
}

// Moves a repeated pair to the front instead of storing it twice: with A, B, C stored, adding C
// gives C, A, B, and adding D gives D, A, B, C.
void AddComparisonToHistory(QSettings &settings, const QString &source, const QString &target)
{
    // Masked before the search as well as before storing. The stored pairs are masked, so an
    // unmasked one would not match its own earlier entry.
    const TComparisonPair pair(MaskReferencePassword(source), MaskReferencePassword(target));
    std::vector<TComparisonPair> stored;
    // Reads all ten positions, empty ones included, so that the list has a fixed length of ten for
    // the steps below.
    for (int n = 1; n <= kComparisonHistorySize; ++n) {
        stored.emplace_back(settings.value(QStringLiteral("CompareHistory1_%1").arg(n)).toString(),
                            settings.value(QStringLiteral("CompareHistory2_%1").arg(n)).toString());
    }
    auto same = std::find(stored.begin(), stored.end(), pair);
    // Either branch leaves nine entries, and the insert brings the list back to ten. The write
    // loop relies on that when it reads positions 0 to 9.
    if (same != stored.end())
        stored.erase(same);
    else
        stored.pop_back();
    stored.insert(stored.begin(), pair);
    for (int n = 1; n <= kComparisonHistorySize; ++n) {
        const TComparisonPair &entry = stored.at(size_t(n - 1));
        settings.setValue(QStringLiteral("CompareHistory1_%1").arg(n), entry.first);
        settings.setValue(QStringLiteral("CompareHistory2_%1").arg(n), entry.second);
    }
    checkWritten(settings);
}

void AddComparisonToHistory(const QString &source, const QString &target)
{
    AddComparisonToHistory(*settings_store::OpenKey(), source, target);
}

// Masks again although AddComparisonToHistory already did, so the caption does not depend on where
// the pair came from. Masking comes before shortening, while the reference is still whole. The "&"
// makes the number the menu shortcut key.
QString HistoryEntryCaption(int index, const TComparisonPair &pair)
{
    return QStringLiteral("&%1: %2 -> %3")
        .arg(index)
        .arg(ShortenPath(MaskReferencePassword(pair.first), 45), ShortenPath(MaskReferencePassword(pair.second), 45));
}

// The first "|" in the result separates the short text from the long one. Index 0 gives "previous
// comparison 1|" followed by the pair.
QString HistoryEntryHint(int index, const TComparisonPair &pair)
{
    QString source = ShortenPath(MaskReferencePassword(pair.first), 45);
    QString target = ShortenPath(MaskReferencePassword(pair.second), 45);
    // A "|" inside a reference would read as another separator, so it is shown as ">".
    source.replace(QLatin1Char('|'), QLatin1Char('>'));
    target.replace(QLatin1Char('|'), QLatin1Char('>'));
    return QStringLiteral("previous comparison %1|%2 -> %3").arg(index + 1).arg(source, target);
}

// The exact values 0, 1, 60 and 3600 have wordings of their own; the ranges between them show two
// decimals. Values from 2 to 59, and negative ones, reach the plain "seconds" at the end.
QString TimeoutUnitText(int seconds)
{
    if (seconds == 0)
        return QStringLiteral("seconds (no timeout)");
    if (seconds == 1)
        return QStringLiteral("second");
    if (seconds == 60)
        return QStringLiteral("seconds (1 minute)");
    // Dividing by 60.0 keeps the fraction: 90 gives "1.50 minutes" and 3599 gives "59.98 minutes".
    if (seconds > 60 && seconds < 3600)
        return QStringLiteral("seconds (%1 minutes)").arg(seconds / 60.0, 0, 'f', 2);
    if (seconds == 3600)
        return QStringLiteral("seconds (1 hour)");
    // From 3601 on the text changes to hours: 5400 gives "1.50 hours".
    if (seconds > 3600)
        return QStringLiteral("seconds (%1 hours)").arg(seconds / 3600.0, 0, 'f', 2);
    return QStringLiteral("seconds");
}

} // namespace kestrum
