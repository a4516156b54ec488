#include "model/expression_text.h"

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
    QStringView inner(text);
    while (EnclosedInParentheses(inner))
        inner = inner.mid(1, inner.size() - 2);
    return inner.size() == text.size() ? text : inner.toString();
}

} // namespace kestrum
