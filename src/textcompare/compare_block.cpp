/*
 * Splits runs of compared rows and finds the row objects behind their line numbers. A block keeps,
 * for each side, an inclusive range of line numbers and pointers to its first and last rows; a
 * negative first line marks the side as absent. SourceRow and TargetRow check an index against the
 * size of the side and step from its first row through RowOffset. CutFront and CutBack clone the
 * block, then use these lookups to move the limits of both parts, so line numbers and row pointers
 * have to change together.
 */
#include "compare_block.h"

#include <algorithm>

namespace kestrum {

TQFCompareLineResult *RowOffset(const TQFCompareLineResult *row, int index)
{
    // Steps are taken by list position, so a row that no list holds has no neighbours to offer.
    if (!row || !row->Owner())
        return nullptr;
    return static_cast<TQFCompareLineResult *>(row->Owner()->Get(row->Position() + index));
}

// Copies pointers, not rows: both blocks then refer to the same rows and the same Partner, whose
// own Partner field is left as it was.
void TQFCompareResultBlock::Assign(const TQFCompareResultBlock &other)
{
    SourceFirst = other.SourceFirst;
    SourceLast = other.SourceLast;
    TargetFirst = other.TargetFirst;
    TargetLast = other.TargetLast;
    FirstSourceRow = other.FirstSourceRow;
    LastSourceRow = other.LastSourceRow;
    FirstTargetRow = other.FirstTargetRow;
    LastTargetRow = other.LastTargetRow;
    BlockType = other.BlockType;
    Partner = other.Partner;
}

void TQFCompareResultBlockCopy::Assign(const TQFCompareResultBlock &other)
{
    TQFCompareResultBlock::Assign(other);
    // A plain block has no origin to give, so OriginBlock then keeps its present value.
    if (auto copy = dynamic_cast<const TQFCompareResultBlockCopy *>(&other))
        OriginBlock = copy->OriginBlock;
}

// Virtual so that cutting a TQFCompareResultBlockCopy yields the same type, with its OriginBlock.
std::unique_ptr<TQFCompareResultBlock> TQFCompareResultBlock::clone() const
{
    auto copy = std::make_unique<TQFCompareResultBlock>();
    copy->Assign(*this);
    return copy;
}

std::unique_ptr<TQFCompareResultBlock> TQFCompareResultBlockCopy::clone() const
{
    auto copy = std::make_unique<TQFCompareResultBlockCopy>();
    copy->Assign(*this);
    return copy;
}

int TQFCompareResultBlock::Size() const
{
    if (HasSource())
        return SourceLast - SourceFirst + 1;
    if (HasTarget())
        return TargetLast - TargetFirst + 1;
    throw EQFInvalidCompareBlock(QStringLiteral("Unable to compute block size for invalid block"));
}

namespace {

void checkLineIndex(int index, int size)
{
    // A side of size n has the rows 0 to n - 1.
    if (index < 0 || index >= size)
        throw ERangeError(
            QStringLiteral("Line Index invalid: %1, should be between %2 and %3").arg(index).arg(0).arg(size - 1));
}

} // namespace

TQFCompareLineResult *TQFCompareResultBlock::SourceRow(int index) const
{
    if (!HasSource() || !FirstSourceRow)
        throw ERangeError(QStringLiteral("Out of range - no source lines"));
    checkLineIndex(index, SourceSize());
    return RowOffset(FirstSourceRow, index);
}

TQFCompareLineResult *TQFCompareResultBlock::TargetRow(int index) const
{
    if (!HasTarget() || !FirstTargetRow)
        throw ERangeError(QStringLiteral("Out of range - no target lines"));
    checkLineIndex(index, TargetSize());
    return RowOffset(FirstTargetRow, index);
}

namespace {

bool positionFromTarget(TQFCompareLineStatus type)
{
    return type == TQFCompareLineStatus::clsInserted || type == TQFCompareLineStatus::clsMovedUpTarget
        || type == TQFCompareLineStatus::clsMovedDownTarget;
}

void checkType(TQFCompareLineStatus type)
{
    if (int(type) >= 9)
        throw EQFNotImplemented(QStringLiteral("Unexpected enum value: %1").arg(int(type)));
}

} // namespace

int TQFCompareResultBlock::FirstPosition() const
{
    checkType(BlockType);
    if (BlockType == Type::clsUnknown)
        return -1;
    const TQFCompareLineResult *row = positionFromTarget(BlockType) ? FirstTargetRow : FirstSourceRow;
    return row ? row->Position() : -1;
}

int TQFCompareResultBlock::LastPosition() const
{
    checkType(BlockType);
    if (BlockType == Type::clsUnknown)
        return -1;
    const TQFCompareLineResult *row = positionFromTarget(BlockType) ? LastTargetRow : LastSourceRow;
    return row ? row->Position() : -1;
}

std::unique_ptr<TQFCompareResultBlock> TQFCompareResultBlock::CutFront(int n)
{
    // Requiring 0 < n < Size leaves at least one line in each part.
    if (n >= Size() || n <= 0)
        return nullptr;
    std::unique_ptr<TQFCompareResultBlock> copy = clone();
    if (HasSource()) {
        TQFCompareLineResult *nextFirst = SourceRow(n);
        copy->SourceLast = SourceFirst + n - 1;
        copy->LastSourceRow = SourceRow(n - 1);
        SourceFirst = copy->SourceLast + 1;
        FirstSourceRow = nextFirst;
    }
    if (HasTarget()) {
        // n was checked against Size, which is the source size when there is a source, so a
        // shorter target side needs its own limit.
        const int cut = std::min(n, TargetSize());
        TQFCompareLineResult *nextFirst = cut < TargetSize() ? TargetRow(cut) : nullptr;
        copy->TargetLast = TargetFirst + cut - 1;
        copy->LastTargetRow = TargetRow(cut - 1);
        TargetFirst = copy->TargetLast + 1;
        FirstTargetRow = nextFirst;
    }
    return copy;
}

std::unique_ptr<TQFCompareResultBlock> TQFCompareResultBlock::CutBack(int n)
{
    if (n >= Size() || n <= 0)
        return nullptr;
    std::unique_ptr<TQFCompareResultBlock> copy = clone();
    const int keep = Size() - n;
    if (HasSource()) {
        copy->SourceFirst = SourceFirst + keep;
        copy->FirstSourceRow = SourceRow(keep);
        LastSourceRow = SourceRow(keep - 1);
        SourceLast = copy->SourceFirst - 1;
    }
    if (HasTarget()) {
        const int keepTarget = std::min(keep, TargetSize());
        if (keepTarget < TargetSize()) {
            copy->TargetFirst = TargetFirst + keepTarget;
            copy->FirstTargetRow = TargetRow(keepTarget);
        }
        LastTargetRow = TargetRow(keepTarget - 1);
        TargetLast = TargetFirst + keepTarget - 1;
    }
    return copy;
}

} // namespace kestrum
