#include "parser/shared_names.h"

#include <QHash>
#include <algorithm>
#include <bit>
#include <cstring>

namespace kestrum {
namespace {

// Bytes of script per different name: the generated tables with their five named constraints
// and indexes hold one in about 120 bytes, and two scripts compared share most of theirs;
// scripts of procedures hold far fewer.
constexpr qint64 kScriptBytesPerName = 192;
constexpr qsizetype kFewestNames = 1024;
// The slots are room taken whether names come or not (4 bytes each): a million at most, for
// two scripts of about a hundred megabytes.
constexpr qsizetype kMostSlots = qsizetype(1) << 20;

// A slot: the text's position over all blocks above, its length below.
constexpr int kLengthBits = 7;
static_assert(TSharedNames::kLongestName < (1 << kLengthBits));
// Characters per block, and the most blocks: 64 MB of names, every position within 25 bits.
constexpr int kBlockBits = 15;
constexpr uint32_t kBlockChars = uint32_t(1) << kBlockBits;
constexpr uint32_t kMostBlocks = 1024;
static_assert(uint64_t(kMostBlocks) * kBlockChars <= (uint64_t(1) << (32 - kLengthBits)));

uint32_t packed(uint32_t position, qsizetype size)
{
    return (position << kLengthBits) | uint32_t(size);
}

uint32_t packedPosition(uint32_t slot)
{
    return slot >> kLengthBits;
}

qsizetype packedSize(uint32_t slot)
{
    return qsizetype(slot & ((uint32_t(1) << kLengthBits) - 1));
}

QString borrowed(const char16_t *text, qsizetype size)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(text), size);
}

} // namespace

void TSharedNames::Open(qsizetype expectedNames)
{
    const qsizetype wanted = std::clamp(expectedNames * 2, kFewestNames * 2, kMostSlots);
    const uint32_t slots = std::bit_ceil(uint32_t(wanted));
    m_slots = std::make_unique<std::atomic<uint32_t>[]>(slots);
    m_slotMask = slots - 1;
    // Three slots in five taken at most: a probe for a missing name then ends after a few.
    m_entryLimit = slots / 5 * 3;
    m_entryCount.store(0, std::memory_order_relaxed);
    if (!m_blocks)
        m_blocks = std::make_unique<std::atomic<char16_t *>[]>(kMostBlocks);
}

void TSharedNames::Close()
{
    m_slots.reset();
    m_slotMask = 0;
    m_entryLimit = 0;
}

TSharedNames::~TSharedNames()
{
    for (uint32_t i = 0; i < m_blockCount; ++i)
        delete[] m_blocks[i].load(std::memory_order_relaxed);
}

TSharedNames &TSharedNames::ForBatch()
{
    // Deliberately never deleted: the names it handed out point into it until the process ends.
    static TSharedNames *const names = new TSharedNames();
    return *names;
}

qsizetype TSharedNames::ExpectedNames(qint64 scriptBytes)
{
    return std::max(kFewestNames, qsizetype(scriptBytes / kScriptBytesPerName));
}

char16_t *TSharedNames::textAt(uint32_t position) const
{
    return m_blocks[position >> kBlockBits].load(std::memory_order_acquire) + (position & (kBlockChars - 1));
}

TSharedNames::Place TSharedNames::room(qsizetype size, Writer &writer)
{
    const uint32_t needed = uint32_t(size) + 1;
    if (writer.m_end - writer.m_next < needed) {
        std::lock_guard lock(m_blocksLock);
        if (m_blockCount >= kMostBlocks)
            return {};
        m_blocks[m_blockCount].store(new char16_t[kBlockChars], std::memory_order_release);
        writer.m_next = m_blockCount << kBlockBits;
        writer.m_end = writer.m_next + kBlockChars;
        ++m_blockCount;
    }
    const uint32_t position = writer.m_next;
    writer.m_next += needed;
    return {position, textAt(position)};
}

QString TSharedNames::Get(QStringView text, Writer &writer)
{
    if (text.isEmpty() || text.size() > kLongestName || !m_slots)
        return text.toString();
    uint32_t slot = uint32_t(qHash(text, 0)) & m_slotMask;
    // The copy made for this text and not yet published: another thread may publish the same
    // text in the slot first, and then this one stays unused.
    uint32_t pending = 0;
    for (;;) {
        uint32_t kept = m_slots[slot].load(std::memory_order_acquire);
        if (kept == 0) {
            if (pending == 0) {
                if (m_entryCount.load(std::memory_order_relaxed) >= m_entryLimit)
                    return text.toString();
                const Place place = room(text.size(), writer);
                if (!place.text)
                    return text.toString();
                std::memcpy(place.text, text.utf16(), size_t(text.size()) * sizeof(char16_t));
                place.text[text.size()] = 0;
                pending = packed(place.position, text.size());
            }
            if (m_slots[slot].compare_exchange_strong(kept, pending, std::memory_order_acq_rel)) {
                m_entryCount.fetch_add(1, std::memory_order_relaxed);
                return borrowed(textAt(packedPosition(pending)), text.size());
            }
            // Taken meanwhile: kept now holds what was published there.
        }
        if (packedSize(kept) == text.size()) {
            const char16_t *keptText = textAt(packedPosition(kept));
            if (QStringView(keptText, text.size()) == text)
                return borrowed(keptText, text.size());
        }
        slot = (slot + 1) & m_slotMask;
    }
}

} // namespace kestrum
