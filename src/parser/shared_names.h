#pragma once

#include <QString>
#include <QStringView>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace kestrum {

// The names that several readers working at the same time hand out, each text kept once, for
// the rest of the process.
//
// Two scripts compared with each other name nearly the same tables, constraints and indexes;
// read on two threads, each would otherwise keep its own copy of every name. A reader asks
// here for the names its own cache does not hold: lookups take no lock, and a new name is
// published with one compare-and-swap.
//
// The strings handed out do not own their characters (they point into the set's blocks and
// carry no reference count): copying one costs nothing, and two threads using the same name do
// not contend for it. So the set's blocks are never freed. It is made for a batch run, which
// compares once and ends; a window that compares again and again keeps its names to itself.
//
// The set is open while scripts are read: its slots find the names kept. Closed, it frees the
// slots and hands out strings of their own; the names it handed out stay as they are. The room
// is fixed when the set opens: once three slots in five are taken, or the blocks hold their
// most, further names are strings of their own and not kept. Sharing then stops growing; the
// names are as right as ever.
class TSharedNames
{
public:
    // Where one reader writes the texts of the names it adds: a block of its own at a time, so
    // that readers do not contend for room.
    class Writer
    {
    public:
        Writer() = default;
        Writer(const Writer &) = delete;
        Writer &operator=(const Writer &) = delete;

    private:
        friend class TSharedNames;
        uint32_t m_next = 0;
        uint32_t m_end = 0;
    };

    // Closed.
    TSharedNames() = default;
    // Open, with room for about expectedNames different names.
    explicit TSharedNames(qsizetype expectedNames) { Open(expectedNames); }
    // Every string the set handed out must be gone by then.
    ~TSharedNames();
    TSharedNames(const TSharedNames &) = delete;
    TSharedNames &operator=(const TSharedNames &) = delete;

    // The set of the process's batch comparisons, closed until a comparison opens it. Never
    // freed.
    static TSharedNames &ForBatch();

    // Opens the set for a new read, with empty slots and room for about expectedNames names;
    // Close frees the slots. Neither while a reader uses the set.
    void Open(qsizetype expectedNames);
    void Close();

    // A string equal to text: the one kept for it when there is one, else a new one that is
    // kept from now on where there is room (its characters written through writer). Safe to
    // call from several threads at once, each with a writer of its own.
    QString Get(QStringView text, Writer &writer);

    // About how many different names scripts of this many bytes hold.
    static qsizetype ExpectedNames(qint64 scriptBytes);
    // The longest name kept; longer ones are handed out as strings of their own. SQL Server
    // names are at most 128 characters.
    static constexpr qsizetype kLongestName = 127;

private:
    // Where a kept text starts: its block and the place in it, or none when the blocks hold
    // their most.
    struct Place
    {
        uint32_t position = 0;
        char16_t *text = nullptr;
    };
    Place room(qsizetype size, Writer &writer);
    // Where the text at position lies: kept texts are only read, the room a writer took is written.
    char16_t *textAt(uint32_t position) const;

    // Open addressing by hash. A slot holds where a kept text starts (its position over all
    // blocks) and its length, or 0 while empty.
    std::unique_ptr<std::atomic<uint32_t>[]> m_slots; // none while closed
    uint32_t m_slotMask = 0;
    uint32_t m_entryLimit = 0;
    std::atomic<uint32_t> m_entryCount{0};

    // Blocks are published before any slot that points into them; a block never moves.
    std::mutex m_blocksLock;
    uint32_t m_blockCount = 0;
    std::unique_ptr<std::atomic<char16_t *>[]> m_blocks;
};

} // namespace kestrum
