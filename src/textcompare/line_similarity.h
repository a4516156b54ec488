#pragma once

#include <QStringView>

namespace kestrum {

// How two lines differ: one has an extra middle part, both have a differing middle part, or
// they are identical.
enum class TQFSimilarityKind { ExtraMiddle = 1, DifferentMiddle = 2, Identical = 3 };

// The length of the longest common prefix, and of the longest common suffix of what remains
// after the prefix (the suffix never reaches into the prefix). UTF-16 code units.
void CommonAffixes(QStringView text1, QStringView text2, int &prefixLength, int &suffixLength);

// Similarity of two lines: 1.0 for identical lines, around 1 or above when one line only adds a
// middle part, and for two differing middle parts a value between the share of the common
// ends and the length ratio, by how many characters of the middle parts match around
// characters unique to both.
double LineSimilarity(QStringView text1, QStringView text2, TQFSimilarityKind &kind);
double LineSimilarity(QStringView text1, QStringView text2);

// The share of the characters of middle1 matched in middle2 around characters that occur
// exactly once in both (each such anchor with at least one identical neighbour).
double CharacterMatchRatio(QStringView middle1, QStringView middle2);

} // namespace kestrum
