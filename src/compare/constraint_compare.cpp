#include "compare/constraint_compare.h"

#include "compare/check_equivalence.h"
#include "compare/property_compare.h"
#include "foundation/app_options.h"
#include "model/constraint_text.h"
#include "model/db_constraint.h"
#include "model/model_text.h"
#include "model/name_compare.h"
#include "model/object_name.h"
#include "model/sql_index.h"
#include "model/table_view_base.h"

#include <QHash>
#include <algorithm>

namespace kestrum {

namespace {

using S = TItemEqualStatus;

// The second side's named items, looked up by name without regard to case; the first
// untaken item of a name answers.
class TNamedItems
{
public:
    void Add(const TQFSQLSimpleNamedObject *item)
    {
        m_byKey[NameKey(item->Name)].push_back(int(m_items.size()));
        m_items.push_back({item, false});
    }

    const TQFSQLSimpleNamedObject *Take(const QString &name)
    {
        const auto found = m_byKey.constFind(NameKey(name));
        if (found == m_byKey.constEnd())
            return nullptr;
        for (int index : *found) {
            Entry &entry = m_items[std::size_t(index)];
            if (!entry.taken) {
                entry.taken = true;
                return entry.item;
            }
        }
        return nullptr;
    }

    // The items nobody took, in script order.
    std::vector<const TQFSQLSimpleNamedObject *> Remaining() const
    {
        std::vector<const TQFSQLSimpleNamedObject *> result;
        for (const Entry &entry : m_items)
            if (!entry.taken)
                result.push_back(entry.item);
        return result;
    }

private:
    struct Entry
    {
        const TQFSQLSimpleNamedObject *item;
        bool taken;
    };
    std::vector<Entry> m_items;
    QHash<QString, std::vector<int>> m_byKey;
};

bool IsFullTextIndex(const TQFSQLSimpleNamedObject *item)
{
    const auto *index = dynamic_cast<const TQFSQLIndex *>(item);
    return index
           && (index->IndexKind == TQFSQLIndexKind::ikFullText || dynamic_cast<const TQFSQLFullTextIndex *>(index));
}

// The statuses under which a paired item still counts as equivalent.
bool CountsAsEquivalent(S status)
{
    return status == S::Equal || status == S::Equivalent || status == S::TypeEquivalent || status == S::CaseDiffers
           || status == S::NullInTargetOnly || status == S::NullInSourceOnly || status == S::ExtPropsDiffer;
}

QString SameColumnsMessage(const char *what)
{
    return QStringLiteral("Constraint %1 fields in %2 are \"%3\", and \"%4\" in %5").arg(QLatin1String(what));
}

// Raises status for two column texts that differ: to CaseDiffers when only the letter case
// differs, else to Different; adds the message.
void ColumnTextFinding(const QString &textA, const QString &textB, const char *what, S &status, QString &description)
{
    RaiseStatus(status, SameText(textA, textB) ? S::CaseDiffers : S::Different);
    AppendDescriptionLine(description,
                          SameColumnsMessage(what).arg(SourceSideText(), textA, textB, TargetSideText()));
}

void CompareCheckTexts(const TQFSQLConstraint &a, const TQFSQLConstraint &b, const TAppOptions &options, S &status,
                       QString &description, bool &errorFlag, QString &errorText)
{
    if (SameNormalised(a.CheckText, b.CheckText)) {
        RaiseStatus(status, S::Equivalent);
    } else if (!options.MiscParseCheckConstraints) {
        RaiseStatus(status, S::Different);
    } else {
        bool error = false;
        QString message;
        switch (CompareCheckConstraints(a.CheckText, b.CheckText, error, message)) {
        case TCheckCompareResult::Identical:
            break;
        case TCheckCompareResult::Equivalent:
            if (!options.MiscTreatCCAsEqual)
                RaiseStatus(status, S::Equivalent);
            break;
        default:
            RaiseStatus(status, S::Different);
            break;
        }
        if (error) {
            errorFlag = true;
            errorText = message;
        }
    }
    AppendDescriptionLine(description, QStringLiteral("Check constraint definition in %1 is \"%2\", and \"%3\" in %4")
                                           .arg(SourceSideText(), AbbreviateForMessage(a.CheckText),
                                                AbbreviateForMessage(b.CheckText), TargetSideText()));
}

void CompareKeyColumns(const TQFSQLConstraint &a, const TQFSQLConstraint &b, const TAppOptions &options, S &status,
                       QString &description)
{
    const QString columnsA = ColumnsText(a, true, true);
    const QString columnsB = ColumnsText(b, true, true);
    const QString referencedA = a.ReferencedColumns.join(QStringLiteral(", "));
    const QString referencedB = b.ReferencedColumns.join(QStringLiteral(", "));
    if (columnsA != columnsB) {
        ColumnTextFinding(columnsA, columnsB, "primary", status, description);
    } else if (referencedA != referencedB) {
        ColumnTextFinding(referencedA, referencedB, "secondary", status, description);
    } else if (options.IncludeFileGroupsInCompare && a.FileGroup != b.FileGroup) {
        if (SameText(a.FileGroup.Text(), b.FileGroup.Text())) {
            RaiseStatus(status, S::CaseDiffers);
        } else {
            RaiseStatus(status, S::Equivalent);
            AppendDescriptionLine(description, QStringLiteral("Device in %1 is \"%2\" and \"%3\" in %4")
                                                   .arg(SourceSideText(), a.FileGroup.Text(), b.FileGroup.Text(), TargetSideText()));
        }
    }
}

QString ReferencedTableText(const TQFSQLConstraint &constraint)
{
    return constraint.ReferencedTable ? constraint.ReferencedTable->DisplayText() : QString();
}

// A foreign key that points at another table is another key, even when its columns read alike.
void CompareReferencedTables(const TQFSQLConstraint &a, const TQFSQLConstraint &b, S &status, QString &description)
{
    const TQFSQLObjectName *tableA = a.ReferencedTable.get();
    const TQFSQLObjectName *tableB = b.ReferencedTable.get();
    if (!tableA && !tableB)
        return;
    TNameCompareResult result = TNameCompareResult::NotEqual;
    if (tableA && tableB)
        result = CompareObjectNames(*tableA, *tableB);
    if (result == TNameCompareResult::Exact || result == TNameCompareResult::Equivalent)
        return;
    RaiseStatus(status, result == TNameCompareResult::CaseDiffers ? S::CaseDiffers : S::Different);
    AppendDescriptionLine(description, QStringLiteral("Constraint referenced table in %1 is \"%2\", and \"%3\" in %4")
                                           .arg(SourceSideText(), ReferencedTableText(a), ReferencedTableText(b),
                                                TargetSideText()));
}

QString IncludedColumnsText(const TQFSQLConstraint &constraint)
{
    QStringList names;
    for (const auto &column : constraint.IncludedColumns())
        names << column->ColumnName;
    return names.join(QStringLiteral(", "));
}

// The INCLUDE columns as a set: their order does not change the index.
QStringList SortedIncludedColumns(const TQFSQLConstraint &constraint)
{
    QStringList names;
    for (const auto &column : constraint.IncludedColumns())
        names << column->ColumnName;
    std::sort(names.begin(), names.end(), [](const QString &x, const QString &y) {
        const QString keyX = NameKey(x);
        const QString keyY = NameKey(y);
        return keyX != keyY ? keyX < keyY : x < y;
    });
    return names;
}

// An index that covers other columns is another index, and only a rebuild makes it alike.
void CompareIncludedColumns(const TQFSQLConstraint &a, const TQFSQLConstraint &b, S &status, QString &description)
{
    const QStringList sortedA = SortedIncludedColumns(a);
    const QStringList sortedB = SortedIncludedColumns(b);
    if (sortedA == sortedB)
        return;
    const QString joinedA = sortedA.join(QLatin1Char(','));
    const QString joinedB = sortedB.join(QLatin1Char(','));
    RaiseStatus(status, SameText(joinedA, joinedB) ? S::CaseDiffers : S::Different);
    AppendDescriptionLine(description, SameColumnsMessage("included").arg(SourceSideText(), IncludedColumnsText(a),
                                                                         IncludedColumnsText(b), TargetSideText()));
}

void CompareOptions(const TQFSQLConstraint &a, const TQFSQLConstraint &b, S &status, QString &description)
{
    if (a.Options.NonDefaultSet() != b.Options.NonDefaultSet()) {
        RaiseStatus(status, S::Equivalent);
        AppendDescriptionLine(description, QStringLiteral("Options are \"%1\" in %2 and \"%3\" in %4")
                                               .arg(OptionsDescription(a), SourceSideText(), OptionsDescription(b),
                                                    TargetSideText()));
        return;
    }
    const bool fillA = a.Options.Has(TQFSQLWithOption::woFillFactor);
    const bool fillB = b.Options.Has(TQFSQLWithOption::woFillFactor);
    if (fillA != fillB
        || (fillA
            && a.Options.IntValueOf(TQFSQLWithOption::woFillFactor)
                   != b.Options.IntValueOf(TQFSQLWithOption::woFillFactor)))
        RaiseStatus(status, S::Equivalent);
}

bool SameColumnList(const TQFOwnedList<TQFSQLConstraintField> &a, const TQFOwnedList<TQFSQLConstraintField> &b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!SameText(a.At(i)->ColumnName, b.At(i)->ColumnName) || a.At(i)->SortOrder != b.At(i)->SortOrder)
            return false;
    return true;
}

} // namespace

