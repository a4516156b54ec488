/*
 * Compares constraints and indexes, pair by pair and as whole lists, and turns their differences
 * into a status, description lines and sub-item records. CompareTableConstraints builds a
 * TQFViewConstraintComparer, whose inherited Compare gathers both sides' items, pairs the named
 * ones and passes each pair through ComparePair to CompareConstraints. Unnamed check constraints
 * go to MatchUnnamed instead, which finds partners by definition. The pair helpers share one
 * status, moved by RaiseStatus, and one description they append to, so a finding adds to the
 * earlier ones. MatchUnnamed has to run before unnamedRecord, which reports on what the matching
 * left over.
 */
#include "compare/constraint_compare.h"

#include "compare/check_equivalence.h"
#include "compare/name_pairing.h"
#include "compare/property_compare.h"
#include "compare/sub_item_rollup.h"
#include "foundation/app_options.h"
#include "model/constraint_text.h"
#include "model/db_constraint.h"
#include "model/model_text.h"
#include "model/name_compare.h"
#include "model/object_name.h"
#include "model/sql_index.h"
#include "model/table_view_base.h"

#include <algorithm>

namespace kestrum {

namespace {

using S = TItemEqualStatus;

bool IsFullTextIndex(const TQFSQLSimpleNamedObject *item)
{
    // The cast gives null for an item that is not an index, and the result is then false. An index
    // counts either by its IndexKind or by being a TQFSQLFullTextIndex, so both ways of
    // representing one are caught.
    const auto *index = dynamic_cast<const TQFSQLIndex *>(item);
    return index
           && (index->IndexKind == TQFSQLIndexKind::ikFullText || dynamic_cast<const TQFSQLFullTextIndex *>(index));
}

QString SameColumnsMessage(const char *what)
{
    // Only %1 is filled here; the caller's four-argument arg() then fills %2 to %5. With what =
    // "primary" the text becomes "Constraint primary fields in %2 are ...", and the callers pass
    // source side, text A, text B, target side in that order.
    return QStringLiteral("Constraint %1 fields in %2 are \"%3\", and \"%4\" in %5").arg(QLatin1String(what));
}

// Raises status for two column texts that differ: to CaseDiffers when only the letter case
// differs, else to Different; adds the message.
void ColumnTextFinding(const QString &textA, const QString &textB, const char *what, S &status, QString &description)
{
    // Callers come here only once the texts are known to differ, so there is no equal case: "Id"
    // against "ID" gives CaseDiffers, "Id" against "Code" gives Different.
    RaiseStatus(status, SameText(textA, textB) ? S::CaseDiffers : S::Different);
    AppendDescriptionLine(description,
                          SameColumnsMessage(what).arg(SourceSideText(), textA, textB, TargetSideText()));
}

// Two conditions (of check constraints or of filtered indexes) that differ as written: the
// same once brackets, quotes, blanks and case are set aside is Equivalent; otherwise, with
// MiscParseCheckConstraints, the check-constraint equivalence decides (an equivalent
// condition counts as equal with MiscTreatCCAsEqual); a malformed condition is Different and
// reported. The line names both conditions.
void CompareConditions(const QString &textA, const QString &textB, const QString &message,
                       const TCompareContext &context, S &status, QString &description)
{
    const TAppOptions &options = context.Options;
    // The normalised test comes before both options, so "[a] > 0" against "a>0" is Equivalent
    // whatever MiscParseCheckConstraints and MiscTreatCCAsEqual say. The parsing comparison runs
    // only for conditions that this test cannot match.
    if (SameNormalised(textA, textB)) {
        RaiseStatus(status, S::Equivalent);
    } else if (!options.MiscParseCheckConstraints) {
        RaiseStatus(status, S::Different);
    } else {
        bool error = false;
        QString reason;
        switch (CompareCheckConstraints(textA, textB, error, reason)) {
        case TCheckCompareResult::Identical:
            break;
        case TCheckCompareResult::Equivalent:
            // With MiscTreatCCAsEqual the status stays as it was, but the line below is still
            // added; a caller that wants no text for an equal pair has to look at the status, as
            // MatchUnnamed does.
            if (!options.MiscTreatCCAsEqual)
                RaiseStatus(status, S::Equivalent);
            break;
        default:
            RaiseStatus(status, S::Different);
            break;
        }
        // A failure to read a condition goes to the context's problem list and does not stop the
        // comparison. A context built from the options alone drops it.
        if (error)
            context.Report(QStringLiteral("Unable to compare constraints: %1").arg(reason));
    }
    // All four texts go into one arg() call on purpose of substitution: a condition such as LIKE
    // '%2' holds a place marker itself, and chained arg() calls would replace it inside the text
    // already inserted.
    AppendDescriptionLine(description, message.arg(SourceSideText(), AbbreviateForMessage(textA),
                                                   AbbreviateForMessage(textB), TargetSideText()));
}

// CompareConstraints and MatchUnnamed both pass this to CompareConditions, so named and unnamed
// checks read alike. The places stand for source side, condition A, condition B and target side,
// the order in which CompareConditions fills them.
QString CheckMessage()
{
    return QStringLiteral("Check constraint definition in %1 is \"%2\", and \"%3\" in %4");
}

// The filegroup, or the partition scheme with its column.
QString StorageText(const TQFSQLConstraint &constraint)
{
    // The partition column decides the form: a file group text of ps with column Y gives "ps(Y)",
    // and without a column just "ps". Two constraints on the same scheme but partitioned by
    // different columns therefore differ in this text.
    const QString column = constraint.PartitionColumn();
    return column.isEmpty() ? constraint.FileGroup.Text()
                            : constraint.FileGroup.Text() + QLatin1Char('(') + column + QLatin1Char(')');
}

// A key column's order as ColumnsText writes it with the default order: none given is ASC.
TSortOrder WrittenOrder(TSortOrder order)
{
    // Lets a column written without an order match one written with ASC; only DESC against either
    // of them is a difference.
    return order == TSortOrder::NotGiven ? TSortOrder::Asc : order;
}

// Key columns that match one by one (names as written, orders) have equal column texts. Most
// keys of two scripts do, and their texts need not be built; lists that do not match are
// compared by their texts, which may still read alike.
bool SameKeyColumnList(const TQFSQLConstraint &a, const TQFSQLConstraint &b)
{
    // The counts have to agree before the loop, which uses the index of a to read b as well.
    if (a.Columns.Count() != b.Columns.Count())
        return false;
    for (int i = 0; i < a.Columns.Count(); ++i)
        if (a.Columns.NameAt(i) != b.Columns.NameAt(i)
            || WrittenOrder(a.Columns.OrderAt(i)) != WrittenOrder(b.Columns.OrderAt(i)))
            return false;
    return true;
}

// Stops at the first difference in the columns: when the key columns differ, neither the
// referenced columns nor the storage is looked at, and the description gets one line for the pair.
// Storage is reached only when both column lists read alike.
void CompareKeyColumns(const TQFSQLConstraint &a, const TQFSQLConstraint &b, const TAppOptions &options, S &status,
                       QString &description)
{
    if (!SameKeyColumnList(a, b)) {
        const QString columnsA = ColumnsText(a, true, true);
        const QString columnsB = ColumnsText(b, true, true);
        if (columnsA != columnsB) {
            ColumnTextFinding(columnsA, columnsB, "primary", status, description);
            return;
        }
    }
    // Meant for foreign keys; where both lists are empty they are equal and the step does nothing.
    // The lists are joined only after they are found to differ.
    if (a.ReferencedColumns() != b.ReferencedColumns()) {
        const QString referencedA = a.ReferencedColumns().join(QStringLiteral(", "));
        const QString referencedB = b.ReferencedColumns().join(QStringLiteral(", "));
        if (referencedA != referencedB) {
            ColumnTextFinding(referencedA, referencedB, "secondary", status, description);
            return;
        }
    }
    if (options.IncludeFileGroupsInCompare && StorageText(a) != StorageText(b)) {
        // A storage text that differs in letter case alone raises the status without a description
        // line. Any other storage difference counts as no more than Equivalent, unlike a
        // difference in columns, which can be Different.
        if (SameText(StorageText(a), StorageText(b))) {
            RaiseStatus(status, S::CaseDiffers);
        } else {
            RaiseStatus(status, S::Equivalent);
            AppendDescriptionLine(description, QStringLiteral("Device in %1 is \"%2\" and \"%3\" in %4")
                                                   .arg(SourceSideText(), StorageText(a), StorageText(b), TargetSideText()));
        }
    }
}

QString ReferencedTableText(const TQFSQLConstraint &constraint)
{
    // Gives an empty text for a constraint without a referenced table, so the message can be built
    // when only one side has one.
    return constraint.ReferencedTable() ? constraint.ReferencedTable()->DisplayText() : QString();
}

// A foreign key that points at another table is another key, even when its columns read alike.
void CompareReferencedTables(const TQFSQLConstraint &a, const TQFSQLConstraint &b, S &status, QString &description)
{
    const TQFSQLObjectName *tableA = a.ReferencedTable();
    const TQFSQLObjectName *tableB = b.ReferencedTable();
    // Two constraints without a referenced table have nothing to compare. If just one has a table,
    // result keeps its initial NotEqual and the pair becomes Different.
    if (!tableA && !tableB)
        return;
    TNameCompareResult result = TNameCompareResult::NotEqual;
    if (tableA && tableB)
        result = CompareObjectNames(*tableA, *tableB);
    // Equivalent names are accepted like exact ones: no status is raised and no line is added.
    // What remains is either a case difference or a different table.
    if (result == TNameCompareResult::Exact || result == TNameCompareResult::Equivalent)
        return;
    RaiseStatus(status, result == TNameCompareResult::CaseDiffers ? S::CaseDiffers : S::Different);
    AppendDescriptionLine(description, QStringLiteral("Constraint referenced table in %1 is \"%2\", and \"%3\" in %4")
                                           .arg(SourceSideText(), ReferencedTableText(a), ReferencedTableText(b),
                                                TargetSideText()));
}

// Keeps the order in which the columns were written, for the message only; the comparison itself
// uses SortedIncludedColumns.
QString IncludedColumnsText(const TQFSQLConstraint &constraint)
{
    QStringList names;
    for (const auto &column : constraint.IncludedColumns())
        names << column.ColumnName;
    return names.join(QStringLiteral(", "));
}

// The INCLUDE columns as a set: their order does not change the index.
QStringList SortedIncludedColumns(const TQFSQLConstraint &constraint)
{
    QStringList names;
    for (const auto &column : constraint.IncludedColumns())
        names << column.ColumnName;
    // Sorts by name key and falls back to the raw text when two keys are equal. Without that
    // second step the order of such names would be unspecified, as std::sort is not stable, and
    // two lists of the same names could come out unequal.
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
    // The sorted names are joined so that one SameText call can tell a pure case difference from
    // other columns: "a,b" against "A,b" is CaseDiffers, "a,b" against "a,c" is Different. The
    // message below shows the written order instead.
    const QString joinedA = sortedA.join(QLatin1Char(','));
    const QString joinedB = sortedB.join(QLatin1Char(','));
    RaiseStatus(status, SameText(joinedA, joinedB) ? S::CaseDiffers : S::Different);
    AppendDescriptionLine(description, SameColumnsMessage("included").arg(SourceSideText(), IncludedColumnsText(a),
                                                                         IncludedColumnsText(b), TargetSideText()));
}

// Differences in options never raise the status beyond Equivalent. The sets of non-default options
// are compared first, and a difference there adds a line and ends the check.
void CompareOptions(const TQFSQLConstraint &a, const TQFSQLConstraint &b, S &status, QString &description)
{
    const TQFSQLWithOptionList optionsA = a.Options();
    const TQFSQLWithOptionList optionsB = b.Options();
    if (optionsA.NonDefaultSet() != optionsB.NonDefaultSet()) {
        RaiseStatus(status, S::Equivalent);
        AppendDescriptionLine(description, QStringLiteral("Options are \"%1\" in %2 and \"%3\" in %4")
                                               .arg(OptionsDescription(a), SourceSideText(), OptionsDescription(b),
                                                    TargetSideText()));
        return;
    }
    // Reached when the non-default sets agree, which leaves the fill factor to compare by presence
    // and value. With 80 on one side and 90 on the other the status becomes Equivalent, and no
    // line is added. The values are read only when both sides give one.
    const bool fillA = optionsA.Has(TQFSQLWithOption::woFillFactor);
    const bool fillB = optionsB.Has(TQFSQLWithOption::woFillFactor);
    if (fillA != fillB
        || (fillA
            && optionsA.IntValueOf(TQFSQLWithOption::woFillFactor)
                   != optionsB.IntValueOf(TQFSQLWithOption::woFillFactor)))
        RaiseStatus(status, S::Equivalent);
}

// A check constraint is its condition: whether it was written beside a column or among the
// table's constraints (the column it keeps in the first case) changes nothing on the server.
bool KeyColumnsCount(const TQFSQLConstraint &constraint)
{
    return constraint.Kind != TConstraintKind::ckCheck;
}

// Compares position by position, names without regard to case but orders exactly as stored.
// NotGiven and Asc are thus unequal here, whereas SameKeyColumnList takes them as the same.
bool SameColumnList(const TQFSQLKeyColumnList &a, const TQFSQLKeyColumnList &b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!SameText(a.NameAt(i), b.NameAt(i)) || a.OrderAt(i) != b.OrderAt(i))
            return false;
    return true;
}

} // namespace

