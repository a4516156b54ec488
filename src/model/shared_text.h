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
