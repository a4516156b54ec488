#include "transform/statement_line_ends.h"

namespace kestrum {

QString StatementWithCrLf(const QString &text)
{
    // Where the scan stands: only the line breaks of plain text and comments are rewritten.
    enum class Place { Text, LineComment, BlockComment, Quoted };
    Place place = Place::Text;
    QChar closing;         // the character that ends a quoted part (' " or ])
    int commentDepth = 0;  // block comments nest
    QString result;
    result.reserve(text.size() + text.size() / 40);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < size ? text.at(i + 1) : QChar();
        switch (place) {
        case Place::Quoted:
            result += c;
            if (c == closing) {
                // A doubled closing character is the character itself, not the end.
                if (next == closing) {
                    result += next;
                    ++i;
                } else {
                    place = Place::Text;
                }
            }
            continue;
        case Place::Text:
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
                place = Place::Quoted;
                closing = c == QLatin1Char('[') ? QLatin1Char(']') : c;
                result += c;
                continue;
            }
            if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                place = Place::LineComment;
                result += c;
                result += next;
                ++i;
                continue;
            }
            if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                place = Place::BlockComment;
                commentDepth = 1;
                result += c;
                result += next;
                ++i;
                continue;
            }
            break;
        case Place::LineComment:
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                place = Place::Text;
            break;
        case Place::BlockComment:
            if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                ++commentDepth;
                result += c;
                result += next;
                ++i;
                continue;
            }
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                if (--commentDepth == 0)
                    place = Place::Text;
                result += c;
                result += next;
                ++i;
                continue;
            }
            break;
        }
        if (c == QLatin1Char('\r')) {
            result += QStringLiteral("\r\n");
            if (next == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            result += QStringLiteral("\r\n");
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace kestrum
