/*
 * Keeps a quote run ready for the current embedded level and substitutes it for each quote in
 * appended text, so the level must be set before text of that level is appended.
 */
#include "token_text_builder.h"

#include <algorithm>

namespace kestrum {

TQFTokenTextStringBuilder::TQFTokenTextStringBuilder()
{
    SetEmbeddedLevel(0);
}

void TQFTokenTextStringBuilder::SetEmbeddedLevel(int level)
{
    m_level = level;
    m_quoteCount = 1 << std::clamp(level, 0, kMaxQuoteLevel);
    m_quoteRun = QString(m_quoteCount, QLatin1Char('\''));
}

void TQFTokenTextStringBuilder::AppendChars(QStringView text)
{
    if (m_level <= 0 || !text.contains(QLatin1Char('\''))) {
        AppendUnchanged(text);
        return;
    }
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\''))
            continue;
        AppendUnchanged(text.sliced(from, i - from));
        // At level 2 the run is four quotes, so a'b becomes a''''b.
        AppendUnchanged(m_quoteRun);
        from = i + 1;
    }
    AppendUnchanged(text.sliced(from));
}

} // namespace kestrum
