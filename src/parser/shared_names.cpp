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
// The slots are room that is taken whether names come or not (8 bytes each): a million at
// most, for two scripts of about a hundred megabytes.
constexpr qsizetype kMostSlots = qsizetype(1) << 20;
// Characters per block, and the most blocks: 64 MB of names.
constexpr qsizetype kBlockChars = 32768;
constexpr size_t kMostBlocks = 1024;

constexpr int kLengthBits = 16;

uint64_t packed(const char16_t *text, qsizetype size)
{
    return (uint64_t(reinterpret_cast<uintptr_t>(text)) << kLengthBits) | uint64_t(size);
}

const char16_t *packedText(uint64_t slot)
{
    return reinterpret_cast<const char16_t *>(uintptr_t(slot >> kLengthBits));
}

qsizetype packedSize(uint64_t slot)
{
    return qsizetype(slot & ((uint64_t(1) << kLengthBits) - 1));
}

QString borrowed(const char16_t *text, qsizetype size)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(text), size);
}

} // namespace

TSharedNames::TSharedNames(qsizetype expectedNames)
{
    const qsizetype wanted = std::clamp(expectedNames * 2, kFewestNames * 2, kMostSlots);
    const uint64_t slots = std::bit_ceil(uint64_t(wanted));
    m_slots = std::make_unique<std::atomic<uint64_t>[]>(slots);
    m_slotMask = slots - 1;
    // Three slots in five taken at most: a probe for a missing name then ends after a few.
    m_entryLimit = slots / 5 * 3;
}

TSharedNames::~TSharedNames() = default;

TSharedNames &TSharedNames::ForBatch(qsizetype expectedNames)
{
    // Deliberately never deleted: the names it handed out point into it until the process ends.
    static TSharedNames *const names = new TSharedNames(expectedNames);
    return *names;
}

qsizetype TSharedNames::ExpectedNames(qint64 scriptBytes)
{
    return std::max(kFewestNames, qsizetype(scriptBytes / kScriptBytesPerName));
}

char16_t *TSharedNames::room(qsizetype size, Writer &writer)
{
    const qsizetype needed = size + 1;
    if (writer.m_end - writer.m_next < needed) {
        std::lock_guard lock(m_blocksLock);
        if (m_blocks.size() >= kMostBlocks)
            return nullptr;
        m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(kBlockChars)));
        writer.m_next = m_blocks.back().get();
        writer.m_end = writer.m_next + kBlockChars;
    }
    char16_t *text = writer.m_next;
    writer.m_next += needed;
    return text;
}

QString TSharedNames::Get(QStringView text, Writer &writer)
{
    if (text.isEmpty() || text.size() > kLongestName)
        return text.toString();
    uint64_t slot = uint64_t(qHash(text, 0)) & m_slotMask;
    // The copy made for this text and not yet published: another thread may publish the same
    // text in the slot first, and then this one stays unused.
    uint64_t pending = 0;
    for (;;) {
        uint64_t kept = m_slots[slot].load(std::memory_order_acquire);
        if (kept == 0) {
            if (pending == 0) {
                if (m_entryCount.load(std::memory_order_relaxed) >= m_entryLimit)
                    return text.toString();
                char16_t *copy = room(text.size(), writer);
                // An address that does not fit the slot's 48 bits is not kept either.
                if (!copy || (reinterpret_cast<uintptr_t>(copy) >> (64 - kLengthBits)) != 0)
                    return text.toString();
                std::memcpy(copy, text.utf16(), size_t(text.size()) * sizeof(char16_t));
                copy[text.size()] = 0;
                pending = packed(copy, text.size());
            }
            if (m_slots[slot].compare_exchange_strong(kept, pending, std::memory_order_acq_rel)) {
                m_entryCount.fetch_add(1, std::memory_order_relaxed);
                return borrowed(packedText(pending), text.size());
            }
            // Taken meanwhile: kept now holds what was published there.
        }
        if (packedSize(kept) == text.size() && QStringView(packedText(kept), text.size()) == text)
            return borrowed(packedText(kept), text.size());
        slot = (slot + 1) & m_slotMask;
    }
}

} // namespace kestrum
