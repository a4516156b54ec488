// Moved-block optimisation: the final-rows walk decides what moved by going through the source in
// order, so a short block that stayed while longer blocks moved around it can come out as the
// equal one. Each equal block crossed by moved blocks is weighed, and where describing it as the
// moved one is shorter, that stretch of rows is rebuilt.
#include "moved_blocks.h"

#include "text_compare.h"

#include <algorithm>
#include <climits>
#include <list>
#include <queue>
#include <unordered_map>
#include <unordered_set>

namespace kestrum {

namespace {

using Row = TQFCompareLineResult;
using Block = TQFCompareResultBlock;
using Status = TQFCompareLineStatus;

bool isChangedOrEqual(Status s)
{
    return s == Status::clsChanged || s == Status::clsEqual;
}

// Sizes of the changed and equal blocks before each block position, so that the lines of such
// blocks inside a span cost one subtraction.
class BlockSums
{
public:
    // Builds running totals in which entry p + 1 covers blocks 0 to p and entry 0 stays 0. For an
    // equal block of size 3, a moved one of 5 and a changed one of 2 the totals are 0, 3, 3, 5, so
    // Between(1, 2) gives 5 - 3 = 2. The totals describe the list as it was at construction, so
    // they must not be used once blocks have been added or removed.
    explicit BlockSums(const TQFBlockResultList &blocks)
    {
        m_prefix.resize(size_t(blocks.Count()) + 1, 0);
        for (int p = 0; p < blocks.Count(); ++p) {
            const Block *block = blocks.Get(p);
            const bool counts = block->BlockType == Status::clsChanged || block->BlockType == Status::clsEqual;
            m_prefix[size_t(p) + 1] = m_prefix[size_t(p)] + (counts ? block->Size() : 0);
        }
    }
    // Lines of changed and equal blocks at positions first..last (0 for an empty range).
    long long Between(int first, int last) const
    {
        // The ends are clamped because callers pass position - 1 and position + 1, which fall
        // outside the list when the equal block is its first or last. The highest valid position
        // is the vector size minus 2, as the totals hold one entry more than there are blocks.
        first = std::max(first, 0);
        last = std::min(last, int(m_prefix.size()) - 2);
        return last < first ? 0 : m_prefix[size_t(last) + 1] - m_prefix[size_t(first)];
    }

private:
    std::vector<long long> m_prefix;
};

// Sets the row span and block span to the smallest ranges holding each candidate block and its
// partner. The values come from current list positions, so they go stale when rows or blocks are
// inserted or removed before them. With no block to take, the earlier span is left untouched.
void computeSpans(TQFEqualBlockInfo &info)
{
    bool any = false;
    auto take = [&](const Block *block) {
        if (!block)
            return;
        const int first = block->FirstPosition();
        const int last = block->LastPosition();
        const int position = block->Position();
        if (!any) {
            info.RowFirst = first;
            info.RowLast = last;
            info.BlockFirst = info.BlockLast = position;
            any = true;
            return;
        }
        info.RowFirst = std::min(info.RowFirst, first);
        info.RowLast = std::max(info.RowLast, last);
        info.BlockFirst = std::min(info.BlockFirst, position);
        info.BlockLast = std::max(info.BlockLast, position);
    };
    for (const TQFSurroundingMovedBlock &candidate : info.Candidates) {
        take(candidate.Block);
        take(candidate.Block ? candidate.Block->Partner : nullptr);
    }
}

void compute(TQFEqualBlockInfo &info, const BlockSums &sums)
{
    // With nothing crossing the block both costs equal its size, which gives a benefit of 0 and a
    // ratio of 1.0, so the block is not picked for rearranging. The span fields are not reset
    // here.
    if (info.Candidates.empty()) {
        info.KeepCost = info.RearrangeCost = info.Size;
        info.Before = info.After = info.Total = info.MovedLines = 0;
        info.Ratio = 1.0;
        return;
    }
    computeSpans(info);
    long long moved = 0;
    for (const TQFSurroundingMovedBlock &candidate : info.Candidates)
        moved += candidate.TargetLast - candidate.TargetFirst + 1;
    const Block *equal = info.Block;
    const int position = equal->Position();
    // The rows of the span on each side of the equal block, less the moved lines, since a crossing
    // block shows its target rows before the equal block and its source rows after it.
    const long long before = (equal->FirstPosition() - info.RowFirst) - moved;
    const long long after = (info.RowLast - equal->LastPosition()) - moved;
    const long long inBefore = sums.Between(info.BlockFirst, position - 1);
    const long long inAfter = sums.Between(position + 1, info.BlockLast);
    // Keeping the description shows each moved line twice and the equal block once. Rearranging
    // shows the moved lines once, but the equal block twice, along with the other changed and
    // equal lines in the span. Take 1 equal line with a 10-line block crossing it and a span of 21
    // rows: before and after are 0, keep is 1 + 20 = 21 and rearrange is 2 + 10 = 12, a benefit of
    // 9.
    const long long keep = before + after + info.Size + 2 * moved;
    const long long rearrange = before + after + 2LL * info.Size + moved + inBefore + inAfter;
    info.MovedLines = int(moved);
    info.Before = int(before);
    info.After = int(after);
    info.Total = int(before + after + info.Size);
    info.KeepCost = int(keep);
    info.RearrangeCost = int(rearrange);
    info.Ratio = keep != 0 ? double(rearrange) / double(keep) : 1.0;
}

// Keeps the best orderly chain of candidates (rising in both source and target order), then
// tries dropping leading candidates while that gains.
void optimiseCandidates(TQFEqualBlockInfo &info, const BlockSums &sums)
{
    auto &candidates = info.Candidates;
    if (candidates.empty()) {
        compute(info, sums);
        return;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto &a, const auto &b) { return a.SourceFirst < b.SourceFirst; });
    const size_t n = candidates.size();
    std::vector<size_t> byTarget(n);
    for (size_t k = 0; k < n; ++k)
        byTarget[k] = k;
    std::stable_sort(byTarget.begin(), byTarget.end(), [&](size_t a, size_t b) {
        return candidates[a].TargetFirst < candidates[b].TargetFirst;
    });
    // Inverts byTarget, so that targetRank[x] is the place of candidate x, numbered in source
    // order, among all candidates in target order. A chain that rises in x and in targetRank
    // therefore rises in both orders.
    std::vector<size_t> targetRank(n);
    for (size_t r = 0; r < n; ++r)
        targetRank[byTarget[r]] = r;
    // The kept candidates must rise in both orders, because the rebuild walks them in source
    // order and in target order in step. Of all such chains the one holding the most moved
    // lines is kept: a weighted longest rising sequence, with a Fenwick tree of the best chain
    // ending below each target rank.
    struct Best
    {
        long long lines = 0;
        long long index = -1;
    };
    std::vector<Best> tree(n + 1);
    // On equal line counts the candidate earlier in source order wins, and an entry with index -1
    // stands for no chain at all. This keeps the result the same from run to run.
    auto better = [](const Best &a, const Best &b) {
        return a.lines > b.lines || (a.lines == b.lines && a.index >= 0 && (b.index < 0 || a.index < b.index));
    };
    std::vector<long long> chain(n, 0);
    std::vector<long long> previous(n, -1);
    size_t last = 0;
    for (size_t x = 0; x < n; ++x) {
        // The tree counts from 1, so starting at targetRank[x] reads just the ranks below that of
        // x. The expression k & (~k + 1) isolates the lowest set bit, the usual Fenwick step. Take
        // sizes 5, 3, 4 with target ranks 2, 0, 1: the chains come to 5, 3 and 4 + 3 = 7, so the
        // second and third candidates are kept and the first, although the largest, is left out.
        Best below;
        for (size_t k = targetRank[x]; k > 0; k -= k & (~k + 1))
            if (better(tree[k], below))
                below = tree[k];
        chain[x] = (candidates[x].SourceLast - candidates[x].SourceFirst + 1) + below.lines;
        previous[x] = below.index;
        const Best here{chain[x], (long long)x};
        for (size_t k = targetRank[x] + 1; k <= n; k += k & (~k + 1))
            if (better(here, tree[k]))
                tree[k] = here;
        if (chain[x] > chain[last])
            last = x;
    }
    std::vector<TQFSurroundingMovedBlock> kept;
    // Follows the links back from the end of the best chain, which yields the candidates last to
    // first; the reversal below restores source order, on which the trimming relies.
    for (long long x = (long long)last; x >= 0; x = previous[size_t(x)])
        kept.push_back(candidates[size_t(x)]);
    std::reverse(kept.begin(), kept.end());
    candidates = std::move(kept);
    compute(info, sums);