// Runs through the checks without stopping at the first difference, so description can end up with
// several lines and status reflects them together. Any text already in description is discarded.
// The result depends on which argument is a: the messages call a the source side and b the target
// side.
TItemEqualStatus CompareConstraints(const TQFSQLConstraint &a, const TQFSQLConstraint &b,
                                    const TCompareContext &context, QString &description)
{
    const TAppOptions &options = context.Options;
    const QString source = SourceSideText();
    const QString target = TargetSideText();
    S status = S::Equal;
    description.clear();

    // IgnoreSimpleConstraintDiffs leaves out the whole of CompareOptions, the fill factor
    // included; the checks that follow are not affected by it.
    if (!options.IgnoreSimpleConstraintDiffs)
        CompareOptions(a, b, status, description);
    if (a.ForReplication != b.ForReplication) {
        RaiseStatus(status, S::Equivalent);
        AppendDescriptionLine(description, QStringLiteral("Replication option is \"%1\" in %2 and \"%3\" in %4")
                                               .arg(ReplicationText(a), source, ReplicationText(b), target));
    }
    // Any difference in the names counts as CaseDiffers and no more. This suits pairs that were
    // matched by name, which is how Compare brings two constraints here.
    if (a.Name != b.Name) {
        RaiseStatus(status, S::CaseDiffers);
        AppendDescriptionLine(description, QStringLiteral("Constraint name is \"%1\" in %2 and \"%3\" in %4")
                                               .arg(a.Name, source, b.Name, target));
    }
    // This flag and the three after it are tested independently, each adding its own line and
    // making the pair Different. An index that is both clustered and unique on one side only
    // therefore gets a line for each.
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
    // The contents are compared only for constraints of the same kind. For a primary key against a
    // check, say, the difference in kind is reported alone, since their columns and conditions
    // have no counterpart in each other.
    if (a.Kind == b.Kind) {
        // Conditions equal to the letter skip CompareConditions, which would otherwise report them
        // as Equivalent and add a line.
        if (a.Kind == TConstraintKind::ckCheck && a.CheckText() != b.CheckText())
            CompareConditions(a.CheckText(), b.CheckText(), CheckMessage(), context, status, description);
        if (a.IsUnique == b.IsUnique) {
            // Keeps the column a check constraint remembers from being reported as a key column
            // difference.
            if (KeyColumnsCount(a))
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
            // Delete and update actions share one check and one line, so a key that differs in
            // both is reported once, with the full cascade text of each side.
            if (a.OnDelete() != b.OnDelete() || a.OnUpdate() != b.OnUpdate()) {
                RaiseStatus(status, S::Different);
                AppendDescriptionLine(description, QStringLiteral("FK cascade options in %1 are \"%2\", and \"%3\" in %4")
                                                       .arg(source, CascadeDescription(a), CascadeDescription(b),
                                                            target));
            }
            CompareReferencedTables(a, b, status, description);
        }
        CompareIncludedColumns(a, b, status, description);
        // A filtered index that covers other rows is another index.
        if (a.FilterText() != b.FilterText())
            CompareConditions(a.FilterText(), b.FilterText(),
                              QStringLiteral("Index filter in %1 is \"%2\", and \"%3\" in %4"), context, status,
                              description);
    } else {
        RaiseStatus(status, S::Different);
        AppendDescriptionLine(description, QStringLiteral("Constraint type in %1 is \"%2\", and is \"%3\" in %4")
                                               .arg(source, KindText(a.Kind), KindText(b.Kind), target));
    }
    // Runs for constraints of different kinds too, after all other findings, so its lines come
    // last in the description.
    CompareProperties(a, b, description, status);
    return status;
}

