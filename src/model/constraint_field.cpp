#include "model/constraint_field.h"

#include "foundation/exceptions.h"
#include "model/model_text.h"

namespace kestrum {

QString SortOrderToWideString(TSortOrder order)
{
    switch (order) {
    case TSortOrder::NotGiven:
        return QString();
    case TSortOrder::Asc:
        return QStringLiteral("ASC");
    case TSortOrder::Desc:
        return QStringLiteral("DESC");
    }
    throw EQFNotImplemented(
        QStringLiteral("SortOrderToWideString: Invalid sort order enum value: %1").arg(int(order)));
}

TSortOrder SortOrderFromText(const QString &text, bool allowMissing)
{
    if (SameText(text, QLatin1String("ASC")))
        return TSortOrder::Asc;
    if (SameText(text, QLatin1String("DESC")))
        return TSortOrder::Desc;
    if (allowMissing)
        return TSortOrder::NotGiven;
    throw EQFInvalidParameterValue(QStringLiteral("SORT ORDER should be ASC or DESC, it was \"%1\"").arg(text));
}

} // namespace kestrum
