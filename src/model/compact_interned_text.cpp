#include "model/compact_interned_text.h"

#include "foundation/exceptions.h"

#include <QHash>
#include <atomic>
#include <mutex>

namespace kestrum {
namespace {

constexpr quint32 kChunkBits = 10;
constexpr quint32 kChunkSize = quint32(1) << kChunkBits;
constexpr quint32 kChunks = 4096;

// The texts by number, in chunks that never move once made: a reader finds a text without the
// lock while another thread adds texts. Never destroyed: texts in objects that outlive static
// destruction must still read.
struct Table
{
    std::mutex lock;
    QHash<QString, quint32> numbers;
    std::atomic<QString *> chunks[kChunks] = {};
    // Number 0 is the empty text.
    quint32 next = 1;
};

Table &table()
{
    static Table *instance = new Table;
    return *instance;
}

} // namespace

quint32 TCompactInternedText::intern(const QString &text)
{
    if (text.isEmpty())
        return 0;
    Table &shared = table();
    const std::lock_guard<std::mutex> guard(shared.lock);
    const auto found = shared.numbers.constFind(text);
    if (found != shared.numbers.constEnd())
        return found.value();
    if (shared.next >= kChunks * kChunkSize)
        throw EQFInternalError(
            QStringLiteral("More than %1 distinct filegroup names: \"%2\" cannot be kept").arg(kChunks * kChunkSize - 1).arg(text));
    const quint32 number = shared.next;
    std::atomic<QString *> &slot = shared.chunks[number >> kChunkBits];
    QString *chunk = slot.load(std::memory_order_relaxed);
    if (!chunk) {
        chunk = new QString[kChunkSize];
        slot.store(chunk, std::memory_order_release);
    }
    // Kept for the whole program: characters of its own, never borrowed from storage that
    // may go (a reader's shared names).
    const QString kept(text.constData(), text.size());
    chunk[number & (kChunkSize - 1)] = kept;
    shared.numbers.insert(kept, number);
    ++shared.next;
    return number;
}

const QString &TCompactInternedText::lookup(quint32 id)
{
    return table().chunks[id >> kChunkBits].load(std::memory_order_acquire)[id & (kChunkSize - 1)];
}

} // namespace kestrum