TItemEqualStatus CompareConstraints(const TQFSQLConstraint &a, const TQFSQLConstraint &b, const TAppOptions &options,
                                    QString &description, bool &errorFlag, QString &errorText)
{
    const QString source = SourceSideText();
    const QString target = TargetSideText();
    S status = S::Equal;
    description.clear();
    errorFlag = false;
    errorText.clear();

    if (!options.IgnoreSimpleConstraintDiffs)
        CompareOptions(a, b, status, description);
    if (a.ForReplication != b.ForReplication) {
        RaiseStatus(status, S::Equivalent);
        AppendDescriptionLine(description, QStringLiteral("Replication option is \"%1\" in %2 and \"%3\" in %4")
                                               .arg(ReplicationText(a), source, ReplicationText(b), target));
    }
    if (a.Name != b.Name) {
        RaiseStatus(status, S::CaseDiffers);
        AppendDescriptionLine(description, QStringLiteral("Constraint name is \"%1\" in %2 and \"%3\" in %4")
                                               .arg(a.Name, source, b.Name, target));
    }
    if (a.IsClustered != b.IsClustered) {
        RaiseStatus(status, S::Different);
        AppendDescriptionLine(description,
                              (a.IsClustered ? QStringLiteral("Constraint is clustered in %1 and not clustered in %2")
                                             : QStringLiteral("Constraint is not clustered in %1 and clustered in %2"))
                                  .arg(source, target));
    }
    if (a.IsColumnStore != b.IsColumnStore) {
        RaiseStatus(status, S::Different);
        AppendDescriptionLine(description,
                              (a.IsColumnStore ? QStringLiteral("Index is a columnstore index in %1 and not in %2")
                                               : QStringLiteral("Index is not a columnstore index in %1 but is in %2"))
                                  .arg(source, target));
    }
    if (a.IsHash != b.IsHash) {
        RaiseStatus(status, S::Different);
        AppendDescriptionLine(description,
                              (a.IsHash ? QStringLiteral("Index is a hash index in %1 and not in %2")
                                        : QStringLiteral("Index is not a hash index in %1 but is in %2"))
                                  .arg(source, target));
    }
    if (a.IsUnique != b.IsUnique) {
        RaiseStatus(status, S::Different);
        AppendDescriptionLine(description,
                              (a.IsUnique ? QStringLiteral("Constraint is unique in %1 and not unique in %2")
                                          : QStringLiteral("Constraint is not unique in %1 and unique in %2"))
                                  .arg(source, target));
    }
    if (a.Kind == b.Kind) {
        if (a.Kind == TConstraintKind::ckCheck && a.CheckText != b.CheckText)
            CompareCheckTexts(a, b, options, status, description, errorFlag, errorText);
        if (a.IsUnique == b.IsUnique) {
            CompareKeyColumns(a, b, options, status, description);
        } else {
            RaiseStatus(status, S::Different);
            AppendDescriptionLine(
                description,
                (a.IsUnique ? QStringLiteral("Constraint \"%1\" is unique in %2 and not unique in %3")
                            : QStringLiteral("Constraint \"%1\" is not unique in %2, but it is unique in %3"))
                    .arg(a.Name, source, target));
        }
        if (a.Kind == TConstraintKind::ckForeignKey) {
            if (a.OnDelete != b.OnDelete || a.OnUpdate != b.OnUpdate) {
                RaiseStatus(status, S::Different);
                AppendDescriptionLine(description, QStringLiteral("FK cascade options in %1 are \"%2\", and \"%3\" in %4")
                                                       .arg(source, CascadeDescription(a), CascadeDescription(b),
                                                            target));
            }
            CompareReferencedTables(a, b, status, description);
        }
        CompareIncludedColumns(a, b, status, description);
    } else {
        RaiseStatus(status, S::Different);
        AppendDescriptionLine(description, QStringLiteral("Constraint type in %1 is \"%2\", and is \"%3\" in %4")
                                               .arg(source, KindText(a.Kind), KindText(b.Kind), target));
    }
    CompareProperties(a, b, description, status);
    return status;
}

