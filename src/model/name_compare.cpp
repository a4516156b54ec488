/*
 * Grades how closely two object names match and builds the texts used to compare and show names.
 * CompareObjectNames returns the strongest grade that fits. SameNormalised works on raw text with
 * its quoting marks stripped, while IsSystemDefaultName judges a name by its pattern alone. No
 * function here keeps state between calls.
 */
#include "model/name_compare.h"

#include "model/model_text.h"
#include "model/object_name.h"

namespace kestrum {

QString NameCompareText(TNameCompareResult result)
{
    switch (result) {
    case TNameCompareResult::Undetermined:
        return QStringLiteral("Undetermined");
    case TNameCompareResult::NotEqual:
        return QStringLiteral("Not Equal");
    case TNameCompareResult::Equivalent:
        return QStringLiteral("Equivalent");
    case TNameCompareResult::CaseDiffers:
        return QStringLiteral("Case Differs");
    case TNameCompareResult::Exact:
        return QStringLiteral("Exact");
    }
    return QStringLiteral("?");
}

TNameCompareResult CompareObjectNames(const TQFSQLObjectName &a, const TQFSQLObjectName &b)
{
    if (SameText(a.Database(), b.Database()) && SameText(a.Owner, b.Owner) && SameText(a.Name, b.Name)) {
        // The names already match without regard to case, so this only separates Exact from
        // CaseDiffers.
        if (a.Database() == b.Database() && a.Owner == b.Owner && a.Name == b.Name)
            return TNameCompareResult::Exact;
        return TNameCompareResult::CaseDiffers;
    }
    // Orders against DBO.orders fails the test above, where an empty owner differs from DBO, and
    // is Equivalent here.
    if (((a.Owner.isEmpty() && b.IsDbo()) || (b.Owner.isEmpty() && a.IsDbo())) && SameText(a.Name, b.Name))
        return TNameCompareResult::Equivalent;
    return TNameCompareResult::NotEqual;
}

QString NormalisedForCompare(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char('[') && c != QLatin1Char(']') && c != QLatin1Char('"'))
            result.append(c);
    // Trimming follows the removal of the marks, so blanks just inside them go too: "[ Orders ]"
    // gives "ORDERS".
    return TrimText(result).toUpper();
}

bool SameNormalised(const QString &a, const QString &b)
{
    return NormalisedForCompare(a) == NormalisedForCompare(b);
}

namespace {

// Splits at the first "__": the part before it, and the rest after it (empty when there is
// no "__").
void splitAtDoubleUnderscore(const QString &text, QString &head, QString &rest)
{
    const qsizetype at = text.indexOf(QLatin1String("__"));
    if (at < 0) {
        head = text;
        rest.clear();
    } else {
        head = text.left(at);
        rest = text.mid(at + 2);
    }
}

} // namespace

bool IsSystemDefaultName(const QString &text)
{
    if (!text.startsWith(QLatin1String("DF__")))
        return false;
    QString tablePart, rest;
    // DF__Orders__Status__1A2B3C4D splits here into Orders and Status__1A2B3C4D; the second split
    // leaves Status and 1A2B3C4D, whose eight characters pass.
    splitAtDoubleUnderscore(text.mid(4), tablePart, rest);
    if (tablePart.isEmpty())
        return false;
    QString columnPart, suffix;
    splitAtDoubleUnderscore(rest, columnPart, suffix);
    return !columnPart.isEmpty() && suffix.size() == 8;
}

QString TreeNodeText(const TQFSQLObjectName &name, bool showOwners)
{
    if (!showOwners)
        return name.Name;
    const QString owner = TrimText(name.Owner);
    return QStringLiteral("%1.%2").arg(owner.isEmpty() ? QStringLiteral("dbo") : owner, name.Name);
}

} // namespace kestrum
