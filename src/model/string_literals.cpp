#include "model/string_literals.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace kestrum {

namespace {

bool needsUnicodeLiteral(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return true;
    return false;
}

} // namespace

QString QuoteForLiteral(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString StringLiteral(const QString &text, bool doubleQuotes)
{
    const QString body = doubleQuotes ? QuoteForLiteral(text) : text;
    if (needsUnicodeLiteral(text))
        return QLatin1String("N'") + body + QLatin1Char('\'');
    return QLatin1Char('\'') + body + QLatin1Char('\'');
}

QString UnicodeStringLiteral(const QString &text, bool doubleQuotes)
{
    const QString body = doubleQuotes ? QuoteForLiteral(text) : text;
    return QLatin1String("N'") + body + QLatin1Char('\'');
}

QString UnquoteLiteral(const QString &text)
{
    QString result = text;
    if (text.size() > 1 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
        result = text.mid(1, text.size() - 2);
    else if (text.size() > 2 && (text[0] == QLatin1Char('N') || text[0] == QLatin1Char('n')) && text[1] == QLatin1Char('\''))
        result = text.mid(2, text.size() - 3);
    return result.replace(QLatin1String("''"), QLatin1String("'"));
}

QString QuotedVariantLiteral(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return StringLiteral(value.toDate().toString(QStringLiteral("yyyyMMdd")), true);
    case QMetaType::QDateTime:
        return StringLiteral(value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")), true);
    case QMetaType::QTime:
        return StringLiteral(value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")), true);
    default:
        break;
    }
    const QString text = value.toString();
    if (value.typeId() == QMetaType::QString && text.startsWith(QLatin1Char('\'')))
        return StringLiteral(text.mid(1, text.size() - 2), false);
    return text;
}

QString QuoteDisplay(const QVariant &value)
{
    return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
}

} // namespace kestrum
