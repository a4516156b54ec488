#pragma once

#include "model/model_text.h"

#include <QLatin1StringView>
#include <QStringView>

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

} // namespace kestrum
