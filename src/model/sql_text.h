#pragma once

#include "model/sql_text_store.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

namespace kestrum {

// A piece of script text that grows line by line.
//
// Every statement of a script keeps its text, so the texts together are as long as the script.
// A text whose characters all fit in 8 bits (nearly every script) is kept in Latin-1, half the
// room of UTF-16; a text with any wider character is kept as UTF-16. Either way it reads back
// exactly as it was set.
//
// The bytes lie in shared blocks (see TSQLTextBlock): a parse writes the texts of its statements
// one after another into its store's blocks, which are packed when full; a text set without a
// store gets a block of its own. Copies of a text share its blocks.
//
// Nearly every text is one run of bytes in one block (only a text that crosses the end of a
// block has more), so the first run is held in the text itself and only further runs take a
// list on the heap: every operation of a script holds texts, and a list of one run each would
// cost an allocation apiece.
class TSQLText
{
public:
    TSQLText() = default;
    explicit TSQLText(QStringView text) { Set(text); }
    TSQLText(const TSQLText &other);
    TSQLText &operator=(const TSQLText &other);
    TSQLText(TSQLText &&) noexcept = default;
    TSQLText &operator=(TSQLText &&) noexcept = default;

    // A string made from the stored text.
    QString Get() const;
    void Set(QStringView text, TSQLTextStore *store = nullptr);
    // Appends CR LF and the text.
    void AppendLine(QStringView text, TSQLTextStore *store = nullptr);
    bool IsEmpty() const { return !m_first.Block; }

private:
    // A run of the text's bytes in one block.
    struct Piece
    {
        TSQLTextBlockRef Block;
        quint32 Offset : 31 = 0;
        // Set in the text's first piece alone: the bytes are UTF-16 code units, not Latin-1
        // characters. It takes a bit that offsets never need (a block holds far less than
        // 2 GB), so that a text is three words wide: every operation holds two.
        quint32 Wide : 1 = 0;
        quint32 Size = 0;
    };
    static_assert(TSQLTextStore::kBlockSize < (qsizetype(1) << 31));

    bool isWide() const { return m_first.Wide != 0; }
    void setWide(bool wide) { m_first.Wide = wide ? 1 : 0; }

    void clear();
    void addPiece(Piece piece);
    // Calls visit for every run in order.
    template <class Visit>
    void forEachPiece(Visit visit) const
    {
        if (!m_first.Block)
            return;
        visit(m_first);
        if (m_more)
            for (const Piece &piece : *m_more)
                visit(piece);
    }

    QByteArray bytes() const;
    void appendBytes(const char *data, qsizetype size, TSQLTextStore *store);
    void appendText(QStringView text, TSQLTextStore *store);

    // The first run; no block for an empty text.
    Piece m_first;
    // The runs after the first, in order; absent for a text of one run.
    std::unique_ptr<std::vector<Piece>> m_more;
};

} // namespace kestrum
