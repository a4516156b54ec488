/*
 * Holds a server version and answers from it how identifiers are quoted; quoting, literals and
 * conversions are handed to free helpers. Quoted and Convert pass the scripter itself along, which
 * gives the helper access to its version, while Literal passes only the text.
 */
#include "model/sql_scripter.h"

#include "model/model_exceptions.h"
#include "model/sql_quoting.h"
#include "model/string_literals.h"

namespace kestrum {

TSQLScripter::TSQLScripter(TMSSQLVersion version) : m_version(std::move(version)) {}

TQuoteStyle TSQLScripter::QuoteStyle(const QString &functionName) const
{
    // A version known only by its text gets brackets here. FromText leaves svUnknown in the code,
    // so without this test it would end in the throw below.
    if (!m_version.Known())
        return TQuoteStyle::Brackets;
    switch (m_version.Code()) {
    case TMSSQLVersionCode::sv65:
        return TQuoteStyle::DoubleQuotes;
    case TMSSQLVersionCode::sv70:
    case TMSSQLVersionCode::sv2000:
    case TMSSQLVersionCode::sv2005:
        return TQuoteStyle::Brackets;
    // svUnknown, svNone and codes beyond the enumeration, such as 9, go on to the error.
    default:
        break;
    }
    const QString expected = TMSSQLVersion(TMSSQLVersionCode::sv65).Caption() + QStringLiteral(", ")
                             + TMSSQLVersion(TMSSQLVersionCode::sv70).Caption() + QStringLiteral(" or ")
                             + TMSSQLVersion(TMSSQLVersionCode::sv2000).Caption() + QStringLiteral(" or ")
                             + TMSSQLVersion(TMSSQLVersionCode::sv2005).Caption();
    throw ESQLUtilError(QStringLiteral("%1 expects a version of %2, but \"%3\" was used instead")
                            .arg(functionName, expected, m_version.Caption()));
}

QString TSQLScripter::Quoted(const QString &identifier) const
{
    return QuotedObjectName(*this, identifier);
}

QString TSQLScripter::Literal(const QString &text) const
{
    return StringLiteral(text, true);
}

QString TSQLScripter::Convert(const QString &expression, const QString &typeText) const
{
    return ConvertSQL(*this, expression, typeText);
}

} // namespace kestrum
