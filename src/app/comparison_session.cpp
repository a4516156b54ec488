#include "app/comparison_session.h"

#include "app/reference_text.h"
#include "app/user_interaction.h"
#include "foundation/exceptions.h"

#include <QFileInfo>

namespace kestrum {

QString ComparisonSession::NotAvailableText()
{
    return QStringLiteral("Schema comparison is not available in this version of Kestrum: the script parser and "
                          "the comparison engine are not built in yet.");
}

void ComparisonSession::Run(const ComparisonRequest &request)
{
    m_sourceScriptFile.clear();
    m_targetScriptFile.clear();
    m_hasResult = false;
    // Checked before anything is resolved: no script file is taken on (and possibly deleted
    // at exit with -delete) for a run that cannot compare.
    if (!ComparisonAvailable())
        throw EQFNotImplemented(NotAvailableText());

    m_sourceScriptFile = resolveScriptFile(request.SourceReference, ComparisonSide::Source, request);
    m_targetScriptFile = resolveScriptFile(request.TargetReference, ComparisonSide::Target, request);
    parseBothScripts(request);
    compareStructures(request);
    m_hasResult = true;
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

void ComparisonSession::parseBothScripts(const ComparisonRequest &request)
{
    throw EQFNotImplemented(NotAvailableText());
}

void ComparisonSession::compareStructures(const ComparisonRequest &request)
{
    throw EQFNotImplemented(NotAvailableText());
}

} // namespace kestrum
