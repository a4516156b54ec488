// Final rows and blocks: the anchored rows are walked in source order; the lines between
// anchors are placed as comparison sets (similar lines paired as changed), and runs whose
// target lines were already placed become moved text.
#include "line_similarity.h"
#include "text_compare.h"

#include <climits>
#include <list>
#include <map>

namespace kestrum {

namespace {

using Row = TQFCompareLineResult;
using Block = TQFCompareResultBlock;
using Status = TQFCompareLineStatus;
using RowPtr = std::unique_ptr<Row>;

// A pair needs a similarity strictly above 0.5, so exactly 0.5 does not pair. matchType is written
// only when the answer is true. Type 2 means the similarity was exactly 1.0, which LineSimilarity
// can also return for texts that differ, so it does not by itself prove equality.
bool linesPair(const QString &sourceText, const QString &targetText, std::uint8_t &matchType)
{
    const double similarity = LineSimilarity(sourceText, targetText);
    if (similarity <= 0.5)
        return false;
    matchType = similarity == 1.0 ? 2 : 1;
    return true;
}

} // namespace

// Pairs lines of the set greedily in one forward pass and, if that pass gets stuck, in a second
// pass from the ends. Lines must come in with a negative PartnerIndex, and those that find no
// partner keep it. Pairs never cross: both indexes only rise from pair to pair, which emitSet
// relies on. An empty side leaves everything unpaired.
void PairComparisonSet(TQFComparisonSet &set)
{
    const int sourceCount = int(set.Source.size());
    const int targetCount = int(set.Target.size());
    if (sourceCount == 0 || targetCount == 0)
        return;
    // Both sides are written together, so each line knows its partner's index in the set and its
    // line number in the text.
    auto pair = [&](int i, int j, std::uint8_t matchType) {
        TQFComparisonSetLine &s = set.Source[size_t(i)];
        TQFComparisonSetLine &t = set.Target[size_t(j)];
        s.PartnerIndex = j;
        s.PartnerLine = t.LineNumber;
        s.MatchType = matchType;
        t.PartnerIndex = i;
        t.PartnerLine = s.LineNumber;
        t.MatchType = matchType;
    };

    // Forward: a dissimilar pair first tries the next two source lines against the same target
    // line, then the next two target lines against the same source line.
    enum class Search { Idle, Source, Target };
    Search state = Search::Idle;
    int i = 0;
    int j = 0;
    int countdown = 0;
    int savedI = 0;
    int savedJ = 0;
    bool failed = false;
    // For example, if source 0 is unlike target 0 but source 1 pairs with it, source 0 stays
    // unpaired and the pass goes on with source 1 and target 0 as partners, then source 2 against
    // target 1.
    for (;;) {
        std::uint8_t matchType = 0;
        if (linesPair(set.Source[size_t(i)].Text, set.Target[size_t(j)].Text, matchType)) {
            pair(i, j, matchType);
            ++i;
            ++j;
            state = Search::Idle;
            // One side is used up without a failure, so the rest of the other side stays unpaired
            // and the backward pass is not run.
            if (i >= sourceCount || j >= targetCount)
                break;
            continue;
        }
        // The search remembers where the source stood, because the target search that may follow
        // has to start again from that line.
        if (state == Search::Idle) {
            state = Search::Source;
            countdown = 3;
            savedI = i;
        }
        // The countdown is read before it drops, so a start of 3 covers the failed first pair and
        // the two source lines after it. When had is 1, this search is spent.
        const int had = countdown--;
        if (had == 1) {
            if (state == Search::Source) {
                i = savedI;
                state = Search::Target;
                countdown = 2;
                savedJ = j;
            } else {
                j = savedJ;
                failed = true;
                break;
            }
        }
        if (state == Search::Source) {
            if (++i >= sourceCount) {
                i = savedI;
                state = Search::Target;
                countdown = 2;
                savedJ = j;
            }
        } else if (++j >= targetCount) {
            j = savedJ;
            failed = true;
            break;
        }
    }
    if (!failed)
        return;
    // Backward from the ends while the lines pair.
    for (i = sourceCount - 1, j = targetCount - 1; i >= 0 && j >= 0; --i, --j) {
        // Stopping at the first line that already has a partner keeps the backward pairs behind
        // all the forward ones, so the order of pairs holds.
        if (set.Source[size_t(i)].PartnerIndex >= 0 || set.Target[size_t(j)].PartnerIndex >= 0)
            break;
        std::uint8_t matchType = 0;
        if (!linesPair(set.Source[size_t(i)].Text, set.Target[size_t(j)].Text, matchType))
            break;
        pair(i, j, matchType);
    }
}

namespace textcompare_stages {

namespace {

// The walk over the anchored rows. Rows are only ever appended to the output (the rows
// before the walk's position are final), and blocks live in a linked list while the walk
// cuts inserted blocks around moved text; both keep the walk linear in the number of rows.
class FinalRowsBuilder
{
public:
    // Line numbers count from the start of the whole text, while source and target hold only the
    // lines from leadingCount on. The line vectors and the row list are held by reference and must
    // outlive the builder; the anchored rows are taken over.
    FinalRowsBuilder(const TQFWorkingLines &source, const TQFWorkingLines &target, std::vector<RowPtr> input,
                     TQFLineResultList &rows, int leadingCount)
        : m_source(source), m_target(target), m_input(std::move(input)), m_rows(rows), m_leading(leadingCount)
    {
    }

