/*
 * Turns two references into a comparison result tree. Run resolves each reference to a script
 * file, parses both scripts into fresh structures and compares them; a step that fails throws, so
 * the later steps do not start. The file names, the two structures and the tree stay in the
 * session after the run. An observer, when set, hears the progress of each side; without one the
 * work is the same.
 */
#include "app/comparison_session.h"

#include "app/reference_text.h"
#include "app/shorten_path.h"
#include "app/user_interaction.h"
#include "compare/structure_compare.h"
#include "model/database_structure.h"
#include "parser/structure_parse.h"

#include <QFileInfo>

namespace kestrum {

namespace {

TDBSQLParserOptions parserOptions(const TAppOptions &options)
{
    TDBSQLParserOptions parser;
    parser.UnicodeParsingErrorWarnings = options.UnicodeParsingErrorWarnings;
    parser.DisabledConstraintsWarnings = options.DisabledConstraintsWarnings;
    parser.IgnoreDupExtPropsInScript = options.IgnoreDupExtPropsInScript;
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

} // namespace

ComparisonSession::ComparisonSession(UserInteraction &interaction) : m_interaction(interaction) {}

ComparisonSession::~ComparisonSession() = default;

void ComparisonSession::Run(const ComparisonRequest &request)
{
    // An earlier run's names are cleared first, so a reference that fails to resolve leaves an
    // empty name and not the previous file.
    m_sourceScriptFile.clear();
    m_targetScriptFile.clear();
    // The tree refers to the structures' operations: it goes first.
    m_tree.reset();
    m_source = std::make_unique<TDBStructure>();
    m_target = std::make_unique<TDBStructure>();

    // Both references are resolved before any parsing, so a bad target reference ends the run
    // before the source is parsed.
    m_sourceScriptFile = resolveScriptFile(request.SourceReference, ComparisonSide::Source, request);
    m_targetScriptFile = resolveScriptFile(request.TargetReference, ComparisonSide::Target, request);
    parseScript(*m_source, m_sourceScriptFile, ComparisonSide::Source, request);
    parseScript(*m_target, m_targetScriptFile, ComparisonSide::Target, request);
    compareStructures(request);
}

QString ComparisonSession::resolveScriptFile(const QString &reference, ComparisonSide side,
                                             const ComparisonRequest &request)
{
    const ReferenceParts parts = ParseReferenceText(reference);
    if (parts.IsDatabase())
        throw EQFNotImplemented(QStringLiteral("Scripting a database is not available in this version of Kestrum."));
    const QString file = parts.ScriptFile;
    // A missing path and a folder fail in the same way as an empty reference.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        throw EQFInvalidFileName(side == ComparisonSide::Source ? QStringLiteral("Unable to script source item ref")
                                                                : QStringLiteral("Unable to script target item ref"));
    }
    return file;
}

void ComparisonSession::parseScript(TDBStructure &structure, const QString &fileName, ComparisonSide side,
                                    const ComparisonRequest &request)
{
    if (m_observer) {
        const QString caption = side == ComparisonSide::Source ? request.SourceCaption : request.TargetCaption;
        m_observer->Status(QStringLiteral("Parsing SQL for \"%1\"")
                               .arg(caption.isEmpty() ? ShortenPath(fileName, 55) : caption));
        m_observer->SideStarted(side);
    }
    // The side is captured by value, so each list is reported for the script being parsed; empty
    // lists are not passed on.
    const TParseMessagesCallback messages = [this, side](const std::vector<TQFParseMessage> &list, const QString &) {
        if (m_observer && !list.empty())
            m_observer->ParseMessages(side, messageTexts(list));
    };
    // A script that cannot be read raises the text file's exception, which ends the run.
    ParseStructureFile(structure, fileName, parserOptions(request.Options), request.Options.MiscExcludeSystemTables,
                       messages);
    // Reached only when parsing did not throw, so a side reported as started may never be reported
    // as finished.
    if (m_observer)
        m_observer->SideFinished(side, structure.HasUnicode, structure.HasDisabledConstraints);
}

void ComparisonSession::compareStructures(const ComparisonRequest &request)
{
    if (request.Batch) {
        TBatchComparison batch = CompareStructuresForBatch(*m_source, *m_target, request.Options, request.Selection);
        // Reported before the failure check: the observer gets every line, while the exception
        // carries only the last one.
        if (m_observer && !batch.ErrorLines.isEmpty())
            m_observer->ComparisonErrors(batch.ErrorLines);
        // On failure m_tree stays empty, because Run has reset it and the result is not moved in.
        if (batch.Failed)
            throw EQFComparisonFailed(batch.ErrorLines.last());
        m_tree = std::move(batch.Tree);
        return;
    }
    QStringList problems;
    TCompareRequest compare;
    compare.Selection = request.Selection;
    // The callback only collects lines, so no dialog interrupts the comparison.
    TStructureComparison result = CompareStructures(*m_source, *m_target, request.Options, compare,
                                                    [&problems](const QStringList &lines) { problems << lines; });
    m_tree = std::move(result.Tree);
    // The problems that did not stop the comparison are shown together once it is done.
    if (!problems.isEmpty())
        m_interaction.ShowMessage(problems.join(QStringLiteral("\r\n")), MessageKind::Error);
}

} // namespace kestrum