    // Trimming: dropping the first k candidates, for every k, costs one step each with the
    // spans and moved lines of the remaining candidates taken from the back.
    const size_t m = candidates.size();
    struct Tail
    {
        int rowFirst, rowLast, blockFirst, blockLast;
        long long moved;
    };
    // The limits are the neutral start for min and max, so the first block met sets all four
    // bounds. Entry k describes candidates k to m - 1, and the neutral entry m is not used for a
    // cost, because dropping everything is handled separately.
    std::vector<Tail> tails(m + 1, Tail{INT_MAX, INT_MIN, INT_MAX, INT_MIN, 0});
    for (size_t k = m; k-- > 0;) {
        Tail tail = tails[k + 1];
        for (const Block *block : {candidates[k].Block, candidates[k].Block ? candidates[k].Block->Partner : nullptr}) {
            if (!block)
                continue;
            tail.rowFirst = std::min(tail.rowFirst, block->FirstPosition());
            tail.rowLast = std::max(tail.rowLast, block->LastPosition());
            tail.blockFirst = std::min(tail.blockFirst, block->Position());
            tail.blockLast = std::max(tail.blockLast, block->Position());
        }
        tail.moved += candidates[k].TargetLast - candidates[k].TargetFirst + 1;
        tails[k] = tail;
    }
    const Block *equal = info.Block;
    const int position = equal->Position();
    const int equalFirst = equal->FirstPosition();
    const int equalLast = equal->LastPosition();
    long long bestBenefit = info.Benefit();
    size_t bestDrop = 0;
    // Repeats the cost formulas of compute for each shortened list, so a change to the formulas
    // there has to be made here too. A candidate far from the equal block can widen the span over
    // many changed or equal lines and cost more than it saves.
    for (size_t drop = 1; drop <= m; ++drop) {
        long long benefit = 0; // no candidates: keep and rearrange cost the same
        if (drop < m) {
            const Tail &tail = tails[drop];
            const long long before = (equalFirst - tail.rowFirst) - tail.moved;
            const long long after = (tail.rowLast - equalLast) - tail.moved;
            const long long keep = before + after + info.Size + 2 * tail.moved;
            const long long rearrange = before + after + 2LL * info.Size + tail.moved
                + sums.Between(tail.blockFirst, position - 1) + sums.Between(position + 1, tail.blockLast);
            benefit = keep - rearrange;
        }
        // The strict comparison keeps as many candidates as possible when benefits tie. With
        // benefits of -3, 4 and 0 for dropping none, one or both of two candidates, one is
        // dropped; with -3, -1 and 0 both go and the block keeps its description.
        if (benefit > bestBenefit) {
            bestBenefit = benefit;
            bestDrop = drop;
        }
    }
    if (bestDrop > 0) {
        candidates.erase(candidates.begin(), candidates.begin() + std::ptrdiff_t(bestDrop));
        compute(info, sums);
    }
}

// Pairs the two sides of a move by their common SourceFirst, which the sort brings next to each
// other. Starts of 4, 9 and 4 become 4, 4, 9: the first two are linked and the last is passed
// over. If three blocks share a start, the first two in the given order are paired. A block that
// finds no match keeps whatever Partner it had. The list is taken by value, so the caller's order
// survives the sort.
void linkPartners(std::vector<Block *> moved)
{
    std::stable_sort(moved.begin(), moved.end(), [](const Block *a, const Block *b) {
        return a->SourceFirst < b->SourceFirst;
    });
    for (size_t k = 0; k + 1 < moved.size();) {
        if (moved[k]->SourceFirst == moved[k + 1]->SourceFirst) {
            moved[k]->Partner = moved[k + 1];
            moved[k + 1]->Partner = moved[k];
            k += 2;
        } else {
            ++k;
        }
    }
}

// Makes one entry for each equal block, then sweeps the block list once, holding the set of
// moved-up target blocks that still cross. At each equal block the set is pruned, copied into the
// entry and weighed. The entries come out in block order, which lets a single index follow the
// sweep.
std::vector<TQFEqualBlockInfo> analyse(TQFBlockResultList &blocks)
{
    std::vector<TQFEqualBlockInfo> infos;
    for (int p = 0; p < blocks.Count(); ++p) {
        Block *block = blocks.Get(p);
        if (block->BlockType != Status::clsEqual)
            continue;
        TQFEqualBlockInfo info;
        info.Block = block;
        info.Size = block->SourceLast - block->SourceFirst + 1;
        infos.push_back(std::move(info));
    }
    if (infos.empty())
        return infos;
    const BlockSums sums(blocks);

    // The moved blocks seen so far that may still cross a later equal block. A block that does
    // not cross one equal block crosses none after it, so it leaves for good; the heaps find
    // those blocks without visiting the ones that stay.
    struct Seen
    {
        Block *block;
        bool alive;
        std::list<size_t>::iterator place;
    };
    std::vector<Seen> seen;
    std::list<size_t> order; // the living entries, in the order seen
    auto bySourceFirst = [&](size_t a, size_t b) { return seen[a].block->SourceFirst > seen[b].block->SourceFirst; };
    auto byTargetLast = [&](size_t a, size_t b) { return seen[a].block->TargetLast < seen[b].block->TargetLast; };
    // A priority_queue puts the greatest element on top, so the reversed comparison brings up the
    // lowest SourceFirst, while the other heap brings up the highest TargetLast. Both hold indexes
    // into seen rather than pointers, because seen may reallocate as it grows.
    std::priority_queue<size_t, std::vector<size_t>, decltype(bySourceFirst)> lowestSource(bySourceFirst);
    std::priority_queue<size_t, std::vector<size_t>, decltype(byTargetLast)> highestTarget(byTargetLast);
    size_t aliveCount = 0;

    // Limits the total number of candidates copied over the whole sweep: 1,000 blocks allow 64,000
    // + 100,000 = 164,000 copies.
    const size_t budget = 64 * size_t(blocks.Count()) + 100'000;
    size_t copied = 0;
    size_t current = 0;
    infos[0].State = TQFEqualBlockState::Examined;
    for (int p = 0; p < blocks.Count() && current < infos.size(); ++p) {
        Block *block = blocks.Get(p);
        if (block->BlockType == Status::clsMovedUpTarget) {
            seen.push_back(Seen{block, true, {}});
            order.push_back(seen.size() - 1);
            seen.back().place = std::prev(order.end());
            lowestSource.push(seen.size() - 1);
            highestTarget.push(seen.size() - 1);
            ++aliveCount;
        }
        TQFEqualBlockInfo &info = infos[current];
        if (block != info.Block)
            continue;
        const Block *equal = info.Block;
        bool removed = false;
        // An entry sits in both heaps but leaves them at different times. The first removal marks
        // it dead and unlinks it from order; when the other heap brings it up later, the alive
        // check makes the second call do nothing, so aliveCount is lowered once per entry.
        auto drop = [&](size_t entry) {
            if (!seen[entry].alive)
                return;
            seen[entry].alive = false;
            order.erase(seen[entry].place);
            --aliveCount;
            removed = true;
        };
        // A moved block crosses when its source lies wholly after the equal block and its target
        // wholly before it. With an equal block at source 10 to 12 and target 20 to 22, a move
        // from source 30 to 34 into target 15 to 19 crosses, while one from source 5 to 8 is
        // dropped here. The second loop applies the target half of the test.
        while (!lowestSource.empty()
               && (!seen[lowestSource.top()].alive
                   || seen[lowestSource.top()].block->SourceFirst <= equal->SourceLast)) {
            drop(lowestSource.top());
            lowestSource.pop();
        }
        while (!highestTarget.empty()
               && (!seen[highestTarget.top()].alive
                   || seen[highestTarget.top()].block->TargetLast >= equal->TargetFirst)) {
            drop(highestTarget.top());
            highestTarget.pop();
        }
        // Copying the candidates is the one step that can grow with (equal blocks) x (moved
        // blocks); past the budget the remaining equal blocks keep their description.
        if (copied + aliveCount <= budget) {
            copied += aliveCount;
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                const Block *moved = seen[*it].block;
                TQFSurroundingMovedBlock candidate;
                candidate.Block = seen[*it].block;
                candidate.SourceFirst = moved->SourceFirst;
                candidate.SourceLast = moved->SourceLast;
                candidate.TargetFirst = moved->TargetFirst;
                candidate.TargetLast = moved->TargetLast;
                info.Candidates.push_back(candidate);
            }
        } else {
            info.TooManyCandidates = true;
        }
        // When nothing was dropped, the moved blocks crossing the previous equal block all cross
        // this one too, so the previous entry gives way even if it had been set to Rearrange. This
        // has to wait until both heaps have been pruned.
        if (!removed && current > 0)
            infos[current - 1].State = TQFEqualBlockState::Superseded;
        // Without copied candidates this yields a ratio of 1.0, so a block past the budget is not
        // marked Rearrange.
        optimiseCandidates(info, sums);
        if (info.Ratio < 1.0)
            info.State = TQFEqualBlockState::Rearrange;
        ++current;
        if (current < infos.size())
            infos[current].State = TQFEqualBlockState::Examined;
    }
    return infos;
}