bool SameDefinition(const TQFSQLConstraint &a, const TQFSQLConstraint &b)
{
    if (a.IsUnnamed != b.IsUnnamed || a.IsClustered != b.IsClustered || a.IsPrimaryXml != b.IsPrimaryXml
        || a.IsUnique != b.IsUnique || a.Kind != b.Kind || a.ForReplication != b.ForReplication
        || a.IsColumnStore != b.IsColumnStore || a.IsHash != b.IsHash)
        return false;
    if (a.FileGroup != b.FileGroup || a.FileStreamFileGroup() != b.FileStreamFileGroup() || a.CheckText != b.CheckText
        || a.XmlIndexFor() != b.XmlIndexFor())
        return false;
    if (a.Kind == TConstraintKind::ckDefault && a.ColumnName != b.ColumnName)
        return false;
    if (!SameColumnList(a.Columns, b.Columns) || !SameColumnList(a.IncludedColumns(), b.IncludedColumns()))
        return false;
    if (a.ReferencedColumns.size() != b.ReferencedColumns.size())
        return false;
    for (const QString &column : a.ReferencedColumns)
        if (!b.ReferencedColumns.contains(column, Qt::CaseInsensitive))
            return false;
    // A key that points at another table, or acts otherwise, is not the same key.
    const bool hasTableA = bool(a.ReferencedTable);
    if (hasTableA != bool(b.ReferencedTable) || (hasTableA && !a.ReferencedTable->Equals(*b.ReferencedTable)))
        return false;
    return a.OnDelete == b.OnDelete && a.OnUpdate == b.OnUpdate;
}

