#pragma once

#include "line_result.h"

#include <memory>

namespace kestrum {

KESTRUM_DECLARE_EXCEPTION(EQFInvalidCompareBlock, EQFException)
KESTRUM_DECLARE_EXCEPTION(ERangeError, EQFRangeError)

// A maximal run of rows of one kind. The type uses the numbers of the line statuses:
// clsChanged (paired lines), clsEqual, clsDeleted (source only), clsInserted (target only),
// clsMovedUpTarget with its source side clsMovedUpSource, clsMovedDownTarget with its source
// side clsMovedDownSource. For changed and equal blocks the source and target rows are the
// same rows.
class TQFCompareResultBlock : public TQFPositionAwareItem
{
public:
    using Type = TQFCompareLineStatus;

    virtual void Assign(const TQFCompareResultBlock &other);

    bool HasSource() const { return SourceFirst >= 0; }
    bool HasTarget() const { return TargetFirst >= 0; }
    // Lines of the source side when there is one, else of the target side; raises
    // EQFInvalidCompareBlock for a block with neither.
    int Size() const;
    int SourceSize() const { return HasSource() ? SourceLast - SourceFirst + 1 : 0; }
    int TargetSize() const { return HasTarget() ? TargetLast - TargetFirst + 1 : 0; }
    // The index-th row of that side (0 <= index < side size), else ERangeError.
    TQFCompareLineResult *SourceRow(int index) const;
    TQFCompareLineResult *TargetRow(int index) const;
    // List positions of the block's first and last rows: the target side for inserted and
    // moved-target blocks, the source side otherwise; -1 for a block of no type.
    int FirstPosition() const;
    int LastPosition() const;
    bool IsMoved() const { return IsMovedStatus(BlockType); }

    // A copy of the block cut to its first n lines; the block then starts after them.
    // nullptr when n >= Size. The caller puts the copy into the block list before the block.
    std::unique_ptr<TQFCompareResultBlock> CutFront(int n);
    // A copy holding the last n lines; the block keeps the first Size - n lines.
    std::unique_ptr<TQFCompareResultBlock> CutBack(int n);

    int SourceFirst = -1;
    int SourceLast = -1;
    int TargetFirst = -1;
    int TargetLast = -1;
    TQFCompareLineResult *FirstSourceRow = nullptr;
    TQFCompareLineResult *LastSourceRow = nullptr;
    TQFCompareLineResult *FirstTargetRow = nullptr;
    TQFCompareLineResult *LastTargetRow = nullptr;
    Type BlockType = Type::clsUnknown;
    TQFCompareResultBlock *Partner = nullptr;

protected:
    virtual std::unique_ptr<TQFCompareResultBlock> clone() const;
};

// A block rebuilt around moved text, with the position of the block it came from.
class TQFCompareResultBlockCopy : public TQFCompareResultBlock
{
public:
    void Assign(const TQFCompareResultBlock &other) override;
    int OriginBlock = -1;

protected:
    std::unique_ptr<TQFCompareResultBlock> clone() const override;
};

class TQFBlockResultList : public TQFTypedPositionAwareList<TQFCompareResultBlock>
{
};

// The row index places after row in the list that holds it.
TQFCompareLineResult *RowOffset(const TQFCompareLineResult *row, int index);

} // namespace kestrum
