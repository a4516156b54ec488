#pragma once

#include "transform/read_back.h"
#include "transform/sql_statements.h"
#include "transform/transform_context.h"

#include <QString>
#include <QStringList>

namespace kestrum {

class TCompareTreeNode;
struct TAppOptions;

// A change script generated for a node, checked by reading it back, ready to be previewed,
// written or applied.
struct TChangeScriptResult
{
    TQFSQLStatements Statements;
    // The script as written to a file: batches closed by "GO", CR LF line ends.
    QString ScriptText;
    // A column conversion of a table may fail.
    bool ConversionWarning = false;
    // What the generators want the user to know (unresolved references, ...).
    QStringList Warnings;
    // The read-back check; not run when no target script was given.
    bool ReadBackRan = false;
    TReadBackCheck ReadBack;

    // The script is known to leave objects differing.
    bool IsIncomplete() const { return ReadBackRan && !ReadBack.IsClean(); }
    // The text a preview shows: the objects still differing (and the warnings) as comment
    // lines above the script.
    QString PreviewText() const;
};

// Generates the change script of node and, when targetScriptFile is given, reads it back with
// the target script and compares the outcome with the source. What is read back is the same
// script generated with StandInNamesForLookupDrops; the script returned is the one for the
// server. Generator exceptions pass
// through (nothing is returned); a check that cannot run is reported in ReadBack.Failure.
TChangeScriptResult GenerateChangeScript(const TCompareTreeNode *node, const TTransformContext &context,
                                         const QString &targetScriptFile, const TAppOptions &options);

} // namespace kestrum
