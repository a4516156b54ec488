#pragma once

#include <QString>
#include <QStringList>

namespace kestrum {

// Internal identities of the command-line messages; the user sees only the texts.
enum CommandLineErrorCode : int {
    kNoCommandLineError = 0,
    kHelpRequested = 2005,
    kUnrecognisedParameter = 2006,
    kBatchNeedsTwoReferences = 2008,
    kBatchOnlyOptions = 2009,
    kTransformNeedsOneValue = 2013,
    kTooManyReferences = 2018,
    kInteractiveNeedsReference = 2019,
    kConflictingSqlSyntax = 2027,
    kProjectOpenFailed = 2028,
    kGenerateNeedsTransform = 2031,
    kTooManyParameters = 2037,
    kOptionValueMissing = 2040,
};

// Settings that the command line gives the whole run.
struct CommandLineSettings
{
    bool BatchMode = false;
    QString SourceReference;
    QString TargetReference;
    QString SourceCaption;
    QString TargetCaption;
    QString ReportFile;  // full path
    QString ErrorsFile;  // full path
    QString ReportFormat;
    QString ChangeScriptFile;
    QString GenerateSqlFile;  // full path
    QString TransformPath;
    bool ForceSql65 = false;
    bool ForceSql70 = false;
    bool IncludeExtendedProperties = true;
    bool AcceptWorkingDefaults = false;
    bool SuppressTransformWarnings = false;
    bool DeleteScriptsOnExit = false;
    bool UseTestUpdate = false;
    QString TestUpdateFolder;
    QString CommandLineError;
    int CommandLineErrorCode = kNoCommandLineError;
    // The script files parsed by the last comparison.
    QString SourceScriptFile;
    QString TargetScriptFile;
    // The single argument taken as a project file.
    QString ProjectFile;
    // The whole command line, for messages (passwords removed).
    QString CommandLineText;
    bool HasArguments = false;

    // Records the script files of the comparison the command line started, for -delete.
    // Only the first call counts: comparisons the user runs later in the window never put
    // their files at risk.
    void RecordCommandLineScripts(const QString &sourceScript, const QString &targetScript);
    const QStringList &ScriptsToDeleteOnExit() const { return m_scriptsToDelete; }
    bool CommandLineScriptsRecorded() const { return m_scriptsRecorded; }

private:
    bool m_scriptsRecorded = false;
    QStringList m_scriptsToDelete;
};

// Deletes the files recorded for -delete (when it was given); files already gone are fine.
void DeleteCommandLineScripts(const CommandLineSettings &settings);

} // namespace kestrum
