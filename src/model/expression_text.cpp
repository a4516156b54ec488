#include "model/expression_text.h"

#include <vector>

namespace kestrum {

bool EnclosedInParentheses(QStringView text)
{
    if (text.size() < 3 || text.front() != u'(' || text.back() != u')')
        return false;
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            if (c == u'\'')
                inString = false;
            continue;
        }
        if (c == u'\'')
            inString = true;
        else if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0)
            return i == text.size() - 1;
    }
    return false;
}

QString WithoutEnclosingParentheses(const QString &text)
{
    // One pass however deep the nesting (taking one pair off at a time would scan the text
    // once per pair): each leading "(" learns where it closes, and the pairs come off from
    // the outside while the next one closes at the matching place from the end.
    const qsizetype size = text.size();
    qsizetype leading = 0;
    while (leading < size && text[leading] == u'(')
        ++leading;
    if (leading == 0 || text.back() != u')')
        return text;
    std::vector<qsizetype> closes(std::size_t(leading), -1);
    std::vector<qsizetype> open;
    bool inString = false;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (inString) {
            if (c == u'\'')
                inString = false;
            continue;
        }
        if (c == u'\'') {
            inString = true;
        } else if (c == u'(') {
            open.push_back(i);
        } else if (c == u')' && !open.empty()) {
            if (open.back() < leading)
                closes[std::size_t(open.back())] = i;
            open.pop_back();
        }
    }
    // A pair comes off while it leaves at least one character inside.
    qsizetype layers = 0;
    while (layers < leading && size - 2 * layers >= 3 && closes[std::size_t(layers)] == size - 1 - layers)
        ++layers;
    return layers == 0 ? text : text.mid(layers, size - 2 * layers);
}

} // namespace kestrum
