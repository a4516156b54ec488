#include "locale_compare.h"

#include <QCollator>

namespace kestrum {
namespace {

QCollator makeCollator(Qt::CaseSensitivity sensitivity)
{
    QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(sensitivity);
    return collator;
}

} // namespace

int LocaleCompareText(QStringView a, QStringView b)
{
    thread_local const QCollator collator = makeCollator(Qt::CaseInsensitive);
    return collator.compare(a, b);
}

int LocaleCompareStr(QStringView a, QStringView b)
{
    thread_local const QCollator collator = makeCollator(Qt::CaseSensitive);
    const int byCollation = collator.compare(a, b);
    // Strings that collate alike but differ (e.g. in normalisation) still get a stable order.
    return byCollation != 0 ? byCollation : a.compare(b);
}

} // namespace kestrum
