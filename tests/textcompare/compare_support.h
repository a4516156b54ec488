#pragma once

#include "textcompare/text_compare.h"

#include <QString>
#include <QStringList>
#include <string>

namespace kestrum::test {

// One letter per status, for compact expectations: = equal, ~ changed, - deleted, + inserted,
// and for moved rows u (up, target), U (up, source), d (down, target), D (down, source).
inline char StatusLetter(TQFCompareLineStatus status)
{
    switch (status) {
    case TQFCompareLineStatus::clsEqual: return '=';
    case TQFCompareLineStatus::clsChanged: return '~';
    case TQFCompareLineStatus::clsDeleted: return '-';
    case TQFCompareLineStatus::clsInserted: return '+';
    case TQFCompareLineStatus::clsMovedUpTarget: return 'u';
    case TQFCompareLineStatus::clsMovedUpSource: return 'U';
    case TQFCompareLineStatus::clsMovedDownTarget: return 'd';
    case TQFCompareLineStatus::clsMovedDownSource: return 'D';
    default: return '?';
    }
}

// "=a a|-b |+ x" : per row the status letter, the source text and the target text.
inline std::string Describe(const TQFLineResultList &rows)
{
    std::string out;
    for (int r = 0; r < rows.Count(); ++r) {
        const TQFCompareLineResult *row = rows.Get(r);
        if (r > 0)
            out += '|';
        out += StatusLetter(row->Status);
        out += row->SourceText.toStdString();
        out += ' ';
        out += row->TargetText.toStdString();
    }
    return out;
}

inline QStringList Lines(const char *spaceSeparated)
{
    return QString::fromUtf8(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace kestrum::test