// Leaves, among the entries marked Rearrange with a positive benefit, a set whose block spans do
// not overlap, so that one rebuild does not remove blocks another is built around. Losers are
// marked Rejected in place and the entries keep their order.
void resolveConflicts(std::vector<TQFEqualBlockInfo> &infos)
{
    std::vector<TQFEqualBlockInfo *> chosen;
    for (TQFEqualBlockInfo &info : infos)
        if (info.State == TQFEqualBlockState::Rearrange && info.Benefit() > 0)
            chosen.push_back(&info);
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const auto *a, const auto *b) { return a->Benefit() < b->Benefit(); });
    const int count = int(chosen.size());
    // The sort is ascending, so the largest benefit gets rank 1: benefits of 9, 4 and 12 receive
    // ranks 2, 3 and 1. For equal benefits the later entry gets the better rank.
    for (int i = 0; i < count; ++i)
        chosen[size_t(i)]->Rank = count - i;
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const auto *a, const auto *b) { return a->BlockFirst < b->BlockFirst; });
    std::list<TQFEqualBlockInfo *> order(chosen.begin(), chosen.end());
    auto it = order.begin();
    // Comparing neighbours is enough because the list is sorted by BlockFirst. When the current
    // entry loses, there is no need to step back: the entry before it ended ahead of the current
    // one's start, and the next starts no earlier. With spans 0 to 5, 4 to 9 and 8 to 12 ranked 2,
    // 1 and 3, the first loses to the second, which then beats the third.
    while (it != order.end() && std::next(it) != order.end()) {
        auto next = std::next(it);
        int first = 0;
        int last = 0;
        if (!RangesOverlap((*it)->BlockFirst, (*it)->BlockLast, (*next)->BlockFirst, (*next)->BlockLast, first,
                           last)) {
            ++it;
            continue;
        }
        if ((*it)->Rank > (*next)->Rank) {
            (*it)->State = TQFEqualBlockState::Rejected;
            it = order.erase(it);
        } else {
            (*next)->State = TQFEqualBlockState::Rejected;
            order.erase(next);
        }
    }
}