// --- The pairing framework ---------------------------------------------------------------------

TTreeViewCompareResultData TQFConstraintComparer::ItemRecord(const TQFSQLSimpleNamedObject &item,
                                                             TItemEqualStatus status, const QString &description) const
{
    TTreeViewCompareResultData record;
    record.SubKind = TCompareSubKind::ConstraintOrIndex;
    record.NodeKind = TCompareNodeKind::SubNode;
    record.NodeType = TCompareNodeType::Constraint;
    record.ItemName = item.IsUnnamed ? item.DisplayName() : item.Name;
    record.Status = status;
    record.Description = description;
    return record;
}

TItemEqualStatus TQFConstraintComparer::Compare(const TQFSQLTableViewBase &first, const TQFSQLTableViewBase *second,
                                                bool reverse, TCompareSubItems &subItems)
{
    const S missingFromTarget = reverse ? S::MissingFromSource : S::MissingFromTarget;
    const S missingFromSource = reverse ? S::MissingFromTarget : S::MissingFromSource;
    bool allEqual = true;
    bool allEquivalent = true;
    bool hasUnnamed = false;
    QString description;

    TItemList otherUnnamed;
    TNamedItems names;
    if (second) {
        for (const TQFSQLSimpleNamedObject *item : Items(*second)) {
            if (CountsAsUnnamed(*item)) {
                otherUnnamed.push_back(item);
                hasUnnamed = true;
            } else {
                names.Add(item);
            }
        }
    }

    TItemList ownUnnamed;
    TItemList ownUnmatched;
    for (const TQFSQLSimpleNamedObject *item : Items(first)) {
        if (CountsAsUnnamed(*item)) {
            MatchUnnamed(*item, otherUnnamed, ownUnnamed, description, allEqual);
            continue;
        }
        const TQFSQLSimpleNamedObject *other = names.Take(item->Name);
        if (!other) {
            ownUnmatched.push_back(item);
            allEqual = false;
            allEquivalent = false;
            continue;
        }
        QString pairDescription;
        const S status = ComparePair(*item, *other, pairDescription);
        subItems.push_back(ItemRecord(*item, status, pairDescription));
        if (status != S::Equal)
            allEqual = false;
        if (!CountsAsEquivalent(status))
            allEquivalent = false;
    }
    if (!ownUnnamed.empty())
        hasUnnamed = true;

    const TItemList onlyInSecond = names.Remaining();
    for (const TQFSQLSimpleNamedObject *item : onlyInSecond)
        subItems.push_back(ItemRecord(*item, missingFromSource, QString()));
    const bool leftOver = !ownUnmatched.empty() || !onlyInSecond.empty();
    if (leftOver) {
        allEqual = false;
        allEquivalent = false;
    }
    for (const TQFSQLSimpleNamedObject *item : ownUnmatched)
        subItems.push_back(ItemRecord(*item, missingFromTarget, QString()));

    if (hasUnnamed)
        subItems.push_back(unnamedRecord(ownUnnamed, otherUnnamed, reverse, description, allEqual, allEquivalent));

    if (!allEqual)
        return allEquivalent ? S::SubItemsEquivalent : S::SomeSubItemsDiffer;
    return leftOver ? S::SomeSubItemsDiffer : S::Equal;
}

