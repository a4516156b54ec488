#pragma once

#include "foundation/script_gen_objects.h"

#include <QString>
#include <QStringList>

namespace kestrum {

// Where change scripts are written.
enum class TChangeScriptDestination : int {
    None = 0,           // "Don't produce change scripts"
    TargetFolder = 1,   // next to the target script file
    TargetSubfolder = 2, // in ChangeScriptSubfolder below the target script's folder
    SpecificFolder = 3, // in ChangeScriptSpecificFolder
};

// How often the program looks for updates: "M" manually, "A" at every start, "S" every
// LiveFetchScheduleDays days.
enum class TLiveFetchMethod : int { Manual = 0, Always = 1, Scheduled = 2 };

// The user's settings, one member per stored value, each member named as its stored value and
// holding the value a first start with no stored settings uses. Plain data so that every layer
// (parser, comparison, batch run, windows) can take a copy; loading and saving belong to the
// application.
struct TAppOptions
{
    // --- Change scripts and their direct application ---------------------------------------------
    TChangeScriptDestination ChangeScriptDestination = TChangeScriptDestination::None;
    bool ChangeScriptToOneFile = true;
    QString ChangeScriptSubfolder;
    QString ChangeScriptSpecificFolder;
    bool ChangeScriptUpdateDatabase = true;
    // Seconds; 0 waits without limit.
    int ADOCommandTimeout = 300;
    bool UseLineLengthLimit = true;
    int SQLScriptLineLengthLimit = 250;

    // --- Database browser ----------------------------------------------------------------------------
    bool DBExplorerIncludeSystemTables = false;

    // --- Parsing and comparison filters ----------------------------------------------------------------
    // Leave the "system" tables (dtproperties) out when scripts are parsed.
    bool MiscExcludeSystemTables = true;
    // Parse check constraints to decide whether two differently written ones are equivalent.
    bool MiscParseCheckConstraints = true;
    // Treat check constraints that differ only by parentheses as equal (only while parsing them).
    bool MiscTreatCCAsEqual = false;
    bool IgnoreDupExtPropsInScript = true;
    // Compare computed columns by their parsed definitions, so parentheses alone do not differ.
    bool IgnoreComputedTextParenDiffs = true;
    bool IgnoreSimpleConstraintDiffs = true;
    // Unnamed default constraints and the DF__<table>__<column>__<8 hex digits> names SQL Server
    // gives them count as the same name.
    bool IdentifyUnnamedDefaultNames = true;
    bool IncludeFileGroupsInCompare = false;
    bool IncludeFileGroupsInTransform = false;
    // "Ignore identity seed and increment": IDENTITY(100,1) and IDENTITY(1,1) compare equal.
    bool IgnoreIdentitySeedAndIncrement = false;
    // "Ignore column collations": a column's COLLATE plays no part in the comparison.
    bool IgnoreColumnCollations = false;

    // --- Result tree and main window -----------------------------------------------------------------
    // 0 missing / extra icons, 1 source / target icons (dim), 2 source / target icons.
    int LookAndFeelStatusIconSet = 1;
    // 0 Standard, 1 Enhanced, 2 Flat, 3 XP, 4 Modern.
    int LookAndFeel = 4;
    bool DBRefAutoCompletion = true;
    bool ShowObjectOwnerInTreeView = true;
    bool SelectButton1IsDatabase = true;
    bool SelectButton2IsDatabase = true;

    // --- Outside programs --------------------------------------------------------------------------
    bool ExternalEditorEnabled = false;
    QString ExternalEditorFileName;
    QString EditorCommandLine;
    bool UseDefaultEditor = true;
    bool CompareUtilEnabled = false;
    QString CompareUtilFileName;
    QString CompareUtilCommandLine;
    bool CompareUtilIgnoreTrailingWhitespace = true;
    bool CompareIncludeSupplSQLText = true;

    // --- Files -------------------------------------------------------------------------------------
    bool UseWindowsTempFolder = true;
    QString SpecifiedTempFolder;
    bool ReopenLastProject = true;
    bool LastProjectWasUnnamed = false;
    // Empty means the "Reports" folder next to the program (the application knows where that is).
    QString ReportTemplateFolder;

    // --- Messages ----------------------------------------------------------------------------------
    bool UnicodeParsingErrorWarnings = false;
    bool UnicodeWarningDialog = false;
    bool DisabledConstraintsWarnings = true;

    // --- Logging -----------------------------------------------------------------------------------
    bool Log4Delphi = false;
    bool TraceLog = false;
    QString TraceLogFile = QStringLiteral("C:\\QFKMLOG.TXT");

    // --- Updates and feedback ------------------------------------------------------------------------
    TLiveFetchMethod LiveFetchMethod = TLiveFetchMethod::Scheduled;
    int LiveFetchScheduleDays = 1;
    // Days since 30 December 1899; 0 = never checked.
    double LiveFetchLastCheck = 0;
    bool LiveFetchUseDialup = false;
    bool LiveFetchUseProxy = false;
    QString LiveFetchProxyServer;
    // Installation settings; empty until the application fills them in.
    QString LiveFetchSiteURL;
    QString FeedbackSiteURL;
    QString FeedbackSiteURLExt = QStringLiteral("/qfscripts/QFWebRedirector.dll");
    QString FeedbackUserName;
    QString FeedbackEmailAddress;

    // --- Defaults for new projects ---------------------------------------------------------------------
    bool DefaultProjectOptionsGenAllObjects = false;
    TScriptGenObjects DefaultProjectOptionsScriptGenObjects = TScriptGenObjects::AllButExtendedProps();
    // The include and exclude masks as the user typed them (stored encoded like the project file's).
    QStringList DefaultProjectOptionsIncludeItems;
    QStringList DefaultProjectOptionsExcludeItems;
    bool DefaultProjectOptionsDoNotPreserveDataOnTransform = false;
};

} // namespace kestrum