// Rebuilds the stretch of rows around one equal block.
class Rearranger
{
public:
    // One object serves all rebuilds of a call, so moved blocks left without a partner by one
    // rebuild can be matched during a later one. The lists are held by reference and must outlive
    // the object.
    Rearranger(TQFLineResultList &rows, TQFBlockResultList &blocks) : m_rows(rows), m_blocks(blocks)
    {
        for (int p = 0; p < blocks.Count(); ++p)
            if (blocks.Get(p)->IsMoved() && !blocks.Get(p)->Partner)
                m_unpartnered.insert(blocks.Get(p));
    }

    // False when the blocks it needs are gone (an earlier rebuild took them).
    bool Rearrange(TQFEqualBlockInfo &info);
    // Adds up, over the rebuilds, the rows and blocks from the start of the span to the end of
    // each list, as a measure of what had to be shifted.
    long long Work() const { return m_work; }

private:
    struct Output
    {
        Block *block = nullptr;
        int origin = -2;
    };

    // Asks the block itself which list owns it, so even a removed block must still be in memory.
    // The graveyard sees to that, since the analysis entries go on pointing at blocks that earlier
    // rebuilds took out.
    bool alive(const Block *block) const { return block && block->Owner() == &m_blocks; }
    // A block still in the list whose rows are all still in the row list (an earlier rebuild
    // may have replaced rows that a block outside its span pointed at).
    bool intact(const Block *block) const
    {
        if (!alive(block))
            return false;
        for (const Row *row : {block->FirstSourceRow, block->LastSourceRow, block->FirstTargetRow, block->LastTargetRow})
            if (row && row->Owner() != &m_rows)
                return false;
        return true;
    }
    void emit(Status status, const TQFCompareLineResultCopy &from, const TQFCompareLineResultCopy *targetFrom);
    void partner(Block *block, int sourceLine, int targetLine);
    void relink();

