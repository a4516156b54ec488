#pragma once

#include <QString>

namespace kestrum {

class TSQLScripter;

// Identifier quoting for change scripts. The scripter's version decides the style: 6.5 encloses
// in double quotes (each " doubled), 7.0 and later in square brackets (each ] doubled), so
// that no name can end the quoted identifier early. A version without a style raises
// ESQLUtilError naming the function.
QString QuotedObjectName(const TSQLScripter &scripter, const QString &text);
QString QuotedIdentifierWide(const TSQLScripter &scripter, const QString &text);

// Quoting used for the parts of a name in a change script. With quoteOnlyWhenNeeded off every
// text is quoted. With it on, a text stays bare only when it is a regular identifier that is
// not a reserved word (IsRegularIdentifier); everything else is quoted. An empty part stays
// empty, so that a missing database part still reads Server..Owner.Name.
QString ConditionalQuoted(const TSQLScripter &scripter, const QString &text, bool quoteOnlyWhenNeeded);

// "owner.name" with both parts quoted, or the quoted name alone when the owner is empty.
QString QuotedOwnerAndName(const TSQLScripter &scripter, const QString &owner, const QString &name);

// The conversion of an expression to a type: "CONVERT(type, expression)" for 6.5,
// "CAST(expression AS type)" for later versions.
QString ConvertSQL(const TSQLScripter &scripter, const QString &expression, const QString &typeText);

} // namespace kestrum
