#include "transform/object_references.h"

#include <QSet>

namespace kestrum {

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') ||
           c == QLatin1Char('$');
}

// A [name] or "name" opening at start: its text (a doubled closing delimiter stands for one)
// goes to part; returns the position after the closing delimiter (the end of the text when
// there is none).
qsizetype readDelimited(QStringView text, qsizetype start, QChar closing, QString &part)
{
    part.clear();
    qsizetype i = start + 1;
    while (i < text.size()) {
        if (text[i] == closing) {
            if (i + 1 < text.size() && text[i + 1] == closing) {
                part += closing;
                i += 2;
                continue;
            }
            return i + 1;
        }
        part += text[i++];
    }
    return i;
}

} // namespace

QString ObjectKey(const QString &owner, const QString &name)
{
    return QString((owner.isEmpty() ? QStringLiteral("dbo") : owner) + QLatin1Char('.') + name).toCaseFolded();
}

std::vector<TMentionedName> MentionedNames(QStringView text)
{
    std::vector<TMentionedName> result;
    QSet<QString> seen;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Reads one identifier part at i (word, [..] or ".."); returns false when none starts there.
    auto readPart = [&](QString &part) -> bool {
        if (i >= n)
            return false;
        const QChar c = text[i];
        if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            i = readDelimited(text, i, c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"'), part);
            return true;
        }
        if (isWordStart(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(text[i]))
                ++i;
            part = text.mid(start, i - start).toString();
            return true;
        }
        return false;
    };

    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (text[i] == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
                    ++depth;
                    i += 2;
                } else if (text[i] == QLatin1Char('*') && i + 1 < n && text[i + 1] == QLatin1Char('/')) {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            continue;
        }
        if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            continue;
        }
        if (c == QLatin1Char('@') || c == QLatin1Char('#')) {
            while (i < n && isWordChar(text[i]))
                ++i;
            continue;
        }
        if (c.isDigit()) {
            while (i < n && (text[i].isLetterOrNumber() || text[i] == QLatin1Char('.')))
                ++i;
            continue;
        }
        QString part;
        if (!readPart(part)) {
            ++i;
            continue;
        }
        QStringList parts{part};
        while (i < n && text[i] == QLatin1Char('.')) {
            ++i;
            QString next;
            if (!readPart(next)) {
                // «a..b»: an empty part.
                if (i < n && text[i] == QLatin1Char('.')) {
                    parts.append(QString());
                    continue;
                }
                break;
            }
            parts.append(next);
        }
        TMentionedName name;
        name.Name = parts.last();
        if (parts.size() >= 2)
            name.Owner = parts.at(parts.size() - 2);
        if (name.Name.isEmpty())
            continue;
        const QString key = name.Owner.toCaseFolded() + QLatin1Char('.') + name.Name.toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.push_back(std::move(name));
    }
    return result;
}

} // namespace kestrum
