#pragma once

#include "compare/compare_context.h"
#include "compare/operation_compare.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace kestrum {

class TCompareTreeNode;
class TScriptOperation;
enum class TDropAssociation : quint8;

// One object waiting for its node: the operation that stands for it, what it is compared with
// (none: it is on one side only) and where its node goes.
struct PendingObject
{
    TCompareTreeNode *group = nullptr;
    TScriptOperation *operation = nullptr;
    TScriptOperation *counterpart = nullptr;
    TDropAssociation association{};
    // The operation is the target's, missing from the source.
    bool reverse = false;
    // Where a progress display stands once the node is in.
    int progress = 0;
};

// Receives one compared object, in the order of the pending list, with the problems its
// comparison reported (none most of the time).
using TComparedObjectSink =
    std::function<void(const PendingObject &object, TOperationComparison comparison, const QStringList &problems)>;

// Receives the pending objects [begin, end) once all of them have been handed to take: none of
// their operations is compared again.
using TPendingSliceSink = std::function<void(size_t begin, size_t end)>;

// Compares every pending object with its counterpart and hands the outcomes to take one by
// one, in list order, on the calling thread, and each finished slice to done (may be empty).
// Comparing two objects only reads them, so a large list is compared on several threads, a
// slice at a time, the next slice while the calling thread takes the outcomes of the last one;
// the objects of one operation stay in one slice and on one thread (the model fills some
// lookups on first use). An exception raised by a comparison ends the work once the objects
// before it are handed over, and is raised again here.
void ComparePending(const std::vector<PendingObject> &pending, const TCompareContext &context,
                    const TComparedObjectSink &take, const TPendingSliceSink &done = {});

} // namespace kestrum
