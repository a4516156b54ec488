#pragma once

#include <QString>
#include <QVariant>

// String literals for change scripts and descriptions.
namespace kestrum {

// The text as a T-SQL literal: each single quote doubled when doubleQuotes is set, enclosed
// as N'...' when it holds a character above U+00FF, else as '...'.
QString StringLiteral(const QString &text, bool doubleQuotes);
// Always N'...'.
QString UnicodeStringLiteral(const QString &text, bool doubleQuotes);
// Each ' doubled, nothing added around.
QString QuoteForLiteral(const QString &text);
// The inner text of '...' or N'...' (n'...') with doubled quotes undone; any other text only has its
// doubled quotes undone.
QString UnquoteLiteral(const QString &text);
// A value as SQL: a string that begins with ' is taken as a literal already escaped and
// re-rendered (as N'...' when needed); a date or time is rendered as an unambiguous literal;
// anything else as its text.
QString QuotedVariantLiteral(const QVariant &value);
// "'" + value as text + "'" (difference descriptions only).
QString QuoteDisplay(const QVariant &value);

} // namespace kestrum
