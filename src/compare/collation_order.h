#pragma once

#include <QString>
#include <vector>

namespace kestrum {

class TKeyTexts;

// The order in which texts sort in the locale order of sorted string lists (US English,
// case ignored): the indexes of texts, texts that compare equal kept in their original order.
// Texts of ASCII alone are compared as they stand, the collator asked only where the plain
// answer might not be its answer; other texts are sorted a run at a time by collation keys
// computed once per text. Either way, sorting thousands of names does not run the collator
// for every comparison.
std::vector<int> CollationOrder(const std::vector<QString> &texts);
std::vector<int> CollationOrderOfKeys(const TKeyTexts &texts);

} // namespace kestrum
