#include "compare/view_compare.h"

#include "compare/constraint_compare.h"
#include "compare/property_compare.h"
#include "model/model_text.h"
#include "model/views.h"

namespace kestrum {
namespace {

using St = TItemEqualStatus;

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Trimmed, with the blanks just before each line break removed.
QString withoutBlanksAtLineEnds(const QString &text)
{
    const QString trimmed = TrimText(text);
    QString result;
    result.reserve(trimmed.size());
    qsizetype pendingBlanks = 0;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c == QLatin1Char(' ')) {
            ++pendingBlanks;
            continue;
        }
        if (!isLineBreak(c) && pendingBlanks > 0)
            result += trimmed.mid(i - pendingBlanks, pendingBlanks);
        pendingBlanks = 0;
        result += c;
    }
    return result;
}

bool sameAttributes(const TQFSQLView &a, const TQFSQLView &b)
{
    for (TViewAttribute attribute : {TViewAttribute::Unrecognised, TViewAttribute::Encryption,
                                     TViewAttribute::SchemaBinding, TViewAttribute::ViewMetadata})
        if (a.HasAttribute(attribute) != b.HasAttribute(attribute))
            return false;
    return true;
}

} // namespace

QString ViewTextForLooseCompare(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool blankPending = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || isLineBreak(c)) {
            blankPending = true;
            continue;
        }
        if (blankPending && !result.isEmpty())
            result += QLatin1Char(' ');
        blankPending = false;
        result += c;
    }
    return result.toUpper();
}

TItemEqualStatus CompareViews(const TQFSQLView &a, const TQFSQLView *b, bool reverse, const TCompareContext &context,
                              TCompareSubItems &subItems, QString &description)
{
    const St indexes = CompareTableConstraints(a, b, reverse, context, subItems);

    St text = St::Different;
    if (!b) {
        description = QStringLiteral("View missing from the second script");
    } else {
        if (TrimText(a.StatementText.Get()) == TrimText(b->StatementText.Get())) {
            text = St::Equal;
        } else {
            const QString x = withoutBlanksAtLineEnds(a.SQLText.Get());
            const QString y = withoutBlanksAtLineEnds(b->SQLText.Get());
            if (x == y)
                text = St::Equal;
            else if (x.toUpper() == y.toUpper())
                text = St::TextCaseOnlyParamsMatch;
            else
                text = ViewTextForLooseCompare(x) == ViewTextForLooseCompare(y) ? St::Equivalent : St::Different;
        }
        if (text == St::Equal && a.IsEncrypted() != b->IsEncrypted())
            text = St::Equivalent;
        CompareProperties(a, *b, description, text);
        if (text == St::Equal
            && (!SameText(a.TableHint(), b->TableHint()) || NameDiffersByCaseOnly(a, *b) || !sameAttributes(a, *b)
                || a.HasCheckOption != b->HasCheckOption))
            text = St::Equivalent;
    }
    return MoreSevereStatus(text, indexes);
}

} // namespace kestrum
