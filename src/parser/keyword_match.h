#pragma once

#include "model/model_text.h"

#include <QLatin1StringView>
#include <QStringView>
#include <cstddef>

namespace kestrum {

// The token is the keyword, case ignored. Every reader asks this of nearly every token, so it
// settles the usual cases (another length, plain ASCII) without the general comparison.
inline bool IsKeyword(QStringView token, QStringView keyword)
{
    return SameText(token, keyword);
}

inline bool IsKeyword(QStringView token, QLatin1StringView keyword)
{
    return SameText(token, keyword);
}

// A keyword written as a literal (u"GO"): its length is known when compiling, where a view
// made from the literal would look for its end at every call.
template <size_t N>
inline bool IsKeyword(QStringView token, const char16_t (&keyword)[N])
{
    return SameText(token, QStringView(keyword, qsizetype(N - 1)));
}

// The token is exactly the one character c. Comparing views calls into the library whenever
// the lengths agree, as they do for every one-character token; the readers' hot loops test
// for brackets, commas and parentheses this way instead.
inline bool IsChar(QStringView token, char16_t c)
{
    return token.size() == 1 && token.front() == c;
}

} // namespace kestrum