    void Run(TQFBlockResultList &blocks);

private:
    using BlockIt = std::list<std::unique_ptr<Block>>::iterator;

    // Returns nullptr once the input is used up, which is what ends the loops in Run and equalRun.
    Row *current() const { return m_next < m_input.size() ? m_input[m_next].get() : nullptr; }
    // Hands the row's ownership to the output list and returns the bare pointer, which blocks
    // keep. The input slot is empty afterwards, so a row must not be read through m_input once
    // taken. Needs a current row.
    Row *takeCurrent()
    {
        Row *row = m_input[m_next].get();
        m_rows.Add(std::move(m_input[m_next]));
        ++m_next;
        return row;
    }
    // Holds only for lines from m_leading on; a smaller number would index outside the vector.
    // Lines before that must therefore arrive as anchored rows, which carry their own text.
    const QString &sourceText(int line) const { return m_source[size_t(line - m_leading)].Text; }
    const QString &targetText(int line) const { return m_target[size_t(line - m_leading)].Text; }

    // A negative line number means the row has no such side, and its text stays empty.
    Row *appendRow(Status status, int sourceLine, int targetLine)
    {
        auto row = std::make_unique<Row>();
        row->Status = status;
        row->SourceLine = sourceLine;
        row->TargetLine = targetLine;
        if (sourceLine >= 0)
            row->SourceText = sourceText(sourceLine);
        if (targetLine >= 0)
            row->TargetText = targetText(targetLine);
        Row *raw = row.get();
        m_rows.Add(std::move(row));
        return raw;
    }

    BlockIt appendBlock(std::unique_ptr<Block> block);
    void indexTarget(BlockIt it);
    void unindexTarget(Block *block);
    Block *findTargetBlock(int targetLine) const;

    void equalRun();
    void insertSkippedTarget(int upTo);
    void movedRun();
    void placeGap(int sourceEnd, int targetEnd);
    void emitSet();

