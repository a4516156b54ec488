#pragma once

#include "foundation/exceptions.h"
#include "foundation/position_aware_list.h"

#include <QString>
#include <cstdint>

namespace kestrum {

// The status of one row of a text comparison. Moved lines appear twice: once at their place
// in the source order (a "source" status, source text only) and once at their place in the
// target order (a "target" status, target text only); both rows carry both line numbers.
// Block types use the same numbers (a block of type clsMovedUpTarget holds such rows).
enum class TQFCompareLineStatus : std::uint8_t {
    clsUnknown = 0,
    clsChanged = 1,
    clsEqual = 2,
    clsDeleted = 3,
    clsInserted = 4,
    clsMovedUpTarget = 5,   // target row of a line whose target row lies before its source row
    clsMovedUpSource = 6,
    clsMovedDownTarget = 7, // target row of a line whose target row lies after its source row
    clsMovedDownSource = 8,
    clsNone = 9,            // a view row that holds no result
};

// Whether a row of this status shows a source line (its SourceLine belongs to the source side).
bool HasSourceSide(TQFCompareLineStatus status);
// Whether a row of this status shows a target line.
bool HasTargetSide(TQFCompareLineStatus status);
bool IsMovedStatus(TQFCompareLineStatus status);
// "Equal", "Changed", ... for exports and messages.
QString StatusName(TQFCompareLineStatus status);

// One row of a comparison: at most one source line and one target line.
class TQFCompareLineResult : public TQFPositionAwareItem
{
public:
    TQFCompareLineResult() { Reset(); }

    virtual void Reset();
    virtual void Assign(const TQFCompareLineResult &other);

    QString SourceText;
    QString TargetText;
    int SourceLine = -1; // zero-based; -1 when the row has none
    int TargetLine = -1;
    TQFCompareLineStatus Status = TQFCompareLineStatus::clsUnknown;
};

// A row copied aside while moved text is rearranged, with the block it belonged to.
class TQFCompareLineResultCopy : public TQFCompareLineResult
{
public:
    void Reset() override;
    void Assign(const TQFCompareLineResult &other) override;

    int OwnerBlock = -1; // position in the block list, -1 when none
};

// The rows of a comparison in display order; owns them.
class TQFLineResultList : public TQFTypedPositionAwareList<TQFCompareLineResult>
{
public:
    // Position(last) - Position(first) + 1.
    int LinesBetween(const TQFCompareLineResult *first, const TQFCompareLineResult *last) const;
    // The row n places after (negative: before) the given one; nullptr when row is nullptr or
    // the place lies outside the list.
    TQFCompareLineResult *OffsetOf(const TQFCompareLineResult *row, int n) const;
    // Increments index and returns the row there, or nullptr past the end.
    TQFCompareLineResult *NextRow(int &index) const;
};

} // namespace kestrum