namespace {

// SameDefinition without the check condition.
bool SameDefinitionButCondition(const TQFSQLConstraint &a, const TQFSQLConstraint &b)
{
    // Decides yes or no for pairing, so any difference rules the candidate out, even one that
    // CompareConstraints would rate as Equivalent, such as ForReplication. Names are not compared,
    // which lets unnamed constraints match.
    if (a.IsUnnamed != b.IsUnnamed || a.IsClustered != b.IsClustered || a.IsPrimaryXml != b.IsPrimaryXml
        || a.IsUnique != b.IsUnique || a.Kind != b.Kind || a.ForReplication != b.ForReplication
        || a.IsColumnStore != b.IsColumnStore || a.IsHash != b.IsHash)
        return false;
    if (a.FileGroup != b.FileGroup || a.FileStreamFileGroup() != b.FileStreamFileGroup()
        || a.XmlIndexFor() != b.XmlIndexFor() || a.PartitionColumn() != b.PartitionColumn()
        || a.FilterText() != b.FilterText())
        return false;
    // A default belongs to one column, so the same default on another column is a different
    // definition.
    if (a.Kind == TConstraintKind::ckDefault && a.ColumnName() != b.ColumnName())
        return false;
    if ((KeyColumnsCount(a) && !SameColumnList(a.Columns, b.Columns))
        || !SameColumnList(a.IncludedColumns(), b.IncludedColumns()))
        return false;
    if (a.ReferencedColumns().size() != b.ReferencedColumns().size())
        return false;
    for (const QString &column : a.ReferencedColumns())
        if (!b.ReferencedColumns().contains(column, Qt::CaseInsensitive))
            return false;
    // A key that points at another table, or acts otherwise, is not the same key.
    const bool hasTableA = bool(a.ReferencedTable());
    // The first test ensures that both tables are present or both absent. Equals is therefore
    // reached only when both exist, and neither side is dereferenced while null.
    if (hasTableA != bool(b.ReferencedTable()) || (hasTableA && !a.ReferencedTable()->Equals(*b.ReferencedTable())))
        return false;
    return a.OnDelete() == b.OnDelete() && a.OnUpdate() == b.OnUpdate();
}

} // namespace

