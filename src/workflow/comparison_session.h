#pragma once

#include "foundation/app_options.h"
#include "foundation/exceptions.h"
#include "foundation/script_gen_objects.h"
#include "workflow/message_log.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace kestrum {

class UserInteraction;
class TDBStructure;
class TCompareResultTree;
class TQFSQLObjectName;
class TSharedNames;

// A comparison that could not finish. Its messages were already handed to the observer's
// ComparisonErrors, so whoever catches it need not repeat them.
KESTRUM_DECLARE_EXCEPTION(EQFComparisonFailed, EQFException)

enum class ComparisonSide { Source, Target };

// What one comparison run is asked to do.
struct ComparisonRequest
{
    QString SourceReference;
    QString TargetReference;
    // Shown in progress texts in place of the script file names when given.
    QString SourceCaption;
    QString TargetCaption;
    // No progress display and no dialogs of the comparison itself; the references are not
    // added to the recent lists.
    bool Batch = false;
    // Databases are scripted with their extended properties.
    bool IncludeExtendedProperties = true;
    // The object groups the project compares.
    TScriptGenObjects Selection = TScriptGenObjects::All();
    // Nothing will read the structures once the tree is built (a batch run that writes no
    // change script): the comparison frees each object as soon as its node is in.
    bool ReleaseComparedObjects = false;
    // The user's settings the parser and the comparison read.
    TAppOptions Options;
    // The project's include and exclude lists: false leaves the object out. Empty accepts all.
    std::function<bool(const TQFSQLObjectName &)> AcceptObject;
};

// Follows a comparison run step by step. The batch run writes what it hears to the errors
// file; the main window turns it into progress and status texts.
class ComparisonObserver
{
public:
    virtual ~ComparisonObserver() = default;
    virtual void SideStarted(ComparisonSide side) {}
    // One batch of parser messages for the side being parsed.
    virtual void ParseMessages(ComparisonSide side, const QStringList &messages) {}
    // The same messages with the script lines they refer to, for the message log.
    virtual void ParseMessageLog(ComparisonSide side, const std::vector<TMessageLogEntry> &messages,
                                 const QString &scriptFile)
    {
    }
    virtual void SideFinished(ComparisonSide side, bool containsUnicode, bool containsDisabledConstraints) {}
    // Which encoding was taken for a script without a byte-order mark, when it held characters
    // beyond ASCII (after SideStarted, before the side's parse messages).
    virtual void EncodingNotice(ComparisonSide side, const QString &text) {}
    // Problems the comparison met, each a whole "Error During Comparison: " line.
    virtual void ComparisonErrors(const QStringList &lines) {}
    virtual void Status(const QString &text) {}
};

// The comparison workflow without any window: references -> script files (a database is
// scripted first) -> both scripts parsed -> compared -> result tree. The main window binds its
// controls to it and the batch run drives it alone. Failures are exceptions carrying the
// message for the user.
class ComparisonSession
{
public:
    explicit ComparisonSession(UserInteraction &interaction);
    ~ComparisonSession();
    ComparisonSession(const ComparisonSession &) = delete;
    ComparisonSession &operator=(const ComparisonSession &) = delete;

    void SetObserver(ComparisonObserver *observer) { m_observer = observer; }

    // Runs every step; raises on the first failure. The script files are known from the point
    // where both references were resolved, also when a later step fails. Problems of a script
    // are parse messages, not failures.
    void Run(const ComparisonRequest &request);

    const QString &SourceScriptFile() const { return m_sourceScriptFile; }
    const QString &TargetScriptFile() const { return m_targetScriptFile; }
    bool HasResult() const { return m_tree != nullptr; }
    // The result of the last successful run; none before one.
    const TCompareResultTree *ResultTree() const { return m_tree.get(); }
    TCompareResultTree *ResultTree() { return m_tree.get(); }
    const TDBStructure *SourceStructure() const { return m_source.get(); }
    const TDBStructure *TargetStructure() const { return m_target.get(); }
    // For a caller that needs only the result tree from here on (a batch run that writes no
    // change script): the tree lets go of the structures, which are freed on worker threads
    // meanwhile (a large pair takes a few tenths of a second). The session waits for them
    // before it is destroyed.
    void ReleaseStructures();
    // The objects both parses left out because of AcceptObject, by full name.
    const QStringList &ExcludedObjectNames() const { return m_excludedNames; }

private:
    // A file reference is used as it is; a database reference is scripted to a file.
    QString resolveScriptFile(const QString &reference, ComparisonSide side, const ComparisonRequest &request);
    struct SideParse;
    void announceParse(const QString &fileName, const QString &caption);
    // Reads one script into its structure; safe to run for both sides at once.
    SideParse parseScript(TDBStructure &structure, const QString &fileName, const ComparisonRequest &request,
                          TSharedNames *sharedNames);
    // Hands one side's messages and findings to the observer; raises the failure of its read.
    void reportParse(ComparisonSide side, const TDBStructure &structure, const SideParse &parse);
    void compareStructures(const ComparisonRequest &request);

    UserInteraction &m_interaction;
    ComparisonObserver *m_observer = nullptr;
    QString m_sourceScriptFile;
    QString m_targetScriptFile;
    std::unique_ptr<TDBStructure> m_source;
    std::unique_ptr<TDBStructure> m_target;
    std::unique_ptr<TCompareResultTree> m_tree;
    QStringList m_excludedNames;
    // The structures being freed by ReleaseStructures; waited for on destruction.
    std::vector<std::future<void>> m_releases;
};

} // namespace kestrum