TTreeViewCompareResultData TQFConstraintComparer::unnamedRecord(TItemList &ownUnnamed, TItemList &otherUnnamed,
                                                                bool reverse, QString description, bool &allEqual,
                                                                bool &allEquivalent) const
{
    TTreeViewCompareResultData record;
    record.SubKind = TCompareSubKind::ConstraintOrIndex;
    record.NodeKind = TCompareNodeKind::SubNode;
    record.NodeType = TCompareNodeType::UnnamedConstraint;
    record.ItemName = QStringLiteral("<< unnamed >>");
    record.Status = S::Equal;

    if (!ownUnnamed.empty() || !otherUnnamed.empty()) {
        // A table has at most one full-text index; a second one means the script is wrong.
        const auto takeFullText = [](TItemList &list, const char *side) -> const TQFSQLIndex * {
            const TQFSQLIndex *found = nullptr;
            for (auto it = list.begin(); it != list.end();) {
                if (IsFullTextIndex(*it)) {
                    if (found)
                        throw EQFKestrumGeneral(
                            QStringLiteral("Multiple full-text indexes on a single table (%1 script/database)!")
                                .arg(QLatin1String(side)));
                    found = static_cast<const TQFSQLIndex *>(*it);
                    it = list.erase(it);
                } else {
                    ++it;
                }
            }
            return found;
        };
        const TQFSQLIndex *ownFullText = takeFullText(ownUnnamed, "source");
        const TQFSQLIndex *otherFullText = takeFullText(otherUnnamed, "target");
        if (ownFullText && otherFullText) {
            record.ItemName = ownFullText->DisplayName();
            if (ownFullText->Equals(otherFullText)) {
                record.Status = S::Equal;
            } else {
                record.Status = S::Different;
                allEqual = false;
                allEquivalent = false;
            }
        } else {
            if (ownFullText) {
                record.ItemName = ownFullText->DisplayName();
                record.Status = reverse ? S::MissingFromSource : S::MissingFromTarget;
            } else if (otherFullText) {
                record.ItemName = otherFullText->DisplayName();
                record.Status = reverse ? S::MissingFromTarget : S::MissingFromSource;
            } else {
                record.Status = S::Different;
            }
            allEqual = false;
            allEquivalent = false;
        }
        for (const TQFSQLSimpleNamedObject *item : otherUnnamed)
            description += QStringLiteral("Not in source: %1\r\n").arg(NotInSourceText(*item));
    }
    record.Description = description;
    return record;
}

