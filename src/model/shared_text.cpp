#include "model/shared_text.h"

#include "model/shared_block_word.h"

namespace kestrum {

TSharedText::TSharedText(const QString &text)
{
    if (!text.isEmpty())
        m_data = new Data(text);
}

TSharedText TSharedText::Adopt(quintptr word)
{
    TSharedText text;
    text.m_data = AdoptedBlock<Data>(word);
    return text;
}

TSharedText TSharedText::CopyOf(quintptr word)
{
    TSharedText text;
    text.m_data = SharedBlock<Data>(word);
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
