#pragma once

#include "compare/item_equal_status.h"

namespace kestrum {

// The statuses of a sub-item (column, parameter, constraint, index) under which its object
// still counts as equivalent: the item is equal, or differs only in ways that do not change
// what the object stores or does (another spelling of the same type, the letter case of a
// name, NULL stated on one side only, a reformatted condition, extended properties).
// Everything else, a sub-item found on one side only included, makes the object differ.
inline constexpr TItemEqualStatus kEquivalentSubItemStatuses[] = {
    TItemEqualStatus::Equal,          TItemEqualStatus::Equivalent,       TItemEqualStatus::TypeEquivalent,
    TItemEqualStatus::CaseDiffers,    TItemEqualStatus::NullInTargetOnly, TItemEqualStatus::NullInSourceOnly,
    TItemEqualStatus::ExtPropsDiffer,
};

inline bool CountsAsEquivalentSubItem(TItemEqualStatus status)
{
    for (TItemEqualStatus equivalent : kEquivalentSubItemStatuses)
        if (status == equivalent)
            return true;
    return false;
}

// Combines the statuses of an object's sub-items into the object's sub-item result.
class TSubItemRollUp
{
public:
    // A pair of items compared with this status.
    void Add(TItemEqualStatus status)
    {
        if (status == TItemEqualStatus::Equal)
            return;
        m_allEqual = false;
        if (CountsAsEquivalentSubItem(status))
            return;
        m_allEquivalent = false;
        if (status != TItemEqualStatus::UnicodeDiffers)
            m_onlyUnicode = false;
    }
    // An item found on one side only.
    void AddUnpaired() { m_allEqual = m_allEquivalent = m_onlyUnicode = false; }

    bool AllEqual() const { return m_allEqual; }
    bool AllEquivalent() const { return m_allEquivalent; }

    // Equal; SubItemsEquivalent when every difference counts as equivalent;
    // SubItemsUnicodeDiffer when the others are 8-bit against Unicode types only; else
    // SomeSubItemsDiffer.
    TItemEqualStatus Result() const
    {
        if (m_allEqual)
            return TItemEqualStatus::Equal;
        if (m_allEquivalent)
            return TItemEqualStatus::SubItemsEquivalent;
        if (m_onlyUnicode)
            return TItemEqualStatus::SubItemsUnicodeDiffer;
        return TItemEqualStatus::SomeSubItemsDiffer;
    }

private:
    bool m_allEqual = true;
    bool m_allEquivalent = true;
    bool m_onlyUnicode = true;
};

} // namespace kestrum
