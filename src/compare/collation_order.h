#pragma once

#include <QString>
#include <vector>

namespace kestrum {

class TKeyTexts;

// The order in which texts sort in the locale order of sorted string lists (US English,
// case ignored): the indexes of texts, texts that compare equal kept in their original order.
// Works from collation keys computed once per text, so sorting thousands of names does not
// run the collator for every comparison.
std::vector<int> CollationOrder(const std::vector<QString> &texts);
std::vector<int> CollationOrderOfKeys(const TKeyTexts &texts);

} // namespace kestrum
