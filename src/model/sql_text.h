#pragma once

#include "model/sql_text_store.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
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
class TSQLText
{
public:
    TSQLText() = default;
    explicit TSQLText(QStringView text) { Set(text); }

    // A string made from the stored text.
    QString Get() const;
    void Set(QStringView text, TSQLTextStore *store = nullptr);
    // Appends CR LF and the text.
    void AppendLine(QStringView text, TSQLTextStore *store = nullptr);
    bool IsEmpty() const { return m_pieces.empty(); }

private:
    // A run of the text's bytes in one block.
    struct Piece
    {
        TSQLTextBlockRef Block;
        quint32 Offset = 0;
        quint32 Size = 0;
    };

    static bool fitsLatin1(QStringView text);
    QByteArray bytes() const;
    void appendBytes(const char *data, qsizetype size, TSQLTextStore *store);
    void appendText(QStringView text, TSQLTextStore *store);

    // In order; none for an empty text.
    std::vector<Piece> m_pieces;
    // The bytes are UTF-16 code units, not Latin-1 characters.
    bool m_wide = false;
};

} // namespace kestrum
