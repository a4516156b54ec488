#pragma once

#include "compare_block.h"

#include <cstdint>
#include <vector>

namespace kestrum {

// A moved block that crosses an equal block (copied from its moved-target block, so the source
// range is that of the moved run).
struct TQFSurroundingMovedBlock
{
    int SourceFirst = -1;
    int SourceLast = -1;
    int TargetFirst = -1;
    int TargetLast = -1;
    TQFCompareResultBlock *Block = nullptr;
};

enum class TQFEqualBlockState : std::uint8_t {
    NotExamined = 0,
    Superseded = 1, // the next equal block sees the same moved blocks
    Rejected = 2,   // an overlapping rearrangement gains more
    Rearrange = 3,
    Examined = 4,
};

// Whether describing an equal block as moved (and the moved blocks around it as equal) is
// shorter than the description as it stands.
struct TQFEqualBlockInfo
{
    TQFCompareResultBlock *Block = nullptr;
    std::vector<TQFSurroundingMovedBlock> Candidates;
    int Size = 0;
    int Before = 0;
    int After = 0;
    int Total = 0;
    int MovedLines = 0;
    double Ratio = 0;
    TQFEqualBlockState State = TQFEqualBlockState::NotExamined;
    int KeepCost = -1;
    int RearrangeCost = -1;
    int Rank = -1;
    // The row span and block span the candidates (with their partners) cover.
    int RowFirst = 0;
    int RowLast = -1;
    int BlockFirst = 0;
    int BlockLast = -1;
    // Set when the optimiser's budget was spent before this block (it keeps its description).
    bool TooManyCandidates = false;

    int Benefit() const { return KeepCost - RearrangeCost; }
};

// The analysis alone (costs and states per equal block), for inspection.
std::vector<TQFEqualBlockInfo> AnalyseMovedBlocks(TQFLineResultList &rows, TQFBlockResultList &blocks);

} // namespace kestrum
