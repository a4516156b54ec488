#include "model/sql_text_store.h"

#include "foundation/exceptions.h"

#include <lz4.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace kestrum {

namespace {

std::atomic<quint64> g_nextSerial{1};

// The blocks a thread unpacked last: a reader that goes through the texts in script order,
// or through two scripts side by side, finds its block here.
class UnpackedBlocks
{
public:
    // The unpacked bytes of the block with that serial, or null.
    const char *Find(quint64 serial) const
    {
        for (const Entry &entry : m_entries)
            if (entry.serial == serial)
                return entry.bytes.data();
        return nullptr;
    }

    // Room for size bytes of the block with that serial, in place of the oldest entry.
    char *Take(quint64 serial, qsizetype size)
    {
        Entry &entry = m_entries[m_next];
        m_next = (m_next + 1) % kEntries;
        entry.serial = serial;
        entry.bytes.resize(size_t(size));
        return entry.bytes.data();
    }

private:
    static constexpr size_t kEntries = 4;
    struct Entry
    {
        quint64 serial = 0;
        std::vector<char> bytes;
    };
    Entry m_entries[kEntries];
    size_t m_next = 0;
};

thread_local UnpackedBlocks t_unpacked;

} // namespace

TSQLTextBlock::TSQLTextBlock(qsizetype capacity)
    : m_raw(new char[size_t(capacity)]), m_capacity(capacity), m_serial(g_nextSerial++)
{
}

TSQLTextBlock::~TSQLTextBlock() = default;

qsizetype TSQLTextBlock::Write(const char *data, qsizetype size)
{
    if (size > Free())
        throw EQFInternalError(QStringLiteral("A text block was written past its end"));
    const qsizetype at = m_used;
    std::memcpy(m_raw.get() + at, data, size_t(size));
    m_used += size;
    return at;
}

void TSQLTextBlock::Seal(bool pack)
{
    if (!m_raw)
        return;
    if (pack && m_used > 0) {
        const int bound = LZ4_compressBound(int(m_used));
        std::unique_ptr<char[]> packed(new char[size_t(bound)]);
        const int size = LZ4_compress_default(m_raw.get(), packed.get(), int(m_used), bound);
        // Bytes that do not shrink (or a packer that fails) stay as they are.
        if (size > 0 && size < m_used) {
            m_packed.reset(new char[size_t(size)]);
            std::memcpy(m_packed.get(), packed.get(), size_t(size));
            m_packedSize = size;
            m_raw.reset();
            m_capacity = 0;
            return;
        }
    }
    if (m_used < m_capacity) {
        std::unique_ptr<char[]> trimmed(new char[size_t(m_used)]);
        std::memcpy(trimmed.get(), m_raw.get(), size_t(m_used));
        m_raw = std::move(trimmed);
    }
    m_capacity = m_used;
}

const char *TSQLTextBlock::unpacked() const
{
    if (m_raw)
        return m_raw.get();
    if (const char *bytes = t_unpacked.Find(m_serial))
        return bytes;
    char *bytes = t_unpacked.Take(m_serial, m_used);
    const int size = LZ4_decompress_safe(m_packed.get(), bytes, m_packedSize, int(m_used));
    if (size != m_used)
        throw EQFInternalError(QStringLiteral("A packed text block could not be unpacked"));
    return bytes;
}

void TSQLTextBlock::Read(qsizetype offset, qsizetype size, char *out) const
{
    if (offset < 0 || size < 0 || offset + size > m_used)
        throw EQFInternalError(QStringLiteral("A text was read outside its block"));
    if (size > 0)
        std::memcpy(out, unpacked() + offset, size_t(size));
}

const TSQLTextBlockRef &TSQLTextStore::OpenBlock()
{
    if (!m_open || m_open->Free() == 0) {
        Close();
        m_open = new TSQLTextBlock(kBlockSize);
    }
    return m_open;
}

void TSQLTextStore::Close()
{
    if (m_open)
        m_open->Seal(true);
    m_open.reset();
}

} // namespace kestrum