bool SameDefinition(const TQFSQLConstraint &a, const TQFSQLConstraint &b)
{
    // The conditions must agree to the letter, case and blanks included; MatchUnnamed deals with
    // looser matches in a separate pass.
    return a.CheckText() == b.CheckText() && SameDefinitionButCondition(a, b);
}

// --- The pairing framework ---------------------------------------------------------------------

TCompareSubItem TQFConstraintComparer::ItemRecord(const TQFSQLSimpleNamedObject &item, TItemEqualStatus status,
                                                  const QString &description) const
{
    TCompareSubItem record;
    record.SubKind = TCompareSubKind::ConstraintOrIndex;
    record.NodeKind = TCompareNodeKind::SubNode;
    record.NodeType = TCompareNodeType::Constraint;
    // Unnamed items can arrive here as well: the table comparer sets aside only unnamed checks, so
    // an unnamed key is paired like a named item and shown by its display name.
    record.ItemName = item.IsUnnamed ? item.DisplayName() : item.Name;
    record.Status = status;
    record.Description = description;
    return record;
}

// Works in passes: split the second side into unnamed and named items, walk the first side, then
// append what found no partner. A null second leaves both collections empty, so every named item
// of first is recorded as missing from the target, or from the source with reverse. Records are
// appended to subItems, which is not cleared.
TItemEqualStatus TQFConstraintComparer::Compare(const TQFSQLTableViewBase &first, const TQFSQLTableViewBase *second,
                                                bool reverse, TCompareSubItems &subItems)
{
    const S missingFromTarget = reverse ? S::MissingFromSource : S::MissingFromTarget;
    const S missingFromSource = reverse ? S::MissingFromTarget : S::MissingFromSource;

    TItemList otherUnnamed;
    TNamePairing<const TQFSQLSimpleNamedObject> names;
    if (second) {
        for (const TQFSQLSimpleNamedObject *item : Items(*second)) {
            if (CountsAsUnnamed(*item))
                otherUnnamed.push_back(item);
            else
                names.Add(item->Name, item);
        }
    }
    // Has to be taken before the loop, because MatchUnnamed removes partners from otherUnnamed. If
    // each side has one identical unnamed check, the list ends up empty, yet the unnamed record
    // must still be shown.
    const bool otherHasUnnamed = !otherUnnamed.empty();

    TSubItemRollUp rollUp;
    TUnnamedFindings findings;
    TItemList ownUnnamed;
    TItemList ownUnmatched;
    bool ownHasUnnamed = false;
    for (const TQFSQLSimpleNamedObject *item : Items(first)) {
        if (CountsAsUnnamed(*item)) {
            ownHasUnnamed = true;
            MatchUnnamed(*item, otherUnnamed, ownUnnamed, findings);
            continue;
        }
        const TQFSQLSimpleNamedObject *other = names.Take(item->Name);
        if (!other) {
            // Held back rather than recorded at once, so that the records come out as matched
            // items, then those only in second, then those only in first.
            ownUnmatched.push_back(item);
            continue;
        }
        QString pairDescription;
        const S status = ComparePair(*item, *other, pairDescription);
        subItems.push_back(ItemRecord(*item, status, pairDescription));
        rollUp.Add(status);
    }

    for (const TQFSQLSimpleNamedObject *item : names.Remaining()) {
        rollUp.AddUnpaired();
        subItems.push_back(ItemRecord(*item, missingFromSource, QString()));
    }
    for (const TQFSQLSimpleNamedObject *item : ownUnmatched) {
        rollUp.AddUnpaired();
        subItems.push_back(ItemRecord(*item, missingFromTarget, QString()));
    }

    // One record stands for all unnamed items together, matched or not, and it counts once in the
    // roll-up. It is added after the named ones.
    if (otherHasUnnamed || ownHasUnnamed) {
        TCompareSubItem record = unnamedRecord(ownUnnamed, otherUnnamed, reverse, findings);
        rollUp.Add(record.Status);
        subItems.push_back(std::move(record));
    }
    // Constraints never differ by Unicode type alone: what does not count as equivalent differs.
    const S result = rollUp.Result();
    return result == S::SubItemsUnicodeDiffer ? S::SomeSubItemsDiffer : result;
}

