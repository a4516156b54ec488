#pragma once

#include <QString>
#include <QStringList>

namespace kestrum {

class UserInteraction;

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
    virtual void SideFinished(ComparisonSide side, bool containsUnicode, bool containsDisabledConstraints) {}
    virtual void Status(const QString &text) {}
};

// The comparison workflow without any window: references -> script files (a database is
// scripted first) -> both scripts parsed -> compared -> result tree. The main window binds its
// controls to it and the batch run drives it alone. Failures are exceptions carrying the
// message for the user.
class ComparisonSession
{
public:
    explicit ComparisonSession(UserInteraction &interaction) : m_interaction(interaction) {}
    ComparisonSession(const ComparisonSession &) = delete;
    ComparisonSession &operator=(const ComparisonSession &) = delete;

    void SetObserver(ComparisonObserver *observer) { m_observer = observer; }

    // Whether this build can compare schemas at all; the parser and the comparison engine are
    // not part of it yet.
    static bool ComparisonAvailable() { return false; }

    // Runs every step; raises on the first failure. The script files are known from the point
    // where both references were resolved, also when a later step fails.
    void Run(const ComparisonRequest &request);

    const QString &SourceScriptFile() const { return m_sourceScriptFile; }
    const QString &TargetScriptFile() const { return m_targetScriptFile; }
    bool HasResult() const { return m_hasResult; }

    // The message given while the comparison engine is missing.
    static QString NotAvailableText();

private:
    // A file reference is used as it is; a database reference is scripted to a file.
    QString resolveScriptFile(const QString &reference, ComparisonSide side, const ComparisonRequest &request);
    void parseBothScripts(const ComparisonRequest &request);
    void compareStructures(const ComparisonRequest &request);

    UserInteraction &m_interaction;
    ComparisonObserver *m_observer = nullptr;
    QString m_sourceScriptFile;
    QString m_targetScriptFile;
    bool m_hasResult = false;
};

} // namespace kestrum
