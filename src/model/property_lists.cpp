#include "model/property_lists.h"

#include "model/base_objects.h"

#include <QStringList>
#include <algorithm>

namespace kestrum {

namespace {

QStringList sortedKeyTexts(const TQFSQLObjectWithProperties &object)
{
    QStringList keys;
    keys.reserve(object.Properties.Count());
    for (const auto &property : object.Properties)
        keys << property->KeyText();
    // Any total order serves, as long as equal texts sort together; the exact code-unit order
    // keeps texts apart that a locale comparison would call equal.
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

bool SamePropertyLists(const TQFSQLObjectWithProperties *a, const TQFSQLObjectWithProperties *b)
{
    if (!a || !b)
        return false;
    if (a->Properties.Count() != b->Properties.Count())
        return false;
    return sortedKeyTexts(*a) == sortedKeyTexts(*b);
}

} // namespace kestrum