    TQFLineResultList &m_rows;
    TQFBlockResultList &m_blocks;
    std::vector<std::unique_ptr<TQFPositionAwareItem>> m_graveyard; // freed with the call
    // Moved blocks waiting for a counterpart with the same source and target start. The list
    // carries over between rebuilds, so blocks must be taken off it when they leave the block
    // list.
    std::vector<Block *> m_pending;
    std::unordered_set<Block *> m_unpartnered;
    long long m_work = 0;

    // State of one rebuild.
    std::vector<std::unique_ptr<TQFPositionAwareItem>> m_newRows;
    std::vector<std::unique_ptr<TQFPositionAwareItem>> m_newBlocks;
    // Points into m_newBlocks without owning. Growth of that vector moves the unique_ptr objects
    // but not the blocks, so the pointer stays good while rows are added.
    Block *m_currentBlock = nullptr;
    int m_currentOrigin = -2;
};

// Links a block to a waiting one that starts at the same source line and the same target line, or
// else puts it on the waiting list. A moved-down source block opening with source 12 and target 7
// waits until the target block opening with 12 and 7 arrives. The caller takes the new block
// itself off m_unpartnered.
void Rearranger::partner(Block *block, int sourceLine, int targetLine)
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        Block *other = *it;
        if (other != block && other->SourceFirst == sourceLine && other->TargetFirst == targetLine) {
            block->Partner = other;
            other->Partner = block;
            m_unpartnered.erase(other);
            m_pending.erase(it);
            return;
        }
    }
    m_pending.push_back(block);
}

