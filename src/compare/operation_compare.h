#pragma once

#include "compare/compare_context.h"
#include "compare/compare_result.h"
#include "compare/item_equal_status.h"

#include <QStringList>
#include <functional>

namespace kestrum {

class TScriptOperation;
enum class TScriptObjectType : quint8;

// Receives the problems a comparison reports without stopping (a constraint that could not be
// compared), as lines. The caller shows them or writes them to the errors file; the
// comparison itself never waits for anybody.
using TCompareMessageSink = std::function<void(const QStringList &lines)>;

// The node type of an object node for an operation's object type (Table, View, ...); None for
// the types that have no node type of their own. A value outside the enumeration raises
// EQFInternalError "GetNodeType doesn't handle the class type %s" with className.
TCompareNodeType NodeTypeForObjectType(TScriptObjectType type, const QString &className = {});

// The outcome of comparing one operation with its counterpart.
struct TOperationComparison
{
    // Node kind Object, with status, description, node type, item name, the two operations
    // and the association of the operation that placed the node.
    TTreeViewCompareResultData Record;
    // Columns, parameters, constraints and indexes, in the order they are shown.
    TCompareSubItems SubItems;
};

// Compares one script operation (thisOperation) with its counterpart of the other side, or
// with nothing. For a pair, thisOperation is the source's; for an object found only in the
// target, it is the target's, that is absent and reverse is set. The status is one of the
// node statuses (MissingFromTarget / MissingFromSource for an object on one side only) and the
// description explains it with the sides named "source script" and "target script".
// Comparison problems that do not stop the comparison go to messages, one call per pair.
TOperationComparison CompareOperations(TScriptOperation &thisOperation, TScriptOperation *thatOperation, bool reverse,
                                       const TCompareContext &context, const TCompareMessageSink &messages = {});

} // namespace kestrum
