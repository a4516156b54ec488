#include "workflow/comparison_session.h"

#include "compare/structure_compare.h"
#include "model/database_structure.h"
#include "parser/shared_names.h"
#include "parser/structure_parse.h"
#include "workflow/reference_text.h"
#include "workflow/shorten_path.h"
#include "workflow/user_interaction.h"

#include <QFileInfo>
#include <exception>
#include <future>

namespace kestrum {

namespace {

TDBSQLParserOptions parserOptions(const TAppOptions &options,
                                  const std::function<bool(const TQFSQLObjectName &)> &accept,
                                  TSharedNames *sharedNames)
{
    TDBSQLParserOptions parser;
    parser.SharedNames = sharedNames;
    parser.UnicodeParsingErrorWarnings = options.UnicodeParsingErrorWarnings;
    parser.DisabledConstraintsWarnings = options.DisabledConstraintsWarnings;
    parser.IgnoreDupExtPropsInScript = options.IgnoreDupExtPropsInScript;
    parser.AcceptObject = accept;
    return parser;
}

QStringList messageTexts(const std::vector<TQFParseMessage> &messages)
{
    QStringList texts;
    texts.reserve(qsizetype(messages.size()));
    for (const TQFParseMessage &message : messages)
        texts << message.Text;
    return texts;
}

std::vector<TMessageLogEntry> logEntries(const std::vector<TQFParseMessage> &messages)
{
    std::vector<TMessageLogEntry> entries;
    entries.reserve(messages.size());
    for (const TQFParseMessage &message : messages)
        entries.push_back({message.Text, message.Info.Line});
    return entries;
}

} // namespace

// What reading one script left for the observer: its messages, or the failure that ended it.
struct ComparisonSession::SideParse
{
    QStringList Messages;
    std::vector<TMessageLogEntry> Entries;
    QString FileName;
    QStringList Excluded;
    QString EncodingNotice;
    std::exception_ptr Failure;
};

ComparisonSession::ComparisonSession(UserInteraction &interaction) : m_interaction(interaction) {}

ComparisonSession::~ComparisonSession() = default;

void ComparisonSession::ReleaseStructures()
{
    if (m_tree)
        m_tree->DetachFromStructures();
    for (std::unique_ptr<TDBStructure> *structure : {&m_source, &m_target}) {
        if (*structure)
            m_releases.push_back(
                std::async(std::launch::async, [freed = std::move(*structure)]() mutable { freed.reset(); }));
    }
}

void ComparisonSession::Run(const ComparisonRequest &request)
{
    m_sourceScriptFile.clear();
    m_targetScriptFile.clear();
    m_excludedNames.clear();
    // The tree refers to the structures' operations: it goes first.
    m_tree.reset();
    m_source = std::make_unique<TDBStructure>();
    m_target = std::make_unique<TDBStructure>();

    m_sourceScriptFile = resolveScriptFile(request.SourceReference, ComparisonSide::Source, request);
    m_targetScriptFile = resolveScriptFile(request.TargetReference, ComparisonSide::Target, request);
    announceParse(m_sourceScriptFile, request.SourceCaption);
    // Two scripts compared name nearly the same objects: read side by side in a batch run,
    // they keep one string for each name (kept until the run ends). The set only looks names
    // up while they are read.
    TSharedNames *sharedNames = request.Batch ? &TSharedNames::ForBatch() : nullptr;
    if (sharedNames)
        sharedNames->Open(TSharedNames::ExpectedNames(QFileInfo(m_sourceScriptFile).size() +
                                                      QFileInfo(m_targetScriptFile).size()));
    // The two scripts are independent: the target is read on a second thread meanwhile. Its
    // messages wait until the source's are through, so they arrive in the order of a
    // side-by-side read.
    std::future<SideParse> target = std::async(std::launch::async, [this, &request, sharedNames] {
        return parseScript(*m_target, m_targetScriptFile, request, sharedNames);
    });
    const SideParse source = parseScript(*m_source, m_sourceScriptFile, request, sharedNames);
    const SideParse targetParse = target.get();
    if (sharedNames)
        sharedNames->Close();
    reportParse(ComparisonSide::Source, *m_source, source);
    announceParse(m_targetScriptFile, request.TargetCaption);
    reportParse(ComparisonSide::Target, *m_target, targetParse);
    compareStructures(request);
}

QString ComparisonSession::resolveScriptFile(const QString &reference, ComparisonSide side,
                                             const ComparisonRequest &request)
{
    const ReferenceParts parts = ParseReferenceText(reference);
    if (parts.IsDatabase())
        throw EQFNotImplemented(QStringLiteral("Scripting a database is not available in this version of Kestrum."));
    const QString file = parts.ScriptFile;
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        throw EQFInvalidFileName(side == ComparisonSide::Source ? QStringLiteral("Unable to script source item ref")
                                                                : QStringLiteral("Unable to script target item ref"));
    }
    return file;
}

