#pragma once

#include "foundation/empty_text.h"

#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QSharedData>
#include <QString>

namespace kestrum {

// A text that many objects of a script may hold alike, such as the condition of a check that
// every table repeats. One pointer wide; the texts a TSharedTextPool hands out are one copy
// for all holders. The text is never changed in place: setting another text makes another copy.
class TSharedText
{
public:
    TSharedText() = default;
    explicit TSharedText(const QString &text);

    const QString &Text() const { return m_data ? m_data->Text : EmptyText(); }
    bool IsEmpty() const { return !m_data; }

    friend bool operator==(const TSharedText &a, const TSharedText &b)
    {
        return a.m_data == b.m_data || a.Text() == b.Text();
    }

    // The text as one word, for a holder that keeps it beside other things behind one tagged
    // pointer: the address of the shared copy, whose three lowest bits are always zero, or 0 for
    // the empty text. Release hands this holder's reference over to the word and leaves it empty;
    // Adopt takes the word's reference back; CopyOf makes another holder of the word's text and
    // leaves the word its reference.
    quintptr Release() { return reinterpret_cast<quintptr>(m_data.take()); }
    static TSharedText Adopt(quintptr word);
    static TSharedText CopyOf(quintptr word);
    // The text of a word that keeps its reference.
    static const QString &TextOf(quintptr word)
    {
        return word ? reinterpret_cast<const Data *>(word)->Text : EmptyText();
    }

private:
    struct Data : QSharedData
    {
        explicit Data(const QString &text) : Text(text) {}
        QString Text;
    };
    // Null for an empty text.
    QExplicitlySharedDataPointer<Data> m_data;
};

// Hands out one shared copy of each distinct text, for the time of one reading: the texts it
// gave out live on with their holders.
class TSharedTextPool
{
public:
    TSharedText Share(const QString &text);

private:
    QHash<QString, TSharedText> m_texts;
};

} // namespace kestrum
