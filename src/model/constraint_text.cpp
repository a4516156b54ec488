#include "model/constraint_text.h"

#include "model/model_text.h"

#include <QStringList>

namespace kestrum {

QString ShortDescription(const TQFSQLConstraint &constraint)
{
    QString result = KindText(constraint.Kind);
    if (constraint.Kind == TConstraintKind::ckCheck)
        result += QLatin1Char(' ') + constraint.CheckText().left(8) + QStringLiteral("...");
    return result;
}

QString OptionsDescription(const TQFSQLConstraint &constraint)
{
    const TQFSQLWithOptionList options = constraint.Options();
    QStringList parts;
    if (options.Has(TQFSQLWithOption::woUnknown))
        parts.append(QStringLiteral("?unknown?"));
    const std::pair<TQFSQLWithOption, const char *> switchedOn[] = {
        {TQFSQLWithOption::woPadIndex, "Pad Index"},
        {TQFSQLWithOption::woIgnoreDupKey, "Ignore Dup Key"},
        {TQFSQLWithOption::woDropExisting, "Drop Existing"},
        {TQFSQLWithOption::woStatisticsNoRecompute, "Statistics No Recompute"},
        {TQFSQLWithOption::woSortInTempDB, "Sort In Temp DB"},
    };
    for (const auto &[option, text] : switchedOn)
        if (SameText(options.EffectiveValue(option), QLatin1String("ON")))
            parts.append(QString::fromLatin1(text));
    const std::pair<TQFSQLWithOption, const char *> switchedOff[] = {
        {TQFSQLWithOption::woAllowRowLocks, "Allow Row Locks (OFF)"},
        {TQFSQLWithOption::woAllowPageLocks, "Allow Page Locks (OFF)"},
    };
    for (const auto &[option, text] : switchedOff)
        if (SameText(options.EffectiveValue(option), QLatin1String("OFF")))
            parts.append(QString::fromLatin1(text));
    if (options.Has(TQFSQLWithOption::woFillFactor))
        parts.append(QStringLiteral("Fill Factor = %1").arg(options.IntValueOf(TQFSQLWithOption::woFillFactor)));
    if (options.Has(TQFSQLWithOption::woMaxDop))
        parts.append(QStringLiteral("Max DOP = %1").arg(options.IntValueOf(TQFSQLWithOption::woMaxDop)));
    return parts.join(QStringLiteral(", "));
}

QString ReplicationText(const TQFSQLConstraint &constraint)
{
    return constraint.ForReplication ? QStringLiteral("on") : QStringLiteral("off");
}

QString CascadeDescription(const TQFSQLConstraint &constraint)
{
    const TReferentialAction onDelete = constraint.OnDelete();
    const TReferentialAction onUpdate = constraint.OnUpdate();
    if (onDelete == onUpdate) {
        if (onDelete == TReferentialAction::raNone)
            return QStringLiteral("Cascade None");
        return ReferentialActionText(onDelete) + QStringLiteral(" Delete & Update");
    }
    if (onDelete == TReferentialAction::raNone)
        return ReferentialActionText(onUpdate) + QStringLiteral(" Update");
    if (onUpdate == TReferentialAction::raNone)
        return ReferentialActionText(onDelete) + QStringLiteral(" Delete");
    return ReferentialActionText(onDelete) + QStringLiteral(" Delete & ") + ReferentialActionText(onUpdate)
           + QStringLiteral(" Update");
}

QString ColumnsText(const TQFSQLConstraint &constraint, bool withOrder, bool withDefaultOrder)
{
    QStringList parts;
    for (const auto &column : constraint.Columns) {
        QString part = column.ColumnName;
        if (withOrder) {
            if (column.SortOrder != TSortOrder::NotGiven)
                part += QLatin1Char(' ') + SortOrderToWideString(column.SortOrder);
            else if (withDefaultOrder)
                part += QStringLiteral(" ASC");
        }
        parts.append(part);
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace kestrum