    const TQFWorkingLines &m_source;
    const TQFWorkingLines &m_target;
    std::vector<RowPtr> m_input;
    // Index of the first anchored row not yet moved to the output.
    size_t m_next = 0;
    TQFLineResultList &m_rows;
    int m_leading;
    // The first source line and, below, the first target line not placed yet. Run chooses its case
    // by comparing the current anchor with these two.
    int m_nextSource = 0;
    int m_nextTarget = 0;
    // Its target line caps how far a moved run may reach; nullptr until the first equal run, which
    // means no cap.
    Row *m_firstRowOfLastEqualRun = nullptr;
    std::list<std::unique_ptr<Block>> m_blocks;
    // The blocks that placed target lines, by their first target line, with their place in
    // m_blocks: finding the block that holds a target line costs a lookup, not a scan.
    std::map<int, BlockIt> m_byTarget;
    TQFComparisonSet m_set;
};

// The returned iterator stays valid while other blocks are inserted around it, as std::list
// guarantees, and m_byTarget depends on that.
FinalRowsBuilder::BlockIt FinalRowsBuilder::appendBlock(std::unique_ptr<Block> block)
{
    m_blocks.push_back(std::move(block));
    return std::prev(m_blocks.end());
}

// Blocks without target lines are skipped, since findTargetBlock could never return them.
void FinalRowsBuilder::indexTarget(BlockIt it)
{
    if ((*it)->HasTarget())
        m_byTarget[(*it)->TargetFirst] = it;
}

// The entry is erased only if it still belongs to this block, so another block stored under the
// same first line is kept.
void FinalRowsBuilder::unindexTarget(Block *block)
{
    auto found = m_byTarget.find(block->TargetFirst);
    if (found != m_byTarget.end() && found->second->get() == block)
        m_byTarget.erase(found);
}

Block *FinalRowsBuilder::findTargetBlock(int targetLine) const
{
    auto it = m_byTarget.upper_bound(targetLine);
    if (it == m_byTarget.begin())
        return nullptr;
    --it;
    Block *block = it->second->get();
    return targetLine <= block->TargetLast ? block : nullptr;
}

// Needs a current row that sits exactly at the next source and target lines. It takes rows while
// both line numbers rise by one, so a jump on either side ends the block and leaves that row to
// Run.
void FinalRowsBuilder::equalRun()
{
    auto block = std::make_unique<Block>();
    block->BlockType = Status::clsEqual;
    Row *first = takeCurrent();
    Row *last = first;
    while (Row *next = current()) {
        if (next->SourceLine != last->SourceLine + 1 || next->TargetLine != last->TargetLine + 1)
            break;
        last = takeCurrent();
    }
    block->SourceFirst = first->SourceLine;
    block->SourceLast = last->SourceLine;
    block->TargetFirst = first->TargetLine;
    block->TargetLast = last->TargetLine;
    block->FirstSourceRow = block->FirstTargetRow = first;
    block->LastSourceRow = block->LastTargetRow = last;
    m_nextSource = last->SourceLine + 1;
    m_nextTarget = last->TargetLine + 1;
    m_firstRowOfLastEqualRun = first;
    indexTarget(appendBlock(std::move(block)));
}

void FinalRowsBuilder::insertSkippedTarget(int upTo)
{
    auto block = std::make_unique<Block>();
    block->BlockType = Status::clsInserted;
    block->TargetFirst = m_nextTarget;
    block->TargetLast = upTo - 1;
    for (; m_nextTarget < upTo; ++m_nextTarget) {
        Row *row = appendRow(Status::clsInserted, -1, m_nextTarget);
        if (!block->FirstTargetRow)
            block->FirstTargetRow = row;
        block->LastTargetRow = row;
    }
    indexTarget(appendBlock(std::move(block)));
}

// Handles an anchor whose source line is due but whose target line was already passed. If those
// target lines were shown as inserted, they and the run become the two ends of a move; otherwise
// the source lines are shown as deleted.
void FinalRowsBuilder::movedRun()
{
    // The run: rows that follow each other on both sides, none beyond the target line where the
    // last equal run began.
    const int limit = m_firstRowOfLastEqualRun ? m_firstRowOfLastEqualRun->TargetLine : INT_MAX;
    size_t runLength = 1;
    while (m_next + runLength < m_input.size()) {
        const Row *previous = m_input[m_next + runLength - 1].get();
        const Row *next = m_input[m_next + runLength].get();
        if (next->SourceLine != previous->SourceLine + 1 || next->TargetLine != previous->TargetLine + 1
            || next->TargetLine > limit)
            break;
        ++runLength;
    }
    Row *runFirst = m_input[m_next].get();
    Row *runLast = m_input[m_next + runLength - 1].get();

    Block *targetBlock = findTargetBlock(runFirst->TargetLine);
    if (targetBlock && targetBlock->BlockType == Status::clsInserted) {
        auto run = std::make_unique<Block>();
        run->BlockType = Status::clsMovedUpSource;
        run->SourceFirst = runFirst->SourceLine;
        run->SourceLast = runLast->SourceLine;
        run->TargetFirst = runFirst->TargetLine;
        run->TargetLast = runLast->TargetLine;
        run->FirstSourceRow = run->FirstTargetRow = runFirst;
        run->LastSourceRow = run->LastTargetRow = runLast;
        Block *runBlock = run.get();
        // This block is left out of m_byTarget although it has target lines, because they are
        // shown by the other block and lookups must keep finding that one.
        appendBlock(std::move(run));

        // The inserted rows of a block follow each other, one target line each.
        const int skipped = runFirst->TargetLine - targetBlock->TargetFirst;
        const int blockSize = targetBlock->TargetSize();
        int matched = 0;
        // Matching stops at the end of the run or of the inserted block, whichever comes first.
        // Run rows past the block stay in the input for a later turn of Run.
        while (size_t(matched) < runLength && skipped + matched < blockSize) {
            Row *runRow = m_input[m_next + size_t(matched)].get();
            Row *inserted = targetBlock->TargetRow(skipped + matched);
            if (inserted->TargetLine != runRow->TargetLine)
                break;
            runRow->Status = Status::clsMovedUpSource;
            // Only the text goes; the row keeps its target line number, and the inserted row
            // receives the source line number, so each row still points to its counterpart.
            runRow->TargetText.clear();
            inserted->Status = Status::clsMovedUpTarget;
            inserted->SourceLine = runRow->SourceLine;
            ++matched;
        }
        if (matched > 0) {
            for (int k = 0; k < matched; ++k)
                takeCurrent();
            // m_nextTarget stays as it is, because these target lines were counted when they were
            // inserted.
            m_nextSource += matched;

            // Cut the inserted block around the matched rows; the middle becomes the moved
            // target side, partnered with the run.
            auto where = m_byTarget.find(targetBlock->TargetFirst)->second;
            unindexTarget(targetBlock);
            if (skipped > 0) {
                std::unique_ptr<Block> front = targetBlock->CutFront(skipped);
                indexTarget(m_blocks.insert(where, std::move(front)));
            }
            if (skipped + matched < blockSize) {
                std::unique_ptr<Block> back = targetBlock->CutBack(blockSize - skipped - matched);
                // The front goes before the remaining middle and the back after it, so the pieces
                // stay in target order in the block list.
                indexTarget(m_blocks.insert(std::next(where), std::move(back)));
            }
            indexTarget(where);
            targetBlock->BlockType = Status::clsMovedUpTarget;
            targetBlock->SourceFirst = runBlock->SourceFirst;
            targetBlock->SourceLast = runBlock->SourceLast;
            targetBlock->FirstSourceRow = runBlock->FirstSourceRow;
            targetBlock->LastSourceRow = runBlock->LastSourceRow;
            targetBlock->Partner = runBlock;
            runBlock->Partner = targetBlock;
            return;
        }
        // Nothing lined up (a block that no longer matches): the rows are shown as deleted.
        m_blocks.pop_back();
    }
    // The target lines were shown as equal, changed or moved already: the run's rows become
    // deleted lines.
    const int count = int(std::min<size_t>(runLength, size_t(targetBlock ? targetBlock->TargetSize() : INT_MAX)));
    // Each turn takes one row, so current() moves along with k.
    for (int k = 0; k < count; ++k) {
        Row *row = current();
        if (!row || row->Status != Status::clsEqual || (k > 0 && row->SourceLine != m_nextSource))
            break;
        row->Status = Status::clsDeleted;
        // The target line already has a row elsewhere, so this row gives it up and keeps only its
        // source side.
        row->TargetLine = -1;
        row->TargetText.clear();
        takeCurrent();
        ++m_nextSource;
    }
}

// Places the lines up to, but not including, the two ends. A targetEnd behind m_nextTarget, as
// before a moved anchor, gives an empty target side, so the source lines all come out as deleted.
void FinalRowsBuilder::placeGap(int sourceEnd, int targetEnd)
{
    m_set.Clear();
    for (int line = m_nextSource; line < sourceEnd; ++line) {
        TQFComparisonSetLine setLine;
        setLine.SetIndex = int(m_set.Source.size());
        setLine.LineNumber = line;
        setLine.Text = sourceText(line);
        m_set.Source.push_back(std::move(setLine));
    }
    for (int line = m_nextTarget; line < targetEnd; ++line) {
        TQFComparisonSetLine setLine;
        setLine.SetIndex = int(m_set.Target.size());
        setLine.LineNumber = line;
        setLine.Text = targetText(line);
        m_set.Target.push_back(std::move(setLine));
    }
    m_nextSource = std::max(m_nextSource, sourceEnd);
    m_nextTarget = std::max(m_nextTarget, targetEnd);
    PairComparisonSet(m_set);
    emitSet();
}

// Turns the paired set into rows and blocks by walking both sides together: unpaired source lines
// become deleted, target lines before the next partner inserted, and neighbouring pairs share one
// changed block. Both m_set sides must be filled and paired first.
void FinalRowsBuilder::emitSet()
{
    const int sourceCount = int(m_set.Source.size());
    const int targetCount = int(m_set.Target.size());
    int i = 0;
    int j = 0;
    auto startBlock = [](Status type) {
        auto block = std::make_unique<Block>();
        block->BlockType = type;
        return block;
    };
    // The first row fixes where the block starts, and each further one moves its end, so rows must
    // be added in ascending line order.
    auto addSource = [](Block &block, Row *row) {
        if (!block.FirstSourceRow) {
            block.FirstSourceRow = row;
            block.SourceFirst = row->SourceLine;
        }
        block.LastSourceRow = row;
        block.SourceLast = row->SourceLine;
    };
    auto addTarget = [](Block &block, Row *row) {
        if (!block.FirstTargetRow) {
            block.FirstTargetRow = row;
            block.TargetFirst = row->TargetLine;
        }
        block.LastTargetRow = row;
        block.TargetLast = row->TargetLine;
    };
    // With whileUnpaired set, the run stops at the next source line that has a partner. The tail
    // call passes false and takes all that is left.
    auto deletedRun = [&](bool whileUnpaired) {
        auto block = startBlock(Status::clsDeleted);
        while (i < sourceCount && (!whileUnpaired || m_set.Source[size_t(i)].PartnerIndex < 0)) {
            addSource(*block, appendRow(Status::clsDeleted, m_set.Source[size_t(i)].LineNumber, -1));
            ++i;
        }
        appendBlock(std::move(block));
    };
    auto insertedRun = [&](int end) {
        auto block = startBlock(Status::clsInserted);
        while (j < end) {
            addTarget(*block, appendRow(Status::clsInserted, -1, m_set.Target[size_t(j)].LineNumber));
            ++j;
        }
        indexTarget(appendBlock(std::move(block)));
    };
    while (i < sourceCount && j < targetCount) {
        const TQFComparisonSetLine &s = m_set.Source[size_t(i)];
        if (s.PartnerIndex < 0) {
            deletedRun(true);
        } else if (s.PartnerIndex == j) {
            // A block of type clsChanged can also hold rows marked equal; the status is decided
            // per row.
            auto block = startBlock(Status::clsChanged);
            while (i < sourceCount && j < targetCount && m_set.Source[size_t(i)].PartnerIndex == j) {
                const TQFComparisonSetLine &pairedSource = m_set.Source[size_t(i)];
                const TQFComparisonSetLine &pairedTarget = m_set.Target[size_t(j)];
                // Shown equal only when the texts are the same, code unit for code unit.
                const Status status = pairedSource.MatchType == 2 && pairedSource.Text == pairedTarget.Text
                    ? Status::clsEqual
                    : Status::clsChanged;
                // The text check behind this status matters: "abcd" against "ab" scores 2.0 * 2 /
                // 4 = 1.0 and gets match type 2, yet has to be shown as changed.
                Row *row = appendRow(status, pairedSource.LineNumber, pairedTarget.LineNumber);
                addSource(*block, row);
                addTarget(*block, row);
                ++i;
                ++j;
            }
            indexTarget(appendBlock(std::move(block)));
        } else if (j < s.PartnerIndex) {
            insertedRun(std::min(s.PartnerIndex, targetCount));
        } else {
            // Reached only if a partner lies before j, which would mean crossing pairs.
            throw EQFInternalError(QStringLiteral("EmitComparisonSet: pairs out of order"));
        }
    }
    if (i < sourceCount)
        deletedRun(false);
    if (j < targetCount)
        insertedRun(targetCount);
}

// Each turn compares the current anchor with the next unplaced lines. An anchor in step on both
// sides starts an equal run; a target further ahead first gets inserted rows; a target already
// passed is a move; a source further ahead first has its gap filled. The gap and insert cases do
// not take the anchor, so it is looked at again on the next turn.
void FinalRowsBuilder::Run(TQFBlockResultList &blocks)
{
    while (Row *row = current()) {
        if (row->SourceLine == m_nextSource && row->TargetLine == m_nextTarget) {
            equalRun();
        } else if (row->SourceLine == m_nextSource) {
            if (row->TargetLine > m_nextTarget)
                insertSkippedTarget(row->TargetLine);
            else
                movedRun();
        } else if (row->SourceLine > m_nextSource) {
            placeGap(row->SourceLine, row->TargetLine);
        } else {
            // Anchors must come in ascending source order without repeats; anything else ends
            // here.
            throw EQFInternalError(QStringLiteral("BuildFinalLineResults: source line %1 already placed")
                                       .arg(row->SourceLine + 1));
        }
    }
    // Places whatever follows the last anchor. With no anchors at all this one gap covers both
    // texts.
    placeGap(m_leading + int(m_source.size()), m_leading + int(m_target.size()));
    // Only ownership moves, not the blocks themselves, so Partner pointers between them stay
    // valid. The index is of no use after this, which makes Run a one-time call.
    for (auto &block : m_blocks)
        blocks.Add(std::move(block));
    m_blocks.clear();
}

} // namespace

// Rows and blocks are added behind whatever the two lists already hold, as neither is cleared
// here. The anchored rows are used up: they are moved into rows, some with a changed status.
void BuildFinalLineResults(const TQFWorkingLines &source, const TQFWorkingLines &target,
                           std::vector<std::unique_ptr<TQFCompareLineResult>> anchoredRows, TQFLineResultList &rows,
                           int leadingCount, TQFBlockResultList &blocks)
{
    FinalRowsBuilder builder(source, target, std::move(anchoredRows), rows, leadingCount);
    builder.Run(blocks);
}

} // namespace textcompare_stages

} // namespace kestrum
