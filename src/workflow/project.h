#pragma once

#include "foundation/app_options.h"
#include "foundation/script_gen_objects.h"

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace kestrum {

class TQFSQLObjectName;

// Masks are stored as four upper-case hexadecimal digits per UTF-16 code unit, so that any
// name survives the XML file and the settings as plain ASCII.
QString EncodeProjectMask(const QString &mask);
// Each group of four hexadecimal digits gives one code unit; leftover characters are ignored.
QString DecodeProjectMask(const QString &encoded);

// True when the name matches the mask: "*" any run of characters, "?" any one character,
// letters compared without regard to case.
bool MatchesMask(const QString &name, const QString &mask);

// The per-comparison settings a project keeps.
struct TProjectOptions
{
    bool AllObjects = false;
    TScriptGenObjects ObjectTypes = TScriptGenObjects::All();
    QStringList IncludeMasks;
    QStringList ExcludeMasks;
    // Transforms may rebuild tables without keeping their rows.
    bool DoNotPreserveData = false;

    bool operator==(const TProjectOptions &) const = default;

    TScriptGenObjects EffectiveObjectTypes() const { return AllObjects ? TScriptGenObjects::All() : ObjectTypes; }
    bool HasObjectType(TScriptGenObject type) const { return EffectiveObjectTypes().Has(type); }
    // A mask matches an object when it matches the bare name or the name with its owner
    // ("Orders" or "dbo.Orders"): excluding "Orders" leaves out Orders under every owner, and
    // including "dbo.*" keeps every object of dbo.
    bool IsIncluded(const QString &name, const QString &owner = {}) const;
    bool IsIncluded(const TQFSQLObjectName &name) const;
};

// The user's default options for new projects.
TProjectOptions DefaultProjectOptions(const TAppOptions &options);
void SetDefaultProjectOptions(TAppOptions &options, const TProjectOptions &project);

// One comparison set-up: the two references as typed and the options.
struct TKMProject
{
    QString SourceRefText;
    QString TargetRefText;
    TProjectOptions Options;

    bool operator==(const TKMProject &) const = default;
};

// What reading a project file gave.
struct TProjectFileLoad
{
    bool Ok = false;
    // The reason the file was refused; the current project must then stay as it was.
    QString ErrorText;
    TKMProject Project;
    // Set when an older layout was converted in memory: the information for the user.
    QString ConversionMessage;
};

// Reads a project file. Nothing here changes any state: the caller applies the result.
// includeExtendedProperties is the -X switch's state (true outside batch mode), which decides
// how the oldest 2.1 layout is converted. A missing file raises EQFInvalidFileName.
TProjectFileLoad ReadProjectFile(const QString &fileName, bool includeExtendedProperties);

// The file's text as the program writes it (CR LF line ends, UTF-8). Passwords of database
// references are replaced by "(removed)".
QByteArray ProjectFileText(const TKMProject &project);
// Writes the file through a temporary file, so that a failed write leaves the previous file as
// it was. Raises EInOutError with the reason.
void WriteProjectFile(const QString &fileName, const TKMProject &project);

// Most recently used project files, newest first, at most nine, under the MRU group of the
// settings as "ProjectMRUList_Count" and "ProjectMRUList_Item_%d".
class TQFMRUList
{
public:
    static constexpr int kMaxEntries = 9;

    // settings: none = the program's own key.
    explicit TQFMRUList(QSettings *settings = nullptr) : m_settings(settings) {}

    QStringList Items() const;
    // Puts the file first (an equal entry, case ignored, is taken out) and keeps nine.
    void Add(const QString &fileName);
    void Remove(const QString &fileName);

private:
    void write(const QStringList &items) const;
    QSettings *m_settings;
};

// The open project with its saved copy, path and name. Widget-free: the windows ask the
// questions and show the dialogs around it.
class ProjectSession
{
public:
    // A fresh project: the user's default options (batch: the built-in ones), with extended
    // properties when includeExtendedProperties. Takes the saved copy.
    void NewProject(const TProjectOptions &defaults, bool includeExtendedProperties);
    // Takes a loaded project as the current one, with its file.
    void Opened(const QString &fileName, const TKMProject &project);
    // Writes the project to the file and takes it as the project's file. Raises on failure:
    // the path and name have changed then, the saved copy has not.
    void Save(const QString &fileName);

    // Takes the project as it stands as the saved copy (a new project with its references).
    void MarkSaved() { m_saved = std::make_unique<TKMProject>(m_project); }

    TKMProject &Project() { return m_project; }
    const TKMProject &Project() const { return m_project; }
    bool IsModified() const { return !m_saved || !(*m_saved == m_project); }
    const QString &ProjectPath() const { return m_path; }
    const QString &ProjectName() const { return m_name; }
    // "Kestrum - name" or "Kestrum - untitled".
    QString WindowTitle() const;

    // The project as the last comparison ran it.
    void TakeComparedCopy() { m_compared = std::make_unique<TKMProject>(m_project); }
    const TKMProject *ComparedCopy() const { return m_compared.get(); }

private:
    void setPath(const QString &fileName);

    TKMProject m_project;
    std::unique_ptr<TKMProject> m_saved;
    std::unique_ptr<TKMProject> m_compared;
    QString m_path;
    QString m_name;
};

} // namespace kestrum
