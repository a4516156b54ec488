#pragma once

#include "compare/item_equal_status.h"

namespace kestrum {

class TCompareTreeNode;

// Marks a node a change script was run for: Applied (27) or AppliedWithDoubt (28). The node
// takes the status, its state mark and the description "Source->Target transformation
// succeeded" (or "... failed - unknown state"); every descendant takes the mark and the status;
// each ancestor takes them too once none of its children is still open. Any other status
// raises EQFInternalError.
void MarkTransformedNode(TCompareTreeNode &node, TItemEqualStatus status);

} // namespace kestrum
