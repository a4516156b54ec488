#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QtGlobal>
#include <memory>

namespace kestrum {

// A run of statement texts, written while open and then packed (LZ4). The texts that point
// into a block share it; it goes when the last of them does.
//
// A script's statements keep their texts, which together are as long as the script. Packed
// in blocks of many statements they take a fifth of that room or less (scripts repeat
// themselves line after line), and one statement's text is unpacked again in microseconds
// when it is read.
//
// A block is written by one thread only, and only while it is open; a sealed block is never
// changed again, so any thread may read it.
class TSQLTextBlock : public QSharedData
{
public:
    explicit TSQLTextBlock(qsizetype capacity);
    ~TSQLTextBlock();
    TSQLTextBlock(const TSQLTextBlock &) = delete;
    TSQLTextBlock &operator=(const TSQLTextBlock &) = delete;

    qsizetype Used() const { return m_used; }
    // The room left for writing; none once sealed.
    qsizetype Free() const { return m_raw ? m_capacity - m_used : 0; }
    // Appends size bytes (at most Free()) and returns where they start.
    qsizetype Write(const char *data, qsizetype size);
    // Ends writing. With pack the bytes are kept packed when that saves room; without it they
    // stay as they are, trimmed to what was written.
    void Seal(bool pack);
    // Copies size bytes from offset to out.
    void Read(qsizetype offset, qsizetype size, char *out) const;

private:
    const char *unpacked() const;

    // The bytes as written; null when packed.
    std::unique_ptr<char[]> m_raw;
    qsizetype m_capacity = 0;
    qsizetype m_used = 0;
    std::unique_ptr<char[]> m_packed;
    int m_packedSize = 0;
    // Tells a block apart from a later one at the same address in the readers' caches.
    quint64 m_serial = 0;
};

using TSQLTextBlockRef = QExplicitlySharedDataPointer<TSQLTextBlock>;

// Where a parse writes the texts of its statements: the block being filled. A full block is
// sealed and packed, and so is the last one when the store goes. Used by one thread at a time.
class TSQLTextStore
{
public:
    // The bytes a block holds before it is packed.
    static constexpr qsizetype kBlockSize = 64 * 1024;

    TSQLTextStore() = default;
    ~TSQLTextStore() { Close(); }
    TSQLTextStore(const TSQLTextStore &) = delete;
    TSQLTextStore &operator=(const TSQLTextStore &) = delete;

    // The block to write to, with room for at least one byte.
    const TSQLTextBlockRef &OpenBlock();
    // Seals and packs the block being filled, if any.
    void Close();

private:
    TSQLTextBlockRef m_open;
};

} // namespace kestrum