// --- Constraints of a table or view ------------------------------------------------------------

TQFConstraintComparer::TItemList TQFViewConstraintComparer::Items(const TQFSQLTableViewBase &owner) const
{
    TItemList items;
    for (const auto &constraint : owner.Constraints())
        items.push_back(constraint.get());
    return items;
}

bool TQFViewConstraintComparer::CountsAsUnnamed(const TQFSQLSimpleNamedObject &item) const
{
    const auto &constraint = static_cast<const TQFSQLConstraint &>(item);
    return constraint.Kind == TConstraintKind::ckCheck && constraint.IsUnnamed;
}

void TQFViewConstraintComparer::MatchUnnamed(const TQFSQLSimpleNamedObject &item, TItemList &otherUnnamed,
                                             TItemList &ownUnnamed, QString &description, bool &allEqual)
{
    const auto &constraint = static_cast<const TQFSQLConstraint &>(item);
    for (auto it = otherUnnamed.begin(); it != otherUnnamed.end(); ++it) {
        if (SameDefinition(constraint, *static_cast<const TQFSQLConstraint *>(*it))) {
            otherUnnamed.erase(it);
            return;
        }
    }
    ownUnnamed.push_back(&item);
    allEqual = false;
    description += QStringLiteral("Not in target: %1\r\n").arg(ShortDescription(constraint));
}

TItemEqualStatus TQFViewConstraintComparer::ComparePair(const TQFSQLSimpleNamedObject &a,
                                                        const TQFSQLSimpleNamedObject &b, QString &description)
{
    bool error = false;
    QString reason;
    const S status = CompareConstraints(static_cast<const TQFSQLConstraint &>(a),
                                        static_cast<const TQFSQLConstraint &>(b), m_options, description, error,
                                        reason);
    if (error) {
        ErrorFlag = true;
        ErrorText = QStringLiteral("Unable to compare constraints: %1").arg(reason);
    }
    return status;
}

QString TQFViewConstraintComparer::NotInSourceText(const TQFSQLSimpleNamedObject &item) const
{
    return ShortDescription(static_cast<const TQFSQLConstraint &>(item));
}

TItemEqualStatus CompareTableConstraints(const TQFSQLTableViewBase &first, const TQFSQLTableViewBase *second,
                                         bool reverse, const TAppOptions &options, TCompareSubItems &subItems,
                                         bool &errorFlag, QString &errorText)
{
    TQFViewConstraintComparer comparer(options);
    const S status = comparer.Compare(first, second, reverse, subItems);
    errorFlag = comparer.ErrorFlag;
    errorText = comparer.ErrorText;
    return status;
}

} // namespace kestrum