// Appends one row to the rebuilt stretch under a new status and grows or opens the block it
// belongs to. The order of calls is the final row order.
void Rearranger::emit(Status status, const TQFCompareLineResultCopy &from, const TQFCompareLineResultCopy *targetFrom)
{
    auto row = std::make_unique<Row>();
    row->Status = status;
    row->SourceLine = from.SourceLine;
    row->TargetLine = from.TargetLine;
    switch (status) {
    case Status::clsMovedDownSource:
    case Status::clsDeleted:
        row->SourceText = from.SourceText;
        break;
    case Status::clsMovedDownTarget:
    case Status::clsInserted:
        row->TargetText = from.TargetText;
        break;
    default:
        row->SourceText = from.SourceText;
        row->TargetText = targetFrom ? targetFrom->TargetText : from.TargetText;
        break;
    }
    // Deleted and inserted rows lose the line number of the side they lack. Moved rows keep both
    // numbers, because partner matches blocks on the pair.
    if (status == Status::clsDeleted)
        row->TargetLine = -1;
    if (status == Status::clsInserted)
        row->SourceLine = -1;
    Row *raw = row.get();
    m_newRows.push_back(std::move(row));

    // Rows share a block while both their status and their old block stay the same. If a changed
    // block of 3 rows is followed by an equal block of 2 and all are emitted as moved-down source,
    // the result is two blocks of 3 and 2, each able to find its own target side.
    const bool continues = m_currentBlock && m_currentBlock->BlockType == status && m_currentOrigin == from.OwnerBlock;
    if (!continues) {
        auto block = std::make_unique<TQFCompareResultBlockCopy>();
        block->BlockType = status;
        block->OriginBlock = from.OwnerBlock;
        m_currentBlock = block.get();
        m_currentOrigin = from.OwnerBlock;
        m_newBlocks.push_back(std::move(block));
    }
    Block &block = *m_currentBlock;
    // The row pointers cover just the side the status displays, whereas the line ranges below take
    // any line number that is not negative. A moved-down source block thus knows its target lines
    // but has no target rows.
    const bool sourceRows = status == Status::clsChanged || status == Status::clsEqual
        || status == Status::clsDeleted || status == Status::clsMovedUpSource
        || status == Status::clsMovedDownSource;
    const bool targetRows = status == Status::clsChanged || status == Status::clsEqual
        || status == Status::clsInserted || status == Status::clsMovedUpTarget
        || status == Status::clsMovedDownTarget;
    if (raw->SourceLine >= 0) {
        if (block.SourceFirst < 0)
            block.SourceFirst = raw->SourceLine;
        block.SourceLast = raw->SourceLine;
    }
    if (raw->TargetLine >= 0) {
        if (block.TargetFirst < 0)
            block.TargetFirst = raw->TargetLine;
        block.TargetLast = raw->TargetLine;
    }
    if (sourceRows) {
        if (!block.FirstSourceRow)
            block.FirstSourceRow = raw;
        block.LastSourceRow = raw;
    }
    if (targetRows) {
        if (!block.FirstTargetRow)
            block.FirstTargetRow = raw;
        block.LastTargetRow = raw;
    }
    // Partnering happens on the first row of a block, when its start lines have just been set;
    // later rows do not change those.
    if (!continues && block.IsMoved()) {
        m_unpartnered.insert(&block);
        if (status == Status::clsMovedDownTarget || status == Status::clsMovedDownSource)
            partner(&block, raw->SourceLine, raw->TargetLine);
        if (block.Partner)
            m_unpartnered.erase(&block);
    }
}

// Gives the blocks that partner could not match a second chance, this time by source start alone.
// It reads list positions, so it must run after the new blocks have been inserted.
void Rearranger::relink()
{
    std::vector<Block *> loose;
    for (Block *block : m_unpartnered)
        if (alive(block) && !block->Partner)
            loose.push_back(block);
    // The set's order is no order: the blocks are put in list order first.
    std::sort(loose.begin(), loose.end(), [](const Block *a, const Block *b) { return a->Position() < b->Position(); });
    linkPartners(loose);
    for (Block *block : loose) {
        if (block->Partner) {
            m_unpartnered.erase(block);
            m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), block), m_pending.end());
        }
    }
}