void ComparisonSession::announceParse(const QString &fileName, const QString &caption)
{
    if (m_observer)
        m_observer->Status(QStringLiteral("Parsing SQL for \"%1\"").arg(caption.isEmpty() ? ShortenPath(fileName, 55) : caption));
}

ComparisonSession::SideParse ComparisonSession::parseScript(TDBStructure &structure, const QString &fileName,
                                                            const ComparisonRequest &request,
                                                            TSharedNames *sharedNames)
{
    SideParse parse;
    parse.FileName = fileName;
    try {
        // A script that cannot be read raises the text file's exception; nothing in it does.
        const TStructureParseResult result = ParseStructureFile(
            structure, fileName, parserOptions(request.Options, request.AcceptObject, sharedNames),
            request.Options.MiscExcludeSystemTables, [&parse](const std::vector<TQFParseMessage> &list, const QString &) {
                parse.Messages = messageTexts(list);
                parse.Entries = logEntries(list);
            });
        parse.Excluded = result.ExcludedObjectNames;
        parse.EncodingNotice = result.EncodingNotice;
    } catch (...) {
        parse.Failure = std::current_exception();
    }
    return parse;
}

void ComparisonSession::reportParse(ComparisonSide side, const TDBStructure &structure, const SideParse &parse)
{
    if (m_observer) {
        m_observer->SideStarted(side);
        if (!parse.EncodingNotice.isEmpty())
            m_observer->EncodingNotice(side, parse.EncodingNotice);
        if (!parse.Messages.isEmpty()) {
            m_observer->ParseMessages(side, parse.Messages);
            m_observer->ParseMessageLog(side, parse.Entries, parse.FileName);
        }
    }
    for (const QString &name : parse.Excluded) {
        if (!m_excludedNames.contains(name))
            m_excludedNames.append(name);
    }
    if (parse.Failure)
        std::rethrow_exception(parse.Failure);
    if (m_observer)
        m_observer->SideFinished(side, structure.HasUnicode, structure.HasDisabledConstraints);
}

void ComparisonSession::compareStructures(const ComparisonRequest &request)
{
    if (request.Batch) {
        TBatchComparison batch = CompareStructuresForBatch(*m_source, *m_target, request.Options, request.Selection,
                                                           request.ReleaseComparedObjects);
        if (m_observer && !batch.ErrorLines.isEmpty())
            m_observer->ComparisonErrors(batch.ErrorLines);
        if (batch.Failed)
            throw EQFComparisonFailed(batch.ErrorLines.last());
        m_tree = std::move(batch.Tree);
        return;
    }
    QStringList problems;
    TCompareRequest compare;
    compare.Selection = request.Selection;
    TStructureComparison result = CompareStructures(*m_source, *m_target, request.Options, compare,
                                                    [&problems](const QStringList &lines) { problems << lines; });
    m_tree = std::move(result.Tree);
    // The problems that did not stop the comparison are shown together once it is done.
    if (!problems.isEmpty())
        m_interaction.ShowMessage(problems.join(QStringLiteral("\r\n")), MessageKind::Error);
}

} // namespace kestrum
