/*
 * Scores how alike two lines are, for deciding whether they are shown as a changed pair. The
 * common start and end are stripped first, and only if both lines have something left in between
 * are the two middles compared by code units that are unique in each. The score then combines the
 * length of the shared ends with that ratio. All work is on UTF-16 code units and case counts.
 */
#include "line_similarity.h"

#include <algorithm>
#include <vector>

namespace kestrum {

void CommonAffixes(QStringView text1, QStringView text2, int &prefixLength, int &suffixLength)
{
    const qsizetype length1 = text1.size();
    const qsizetype length2 = text2.size();
    const qsizetype shorter = std::min(length1, length2);
    qsizetype prefix = 0;
    while (prefix < shorter && text1[prefix] == text2[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The suffix may use only what the prefix left of the shorter text, so the two never overlap.
    // "aa" against "aaa" gives prefix 2 and suffix 0, not 2 and 2.
    while (suffix < shorter - prefix && text1[length1 - 1 - suffix] == text2[length2 - 1 - suffix])
        ++suffix;
    prefixLength = int(prefix);
    suffixLength = int(suffix);
}

namespace {

// The positions (1-based) at which each code unit of a text occurs, with removals. Only the
// code units present are kept, so a text costs its length, not a table of every code unit.
class CharHistogram
{
public:
    // The extra slot is there because positions start at 1. The text is only viewed, so it must
    // outlive the histogram.
    explicit CharHistogram(QStringView text) : m_text(text), m_removed(size_t(text.size()) + 1, false)
    {
        m_order.resize(size_t(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i)
            m_order[size_t(i)] = int(i + 1);
        // Positions grouped by code unit, ascending within a group.
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](int a, int b) { return code(a) < code(b); });
        // The sorted order is cut into one group per code unit, and the groups come out ascending,
        // which the binary search in find needs.
        for (size_t i = 0; i < m_order.size();) {
            size_t end = i;
            while (end < m_order.size() && code(m_order[end]) == code(m_order[i]))
                ++end;
            m_groups.push_back(Group{code(m_order[i]), int(i), int(end), int(end - i)});
            i = end;
        }
    }

    char16_t code(int position) const { return m_text[position - 1].unicode(); }

    struct Group
    {
        char16_t code;
        int begin;
        int end;
        int count; // positions not removed
    };

    const std::vector<Group> &Groups() const { return m_groups; }
    Group *find(char16_t c)
    {
        auto it = std::lower_bound(m_groups.begin(), m_groups.end(), c,
                                   [](const Group &g, char16_t value) { return g.code < value; });
        return it != m_groups.end() && it->code == c ? &*it : nullptr;
    }
    int count(char16_t c)
    {
        const Group *group = find(c);
        return group ? group->count : 0;
    }
    // The one position left for a code unit whose count is 1.
    int singlePosition(char16_t c)
    {
        // The code unit must occur in the text, since the group is used without a check; callers
        // test count first.
        const Group *group = find(c);
        for (int i = group->begin; i < group->end; ++i)
            if (!m_removed[size_t(m_order[size_t(i)])])
                return m_order[size_t(i)];
        return -1;
    }
    // Removing a position already removed is ignored.
    void remove(int position)
    {
        // Without this test, overlapping stretches would lower a group's count twice.
        if (m_removed[size_t(position)])
            return;
        m_removed[size_t(position)] = true;
        if (Group *group = find(code(position)))
            --group->count;
    }

private:
    QStringView m_text;
    std::vector<int> m_order;
    std::vector<Group> m_groups;
    std::vector<bool> m_removed;
};

} // namespace

// Returns the share of middle1 covered by stretches that grow around code units occurring once in
// both texts. For "abc" and "xbc", "b" is unique in both and grows to "bc", giving 2/3. The
// divisor is the first length, so swapping the arguments can change the result.
double CharacterMatchRatio(QStringView middle1, QStringView middle2)
{
    const int length1 = int(middle1.size());
    const int length2 = int(middle2.size());
    if (length1 == 0)
        return 0.0;
    std::vector<bool> matched(size_t(length1) + 1, false);
    CharHistogram histogram1(middle1);
    CharHistogram histogram2(middle2);
    // Code units in ascending order; a code unit absent from the first text never becomes
    // unique there, so only the ones present are visited. Removals made for a lower code unit
    // can make a higher one unique.
    const std::vector<CharHistogram::Group> groups = histogram1.Groups();
    for (const CharHistogram::Group &group : groups) {
        const char16_t c = group.code;
        // The counts are asked for afresh because earlier stretches may have removed positions;
        // the group copy being walked does not show that.
        if (histogram1.count(c) != 1 || histogram2.count(c) != 1)
            continue;
        const int p1 = histogram1.singlePosition(c);
        const int p2 = histogram2.singlePosition(c);
        int before = 0;
        while (p1 - before - 1 >= 1 && p2 - before - 1 >= 1
               && middle1[p1 - before - 2] == middle2[p2 - before - 2])
            ++before;
        int after = 0;
        while (p1 + after + 1 <= length1 && p2 + after + 1 <= length2 && middle1[p1 + after] == middle2[p2 + after])
            ++after;
        // A single matching unit with no equal neighbour is taken as chance and does not count.
        if (before + after < 1)
            continue;
        for (int k = -before; k <= after; ++k) {
            matched[size_t(p1 + k)] = true;
            histogram1.remove(p1 + k);
            histogram2.remove(p2 + k);
        }
    }
    const auto marked = std::count(matched.begin(), matched.end(), true);
    return double(marked) / double(length1);
}

// With two middles left, the score lies between the share of the longer text held by the common
// ends and the ratio of the lengths. "1abcd9" and "1xbcy9" share 2 of 6 units and their middles
// match by 1/2, so the score is 1/3 + 2/3 * 1/2 = 2/3.
double LineSimilarity(QStringView text1, QStringView text2, TQFSimilarityKind &kind)
{
    int prefix = 0;
    int suffix = 0;
    CommonAffixes(text1, text2, prefix, suffix);
    const int length1 = int(text1.size());
    const int length2 = int(text2.size());
    const QStringView middle1 = text1.mid(prefix, length1 - prefix - suffix);
    const QStringView middle2 = text2.mid(prefix, length2 - prefix - suffix);
    if (!middle1.isEmpty() && !middle2.isEmpty()) {
        kind = TQFSimilarityKind::DifferentMiddle;
        double maxRank = 0;
        double remaining = 0;
        if (length2 < length1) {
            maxRank = double(length2) / length1;
            remaining = double(length1 - middle1.size()) / length1;
        } else {
            maxRank = double(length1) / length2;
            remaining = double(length2 - middle2.size()) / length2;
        }
        const double ratio = CharacterMatchRatio(middle1, middle2);
        return remaining + (maxRank - remaining) * ratio;
    }
    // One text is the other with a piece added. A common prefix weighs more than a suffix, and
    // "abcd" against "ab" reaches 1.0, so only the kind Identical tells that the texts are equal.
    // An empty line against a filled one scores 0.
    if (!middle1.isEmpty()) {
        kind = TQFSimilarityKind::ExtraMiddle;
        return (2.0 * prefix + 1.5 * suffix) / length1;
    }
    if (!middle2.isEmpty()) {
        kind = TQFSimilarityKind::ExtraMiddle;
        return (2.0 * prefix + 1.5 * suffix) / length2;
    }
    // No middle on either side means the ends cover both texts fully, so they are equal; two empty
    // lines also end here.
    kind = TQFSimilarityKind::Identical;
    return 1.0;
}

double LineSimilarity(QStringView text1, QStringView text2)
{
    TQFSimilarityKind kind;
    return LineSimilarity(text1, text2, kind);
}

} // namespace kestrum