// Replaces the span's rows and blocks by a description in which the candidates are equal and the
// chosen block is moved. All checks come before the first change, so a false return leaves both
// lists as they were.
bool Rearranger::Rearrange(TQFEqualBlockInfo &info)
{
    if (!intact(info.Block))
        return false;
    for (const TQFSurroundingMovedBlock &candidate : info.Candidates)
        if (!intact(candidate.Block) || (candidate.Block->Partner && !intact(candidate.Block->Partner)))
            return false;
    std::vector<TQFSurroundingMovedBlock> bySource = info.Candidates;
    std::stable_sort(bySource.begin(), bySource.end(),
                     [](const auto &a, const auto &b) { return a.SourceFirst < b.SourceFirst; });
    std::vector<TQFSurroundingMovedBlock> byTarget = info.Candidates;
    std::stable_sort(byTarget.begin(), byTarget.end(),
                     [](const auto &a, const auto &b) { return a.TargetFirst < b.TargetFirst; });
    size_t nextBySource = 0;
    size_t nextByTarget = 0;
    // The start of the next kept candidate, or -2 when none is left. That differs from the -1 used
    // for a missing line, so the comparisons below do not match such rows by accident.
    auto sourceStart = [&]() { return nextBySource < bySource.size() ? bySource[nextBySource].SourceFirst : -2; };
    auto targetStart = [&]() { return nextByTarget < byTarget.size() ? byTarget[nextByTarget].TargetFirst : -2; };

    // The span from the analysis may be out of date, because earlier rebuilds shift positions and
    // can change partners, so it is measured again.
    computeSpans(info);
    const int rowFirst = info.RowFirst;
    const int rowLast = info.RowLast;
    const int blockFirst = info.BlockFirst;
    const int blockLast = info.BlockLast;
    if (rowFirst < 0 || rowLast < rowFirst || blockFirst < 0 || blockLast < blockFirst)
        return false;
    m_work += m_rows.Count() - rowFirst + m_blocks.Count() - blockFirst;

    // Copies of the span's rows, each with the block it belongs to.
    std::vector<TQFCompareLineResultCopy> copies(size_t(rowLast - rowFirst + 1));
    for (int p = rowFirst; p <= rowLast; ++p)
        copies[size_t(p - rowFirst)].Assign(*m_rows.Get(p));
    // The owner is recorded as the block's position in the old list, which emit later uses to tell
    // where one old block ends and the next begins. The row range is clamped because a block of
    // the span may own rows outside the copied stretch.
    for (int b = blockFirst; b <= blockLast; ++b) {
        const Block *block = m_blocks.Get(b);
        if (!intact(block))
            continue;
        const int first = block->FirstPosition();
        const int last = block->LastPosition();
        if (first < 0 || last < first)
            continue;
        for (int p = std::max(first, rowFirst); p <= std::min(last, rowLast); ++p)
            copies[size_t(p - rowFirst)].OwnerBlock = b;
    }

    // Blocks inside the span let go of partners outside it; the partners wait on the pending list.
    for (int b = blockFirst; b <= blockLast; ++b) {
        Block *block = m_blocks.Get(b);
        Block *other = block->Partner;
        if (!other)
            continue;
        const int otherPosition = alive(other) ? other->Position() : -1;
        if (otherPosition >= blockFirst && otherPosition <= blockLast)
            continue;
        // Both ends are cleared, since the inner block is about to leave the list and the outer
        // one would be left pointing at it. The outer block can then be joined to the rebuilt
        // counterpart through partner or relink.
        other->Partner = nullptr;
        block->Partner = nullptr;
        if (alive(other)) {
            m_pending.push_back(other);
            m_unpartnered.insert(other);
        }
    }
    // The blocks leave the waiting lists as they leave the block list, so no rebuilt block can be
    // linked to one of them.
    for (auto &old : m_blocks.ExtractRange(blockFirst, blockLast - blockFirst + 1)) {
        Block *dead = static_cast<Block *>(old.get());
        m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), dead), m_pending.end());
        m_unpartnered.erase(dead);
        m_graveyard.push_back(std::move(old));
    }

    m_newRows.clear();
    m_newBlocks.clear();
    m_currentBlock = nullptr;
    m_currentOrigin = -2;
    const size_t n = copies.size();
    size_t i = 0;
    size_t j = 0;
    auto statusAt = [&](size_t k) { return k < n ? copies[k].Status : Status::clsUnknown; };
    // Two cursors walk the same copies: i places the source sides and j the target sides. Take two
    // moved-up target rows, one equal row and two moved-up source rows. Cursor i skips the targets
    // and emits the equal row as moved-down source; then i and j meet on the moved pair and emit
    // two equal rows; last, j emits the equal row as moved-down target and skips the rest. Five
    // rows become four. The order of the branches decides the outcome.
    while (i < n || j < n) {
        const Status d = statusAt(i);
        const Status e = statusAt(j);
        const bool dIn = i < n;
        const bool eIn = j < n;
        // Tested first, so the source side of a changed or equal row is placed before its target
        // side. The next branch waits for j < i, which shows that i has already passed and emitted
        // that row.
        if (dIn && isChangedOrEqual(d)) {
            emit(Status::clsMovedDownSource, copies[i], nullptr);
            ++i;
        } else if (eIn && isChangedOrEqual(e) && j < i) {
            emit(Status::clsMovedDownTarget, copies[j], nullptr);
            ++j;
        } else if (dIn
                   && (d == Status::clsInserted || d == Status::clsMovedUpTarget || d == Status::clsMovedDownTarget)) {
            while (i < n && copies[i].Status == d)
                ++i;
        } else if (eIn
                   && (e == Status::clsDeleted || e == Status::clsMovedUpSource
                       || e == Status::clsMovedDownSource)) {
            ++j;
        } else if (dIn && d == Status::clsDeleted) {
            // The loop takes its first row without testing the start line, so the cursor moves on
            // in each pass. It then stops ahead of the line where the next kept candidate begins.
            do {
                emit(Status::clsDeleted, copies[i], nullptr);
                ++i;
            } while (i < n && copies[i].Status == Status::clsDeleted && copies[i].SourceLine != sourceStart());
        } else if (eIn && e == Status::clsInserted) {
            while (j < n && copies[j].Status == Status::clsInserted) {
                emit(Status::clsInserted, copies[j], nullptr);
                ++j;
            }
        } else if (dIn && d == Status::clsMovedUpSource && eIn && e == Status::clsMovedUpTarget
                   && copies[j].SourceLine == copies[i].SourceLine && nextBySource < bySource.size()) {
            // A kept candidate: its two sides become one run of equal rows.
            const int size = bySource[nextBySource].TargetLast - bySource[nextBySource].TargetFirst + 1;
            // Forces a new block, so the equal run does not join whatever was emitted just before
            // it.
            m_currentBlock = nullptr;
            // The size limit ends the run with the candidate, even if further matching moved rows
            // follow directly. The other tests end it early when the two sides no longer name the
            // same source line.
            for (int k = 0; k < size && i < n && j < n && copies[i].Status == Status::clsMovedUpSource
                 && copies[j].Status == Status::clsMovedUpTarget && copies[j].SourceLine == copies[i].SourceLine;
                 ++k) {
                emit(Status::clsEqual, copies[i], &copies[j]);
                ++i;
                ++j;
            }
            // Both indexes advance together, which is right because the kept candidates rise in
            // source and target order alike: the nth by source is also the nth by target.
            ++nextBySource;
            ++nextByTarget;
        } else if (dIn && d == Status::clsMovedUpSource
                   && !(copies[i].SourceLine == sourceStart() && eIn && e == Status::clsMovedUpTarget)) {
            // Moved-up source rows outside the kept candidates stay moved, now as moved-down
            // source, and the run breaks off where a kept candidate starts.
            do {
                emit(Status::clsMovedDownSource, copies[i], nullptr);
                ++i;
            } while (i < n && copies[i].Status == Status::clsMovedUpSource && copies[i].SourceLine != sourceStart());
        } else if (eIn && e == Status::clsMovedUpTarget) {
            // Brings j past moved-up targets that do not match the row at i, up to the target
            // start of the next kept candidate, where the two cursors can meet.
            do {
                emit(Status::clsMovedDownTarget, copies[j], nullptr);
                ++j;
            } while (j < n && copies[j].Status == Status::clsMovedUpTarget && copies[j].TargetLine != targetStart());
        } else if (dIn && d == Status::clsMovedDownSource) {
            // Left by an earlier rebuild: carried over as it stands.
            emit(Status::clsMovedDownSource, copies[i], nullptr);
            ++i;
        } else if (eIn && e == Status::clsMovedDownTarget) {
            emit(Status::clsMovedDownTarget, copies[j], nullptr);
            ++j;
        } else if (dIn && d == Status::clsMovedUpSource) {
            emit(Status::clsMovedDownSource, copies[i], nullptr);
            ++i;
        } else {
            // Rows of no known status, or a target row met before its source row was placed:
            // neither cursor can go on.
            throw EQFNotImplemented(QStringLiteral("RearrangeBlocksAroundEquBlock - unimplemented condition."));
        }
    }

    // The span's old rows make way for the rebuilt ones.
    for (auto &old : m_rows.ExtractRange(rowFirst, rowLast - rowFirst + 1))
        m_graveyard.push_back(std::move(old));
    const int newRowCount = int(m_newRows.size());
    // The new stretch may be shorter or longer than the old one, so rows after it can change
    // position. Later rebuilds therefore measure their spans afresh.
    m_rows.InsertRange(rowFirst, std::move(m_newRows));
    m_newRows.clear();
    (void)newRowCount;
    m_blocks.InsertRange(blockFirst, std::move(m_newBlocks));
    m_newBlocks.clear();
    relink();
    return true;
}

} // namespace

