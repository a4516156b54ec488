#pragma once

#include "foundation/script_gen_objects.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kestrum {

class TCompareTreeNode;
class TDBStructure;
struct TAppOptions;

// The outcome of reading a change script back: the target script with the change script
// appended is read again and compared with the source. A sound script leaves nothing
// differing among the objects it was asked to change.
struct TReadBackCheck
{
    // "<type> <name>: <status>" of every object still differing.
    QStringList StillDiffering;
    // The parse errors the change script itself raised when read after the target script
    // (a statement the target cannot take, such as a drop of a type a column still uses), each
    // as "line <n>: <message>" with n counted in the change script.
    QStringList Refused;
    // The unknown and unsupported statements, which cannot be checked.
    QStringList NotChecked;
    // What stopped the check itself (the target script could not be read, ...); empty when
    // the check ran.
    QString Failure;

    bool IsClean() const { return StillDiffering.isEmpty() && Refused.isEmpty() && Failure.isEmpty(); }
    // The heading, one line per object still differing, and last the objects left out; empty
    // when the check found nothing to say.
    QStringList ReportLines() const;
};

// The heading above the objects still differing.
QString ReadBackHeading();

// What the check is asked to verify: the object nodes the change script was generated for (see
// CollectChangedObjectNodes), and the unknown and unsupported statements below the node,
// which are named but not checked.
struct TReadBackRequest
{
    // The source structure of the comparison; copied, not changed.
    const TDBStructure *Source = nullptr;
    // The target's script file.
    QString TargetScriptFile;
    // The change script text.
    QString ChangeScript;
    std::vector<const TCompareTreeNode *> ChangedNodes;
    QStringList NotChecked;
    TScriptGenObjects Selection = TScriptGenObjects::All();
};

TReadBackCheck CheckChangeScript(const TReadBackRequest &request, const TAppOptions &options);

// The object nodes and the unknown and unsupported statements below node (or node itself).
void CollectReadBackNodes(const TCompareTreeNode *node, TReadBackRequest &request);

} // namespace kestrum
