/*
 * Carries the outcome of a transformation through the comparison tree. MarkTransformedNode updates
 * the node, then everything below it, and last climbs the parent chain, where isOpen decides
 * whether a level is finished. The climb reads the statuses set just before, so the order matters.
 */
#include "workflow/node_status.h"

#include "compare/result_tree.h"
#include "foundation/exceptions.h"

#include <functional>

namespace kestrum {

namespace {

using St = TItemEqualStatus;

// A doubtful result counts as settled, so such a child does not hold its parent open.
bool settled(St status)
{
    return status == St::Equal || status == St::Applied || status == St::AppliedWithDoubt;
}

// A child is still open when it differs and was not transformed; a child without a record is
// open when something below it (two levels) still differs.
bool isOpen(const TCompareTreeNode &child)
{
    // A child's own record decides alone; its subtree is not searched.
    if (child.Data)
        return !settled(child.Data->Status);
    for (int i = 0; i < child.ChildCount(); ++i) {
        const TCompareTreeNode &grandchild = *child.Child(i);
        if (grandchild.Data && grandchild.Data->Status != St::Equal && grandchild.Data->Status != St::Applied)
            return true;
        for (int j = 0; j < grandchild.ChildCount(); ++j) {
            const TCompareTreeNode &below = *grandchild.Child(j);
            if (below.Data && below.Data->Status != St::Equal && below.Data->Status != St::Applied)
                return true;
        }
    }
    return false;
}

// The description is left as it was; only the node passed to MarkTransformedNode gets a new one.
void mark(TCompareTreeNode &node, St status, int image)
{
    node.StateIndex = image;
    if (node.Data)
        node.Data->Status = status;
}

} // namespace

void MarkTransformedNode(TCompareTreeNode &node, TItemEqualStatus status)
{
    int image = 0;
    QString description;
    if (status == St::Applied) {
        image = state_image::Applied;
        description = QStringLiteral("Source->Target transformation succeeded");
    } else if (status == St::AppliedWithDoubt) {
        image = state_image::AppliedWithDoubt;
        description = QStringLiteral("Source->Target transformation failed - unknown state");
    } else {
        // Raised before the tree is touched, so an unsupported status changes nothing.
        throw EQFInternalError(2, QStringLiteral("Unsupported ItemEqualStatus constant of %1").arg(int(status)));
    }
    node.StateIndex = image;
    if (node.Data) {
        node.Data->Status = status;
        node.Data->Description = description;
    }
    const std::function<void(TCompareTreeNode &)> descend = [&](TCompareTreeNode &parent) {
        for (int i = 0; i < parent.ChildCount(); ++i) {
            mark(*parent.Child(i), status, image);
            descend(*parent.Child(i));
        }
    };
    descend(node);
    // Runs bottom up, so a parent marked here already counts as settled for its own parent. With
    // two differing children, the run for the first leaves the parent unmarked, and the run for
    // the second marks it with that second run's status.
    for (TCompareTreeNode *parent = node.Parent(); parent; parent = parent->Parent()) {
        bool open = false;
        for (int i = 0; i < parent->ChildCount() && !open; ++i)
            open = isOpen(*parent->Child(i));
        if (!open)
            mark(*parent, status, image);
    }
}

} // namespace kestrum