// The status and text start from what the matching found and change only if items are left over.
// Both lists are modified: full-text indexes are taken out of them, so the caller must not rely on
// their contents afterwards.
TCompareSubItem TQFConstraintComparer::unnamedRecord(TItemList &ownUnnamed, TItemList &otherUnnamed, bool reverse,
                                                     const TUnnamedFindings &findings) const
{
    TCompareSubItem record;
    record.SubKind = TCompareSubKind::ConstraintOrIndex;
    record.NodeKind = TCompareNodeKind::SubNode;
    record.NodeType = TCompareNodeType::UnnamedConstraint;
    record.ItemName = QStringLiteral("<< unnamed >>");
    record.Status = findings.PairedStatus;
    QString description = findings.Description;

    if (!ownUnnamed.empty() || !otherUnnamed.empty()) {
        // A table has at most one full-text index; a second one means the script is wrong.
        const auto takeFullText = [](TItemList &list, const char *side) -> const TQFSQLIndex * {
            const TQFSQLIndex *found = nullptr;
            for (auto it = list.begin(); it != list.end();) {
                if (IsFullTextIndex(*it)) {
                    // A second full-text index in the same list ends the comparison with an
                    // exception instead of being added to the problem list.
                    if (found)
                        throw EQFKestrumGeneral(
                            QStringLiteral("Multiple full-text indexes on a single table (%1 script/database)!")
                                .arg(QLatin1String(side)));
                    // IsFullTextIndex has just confirmed the type with a dynamic cast, so the
                    // static cast holds. erase() returns the next position, which is why only the
                    // other branch advances the iterator.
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
            // Equal full-text indexes leave the status from the matching as it is, while the
            // record still takes the index's display name.
            if (!ownFullText->Equals(otherFullText))
                record.Status = S::Different;
        } else if (ownFullText) {
            record.ItemName = ownFullText->DisplayName();
            record.Status = reverse ? S::MissingFromSource : S::MissingFromTarget;
        } else if (otherFullText) {
            record.ItemName = otherFullText->DisplayName();
            record.Status = reverse ? S::MissingFromTarget : S::MissingFromSource;
        } else {
            record.Status = S::Different;
        }
        // The full-text index is already out of the list, so it gets no line here. The leftovers
        // of the first side have no loop of their own, because MatchUnnamed writes their "Not in
        // target" lines as it goes.
        for (const TQFSQLSimpleNamedObject *item : otherUnnamed)
            description += QStringLiteral("Not in source: %1\r\n").arg(NotInSourceText(*item));
    }
    record.Description = description;
    return record;
}

// --- Constraints of a table or view ------------------------------------------------------------

TQFConstraintComparer::TItemList TQFViewConstraintComparer::Items(const TQFSQLTableViewBase &owner) const
{
    // The list holds plain pointers to constraints that the owner keeps, so it must not outlive
    // the owner or a change to its constraints.
    TItemList items;
    for (const auto &constraint : owner.Constraints())
        items.push_back(constraint.get());
    return items;
}

bool TQFViewConstraintComparer::CountsAsUnnamed(const TQFSQLSimpleNamedObject &item) const
{
    const auto &constraint = static_cast<const TQFSQLConstraint &>(item);
    // Only unnamed checks are matched by definition; an unnamed key or default goes through the
    // pairing by name. The cast relies on Items returning nothing but constraints.
    return constraint.Kind == TConstraintKind::ckCheck && constraint.IsUnnamed;
}

void TQFViewConstraintComparer::MatchUnnamed(const TQFSQLSimpleNamedObject &item, TItemList &otherUnnamed,
                                             TItemList &ownUnnamed, TUnnamedFindings &findings)
{
    const auto &constraint = static_cast<const TQFSQLConstraint &>(item);
    // Removes the first match from otherUnnamed, so a partner is used once: two identical checks
    // here against one there leave the second reported as not in target. It returns straight after
    // erase(), which invalidates the iterator; the returned pointer refers to the constraint
    // itself and stays valid.
    const auto take = [&otherUnnamed](auto matches) -> const TQFSQLConstraint * {
        for (auto it = otherUnnamed.begin(); it != otherUnnamed.end(); ++it) {
            const auto *other = static_cast<const TQFSQLConstraint *>(*it);
            if (matches(*other)) {
                otherUnnamed.erase(it);
                return other;
            }
        }
        return nullptr;
    };
    // The same condition as written first, so that a reformatted one never takes the partner
    // of an identical one.
    if (take([&](const TQFSQLConstraint &other) { return SameDefinition(constraint, other); }))
        return;
    const TQFSQLConstraint *reformatted = nullptr;
    // The option chooses the same kind of test that CompareConditions applies: parsed equivalence
    // with it, normalised text without it. Everything but the condition must still agree exactly.
    if (m_context.Options.MiscParseCheckConstraints)
        reformatted = take([&](const TQFSQLConstraint &other) {
            return SameDefinitionButCondition(constraint, other) && EquivalentConditions(constraint.CheckText(), other.CheckText());
        });
    else
        reformatted = take([&](const TQFSQLConstraint &other) {
            return SameDefinitionButCondition(constraint, other) && SameNormalised(constraint.CheckText(), other.CheckText());
        });
    if (reformatted) {
        QString lines;
        S status = S::Equal;
        CompareConditions(constraint.CheckText(), reformatted->CheckText(), CheckMessage(), m_context, status, lines);
        // With MiscTreatCCAsEqual a reformatted condition can come back as Equal, and its lines
        // are then dropped, so the unnamed record does not describe a difference it does not
        // count.
        if (status != S::Equal) {
            RaiseStatus(findings.PairedStatus, status);
            findings.Description += lines + QStringLiteral("\r\n");
        }
        return;
    }
    // Leaving the item in ownUnnamed is what makes unnamedRecord mark the record Different; the
    // line added here only explains it.
    ownUnnamed.push_back(&item);
    findings.Description += QStringLiteral("Not in target: %1\r\n").arg(ShortDescription(constraint));
}

TItemEqualStatus TQFViewConstraintComparer::ComparePair(const TQFSQLSimpleNamedObject &a,
                                                        const TQFSQLSimpleNamedObject &b, QString &description)
{
    // The casts rely on both items coming from Items, which supplies constraints only.
    return CompareConstraints(static_cast<const TQFSQLConstraint &>(a), static_cast<const TQFSQLConstraint &>(b),
                              m_context, description);
}

QString TQFViewConstraintComparer::NotInSourceText(const TQFSQLSimpleNamedObject &item) const
{
    return ShortDescription(static_cast<const TQFSQLConstraint &>(item));
}

TItemEqualStatus CompareTableConstraints(const TQFSQLTableViewBase &first, const TQFSQLTableViewBase *second,
                                         bool reverse, const TCompareContext &context, TCompareSubItems &subItems)
{
    TQFViewConstraintComparer comparer(context);
    return comparer.Compare(first, second, reverse, subItems);
}

} // namespace kestrum
