#include "model/shared_text.h"

namespace kestrum {

TSharedText::TSharedText(const QString &text)
{
    if (!text.isEmpty())
        m_data = new Data(text);
}

TSharedText TSharedText::Adopt(quintptr word)
{
    static_assert(alignof(Data) >= 8, "the three lowest bits of a word are the holder's");
    TSharedText text;
    text.m_data = QExplicitlySharedDataPointer<Data>(reinterpret_cast<Data *>(word), QAdoptSharedDataTag{});
    return text;
}

TSharedText TSharedText::CopyOf(quintptr word)
{
    TSharedText text;
    text.m_data = reinterpret_cast<Data *>(word);
    return text;
}

TSharedText TSharedTextPool::Share(const QString &text)
{
    if (text.isEmpty())
        return TSharedText();
    auto found = m_texts.constFind(text);
    if (found != m_texts.constEnd())
        return found.value();
    TSharedText shared(text);
    // The key is the shared copy itself, so the pool keeps no characters of its own.
    m_texts.insert(shared.Text(), shared);
    return shared;
}

} // namespace kestrum
