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
    // Names are nearly always plain ASCII, where folding is lowering A-Z: done here in one
    // pass instead of through the Unicode tables (lookups fold a name on every call).
    QString key(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(key.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return text.toString().toCaseFolded();
        out[i] = (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
    }
    return key;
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
