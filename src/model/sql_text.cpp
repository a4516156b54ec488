/*
 * Keeps a text as runs of bytes in blocks and joins the runs again when it is read. Set and
 * AppendLine settle the character width first; appendText then turns characters into bytes,
 * appendBytes puts them into blocks and addPiece records the runs. The width flag lives in the
 * first piece, so it has to be set after clear and before anything is appended.
 */
#include "model/sql_text.h"

#include "model/model_text.h"

#include <algorithm>
#include <string_view>

namespace kestrum {

TSQLText::TSQLText(const TSQLText &other)
    : m_first(other.m_first),
      m_more(other.m_more ? std::make_unique<std::vector<Piece>>(*other.m_more) : nullptr)
{
}

TSQLText &TSQLText::operator=(const TSQLText &other)
{
    // The copy is finished before this text is touched, so a failed allocation leaves it as it
    // was.
    if (this != &other) {
        TSQLText copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void TSQLText::clear()
{
    m_first = Piece{};
    m_more.reset();
}

void TSQLText::addPiece(Piece piece)
{
    // A new piece arrives with its Wide bit at 0, so the text's flag is carried over; otherwise
    // UTF-16 bytes would be read back as Latin-1.
    if (!m_first.Block) {
        const bool wide = isWide();
        m_first = std::move(piece);
        setWide(wide);
        return;
    }
    if (!m_more)
        m_more = std::make_unique<std::vector<Piece>>();
    m_more->push_back(std::move(piece));
}

QByteArray TSQLText::bytes() const
{
    qsizetype total = 0;
    forEachPiece([&total](const Piece &piece) { total += piece.Size; });
    QByteArray result(total, Qt::Uninitialized);
    char *out = result.data();
    forEachPiece([&out](const Piece &piece) {
        piece.Block->Read(piece.Offset, piece.Size, out);
        out += piece.Size;
    });
    return result;
}

QString TSQLText::Get() const
{
    const QByteArray all = bytes();
    if (!isWide())
        return QString::fromLatin1(all);
    // The size is in bytes: 6 bytes make 3 characters. Runs are joined first, so a code unit split
    // between two blocks is whole again here.
    return QString(reinterpret_cast<const QChar *>(all.constData()), all.size() / qsizetype(sizeof(char16_t)));
}

void TSQLText::appendBytes(const char *data, qsizetype size, TSQLTextStore *store)
{
    // No piece is made for no bytes, which keeps IsEmpty true after setting an empty text.
    if (size == 0)
        return;
    if (!store) {
        // A block of its own, exactly as large as the bytes.
        TSQLTextBlockRef block(new TSQLTextBlock(size));
        block->Write(data, size);
        block->Seal(false);
        addPiece(Piece{.Block = block, .Offset = 0, .Size = quint32(size)});
        return;
    }
    // OpenBlock has room for at least one byte, so each pass advances. With 30 bytes free, 100
    // bytes become runs of 30 and 70.
    while (size > 0) {
        const TSQLTextBlockRef &block = store->OpenBlock();
        const qsizetype part = std::min(size, block->Free());
        const qsizetype at = block->Write(data, part);
        // Lines appended one after another to the same text stay one piece.
        Piece *last = !m_first.Block ? nullptr : m_more ? &m_more->back() : &m_first;
        // A run at offset 10 of size 5 grows if the new bytes start at 15; if another text was
        // written in between, a new piece begins.
        if (last && last->Block == block && last->Offset + last->Size == at)
            last->Size += quint32(part);
        else
            addPiece(Piece{.Block = block, .Offset = quint32(at), .Size = quint32(part)});
        data += part;
        size -= part;
    }
}

void TSQLText::appendText(QStringView text, TSQLTextStore *store)
{
    if (isWide()) {
        appendBytes(reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)), store);
        return;
    }
    // Latin-1 in slices through a small buffer: no string as long as the text is made.
    char buffer[4096];
    // 5000 characters go out as slices of 4096 and 904.
    for (qsizetype done = 0; done < text.size();) {
        const qsizetype part = std::min(text.size() - done, qsizetype(sizeof(buffer)));
        for (qsizetype i = 0; i < part; ++i)
            buffer[i] = char(text[done + i].unicode());
        appendBytes(buffer, part, store);
        done += part;
    }
}

void TSQLText::Set(QStringView text, TSQLTextStore *store)
{
    clear();
    setWide(!FitsLatin1(text));
    appendText(text, store);
}

void TSQLText::AppendLine(QStringView text, TSQLTextStore *store)
{
    // Get has to run before clear drops the pieces. The Latin-1 bytes stay in their blocks, where
    // copies of this text may still use them.
    if (!isWide() && !FitsLatin1(text)) {
        // A first wide character: the text so far is written again as UTF-16.
        const QString before = Get();
        clear();
        setWide(true);
        appendText(before, store);
    }
    appendText(u"\r\n", store);
    appendText(text, store);
}

} // namespace kestrum
