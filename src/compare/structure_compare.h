#pragma once

#include "compare/database_level_compare.h"
#include "compare/operation_compare.h"
#include "compare/result_tree.h"
#include "foundation/script_gen_objects.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kestrum {

class TDBStructure;
struct TAppOptions;

// Progress of a comparison: the step's text, the maximum of the step and the position. Only
// an interactive comparison reports progress; a batch comparison reports none.
struct TCompareProgress
{
    std::function<void(const QString &text)> Text;
    std::function<void(int maximum)> Maximum;
    std::function<void(int position)> Position;
};

// What a comparison of two structures is asked to do.
struct TCompareRequest
{
    // The object groups the project compares; a project that compares every type passes All().
    TScriptGenObjects Selection = TScriptGenObjects::All();
    // Unattended: no progress, and the groups of unknown and unsupported statements stay in
    // the tree even when empty (the report lists every group).
    bool IsBatch = false;
    // Nothing reads the structures after the comparison (a batch run that writes no change
    // script): each object is freed as soon as its node is in the tree, and the structures are
    // left without their objects (their operations stay, without objects).
    bool ReleaseComparedObjects = false;
};

// The comparison of two structures: the result tree and the database-level findings.
struct TStructureComparison
{
    std::unique_ptr<TCompareResultTree> Tree;
    TDBStructureCompare DatabaseLevel;
};

// Compares the source structure with the target structure and builds the result tree:
//  - the DROP statements of each side are first paired with their CREATEs: a CREATE after a
//    DROP of its object is one object, a DROP that no CREATE follows is no object at all;
//    then the objects of both sides are matched by their keys (object class, owner or dbo,
//    name; case ignored). The structures are not changed;
//  - each source operation, in key order, is compared with every target operation of its key
//    not taken yet (normally one); a later source operation of the same key, and a source
//    operation whose key the target lacks, is missing from the target; the target operations
//    left over are missing from the source;
//  - an object of a group that is not in the selection is not compared: with a counterpart
//    it is left out of the tree, without one it is listed as missing from the target when it
//    is the source's and left out when it is the target's;
//  - unknown and unsupported statements are listed under their groups, not compared;
//  - the groups of tables, procedures, views and triggers are sorted by node text; group and
//    root state images follow from their children and the database-level comparison.
// Problems that do not stop the comparison go to messages. An internal error (a class or
// status the comparison cannot deal with) raises an exception and ends the comparison.
TStructureComparison CompareStructures(TDBStructure &source, TDBStructure &target, const TAppOptions &options,
                                       const TCompareRequest &request, const TCompareMessageSink &messages = {},
                                       const TCompareProgress &progress = {});

// The line under which a comparison error is written to the errors file.
QString ComparisonErrorLine(const QString &message);

// A comparison that never raises and never waits for a user, for the unattended batch run.
struct TBatchComparison
{
    // Absent when the comparison failed.
    std::unique_ptr<TCompareResultTree> Tree;
    TDBStructureCompare DatabaseLevel;
    // "Error During Comparison: " lines: every problem reported while comparing, then the
    // error that ended the comparison, if one did.
    QStringList ErrorLines;
    bool Failed = false;
};

TBatchComparison CompareStructuresForBatch(TDBStructure &source, TDBStructure &target, const TAppOptions &options,
                                           TScriptGenObjects selection, bool releaseComparedObjects = false);

} // namespace kestrum
