#pragma once

#include <QString>

namespace kestrum {

// The empty text that accessors return by reference for a part their object does not hold.
inline const QString &EmptyText()
{
    static const QString empty;
    return empty;
}

} // namespace kestrum
