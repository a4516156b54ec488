/*
 * Builds quoted identifiers and type conversions for change scripts, in the form the scripter's
 * version calls for. Every path that yields a non-empty name asks the scripter for its quote
 * style, passing the name of the function to blame if the version has none. The quoting functions
 * share one helper, which doubles the closing character inside the text.
 */
#include "model/sql_quoting.h"

#include "model/reserved_words.h"
#include "model/sql_scripter.h"

namespace kestrum {

namespace {

QString quoteWith(const TSQLScripter &scripter, const QString &text, const QString &functionName)
{
    // A copy, because replace changes the string in place. In brackets, a]b becomes [a]]b]; in
    // double quotes, a"b becomes "a""b".
    QString result = text;
    if (scripter.QuoteStyle(functionName) == TQuoteStyle::DoubleQuotes)
        return QLatin1Char('"') + result.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    return QLatin1Char('[') + result.replace(QLatin1Char(']'), QLatin1String("]]")) + QLatin1Char(']');
}

} // namespace

QString QuotedObjectName(const TSQLScripter &scripter, const QString &text)
{
    return quoteWith(scripter, text, QStringLiteral("QuotedObjectName"));
}

QString QuotedIdentifierWide(const TSQLScripter &scripter, const QString &text)
{
    return quoteWith(scripter, text, QStringLiteral("QuotedIdentifierWide"));
}

QString ConditionalQuoted(const TSQLScripter &scripter, const QString &text, bool quoteOnlyWhenNeeded)
{
    // Must precede the quoting, which would turn an empty part into []. The scripter is not asked
    // here, so an empty text passes even for a version without a style.
    if (text.isEmpty())
        return text;
    if (quoteOnlyWhenNeeded && IsRegularIdentifier(text)) {
        scripter.QuoteStyle(QStringLiteral("QuotedObjectName")); // an unusable version fails alike
        return text;
    }
    return QuotedObjectName(scripter, text);
}

QString QuotedOwnerAndName(const TSQLScripter &scripter, const QString &owner, const QString &name)
{
    if (owner.isEmpty())
        return QuotedObjectName(scripter, name);
    // Both parts go into one arg call, which fills the markers in a single pass; chained calls
    // would also replace a %2 occurring inside the owner's name.
    return QStringLiteral("%1.%2").arg(QuotedObjectName(scripter, owner), QuotedObjectName(scripter, name));
}

QString ConvertSQL(const TSQLScripter &scripter, const QString &expression, const QString &typeText)
{
    // The quote style serves as the version test here: double quotes mean 6.5, which gets CONVERT.
    if (scripter.QuoteStyle(QStringLiteral("GetFieldTypeConvertSQLWide")) == TQuoteStyle::DoubleQuotes)
        return QStringLiteral("CONVERT(%1, %2)").arg(typeText, expression);
    return QStringLiteral("CAST(%1 AS %2)").arg(expression, typeText);
}

} // namespace kestrum
