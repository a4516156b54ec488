#include "model/model_text.h"

namespace kestrum {

QString TrimText(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.mid(first, last - first).toString();
}

QString NameKey(QStringView text)
{
    return text.toString().toCaseFolded();
}

QString Abbreviate(const QString &text, int maxLength)
{
    if (text.size() <= maxLength)
        return text;
    return text.left(qMax(0, maxLength - 3)) + QStringLiteral("...");
}

QString AbbreviateForMessage(const QString &text)
{
    if (text.size() <= 30)
        return text;
    return text.left(28) + QStringLiteral("..");
}

} // namespace kestrum