// Leaves the rows and the make-up of the block list alone, but does set Partner links on the moved
// blocks. The returned entries point into the block list and are valid as long as those blocks
// exist.
std::vector<TQFEqualBlockInfo> AnalyseMovedBlocks(TQFLineResultList &rows, TQFBlockResultList &blocks)
{
    (void)rows;
    std::vector<Block *> moved;
    for (int p = 0; p < blocks.Count(); ++p)
        if (blocks.Get(p)->IsMoved())
            moved.push_back(blocks.Get(p));
    std::vector<TQFEqualBlockInfo> infos = analyse(blocks);
    linkPartners(moved);
    // Runs last because it compares the benefits and block spans that the sweep stored in the
    // entries.
    resolveConflicts(infos);
    return infos;
}

namespace textcompare_stages {

void OptimizeMovedBlocks(TQFLineResultList &rows, TQFBlockResultList &blocks)
{
    std::vector<TQFEqualBlockInfo> infos = AnalyseMovedBlocks(rows, blocks);
    Rearranger rearranger(rows, blocks);
    // Each rebuild shifts the rows and blocks after its span; past this much work the remaining
    // rebuilds are left out, so that a comparison with very many crossing moves stays close to
    // linear. The rows are then as the final-rows walk described them.
    const long long budget = 256LL * (rows.Count() + blocks.Count()) + 1'000'000;
    // Entries are handled in block order. The work limit is tested before each rebuild, so the
    // last one may go beyond it: 10,000 rows and 500 blocks allow 256 * 10,500 + 1,000,000 =
    // 3,688,000 units. Superseded and rejected entries are passed over.
    for (TQFEqualBlockInfo &info : infos) {
        if (info.State != TQFEqualBlockState::Rearrange)
            continue;
        if (rearranger.Work() > budget)
            break;
        // The result can be ignored, as a refused rebuild leaves its stretch described as before
        // and the next entry is checked on its own.
        rearranger.Rearrange(info);
    }
}

} // namespace textcompare_stages

} // namespace kestrum
