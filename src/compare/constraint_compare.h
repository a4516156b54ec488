#pragma once

#include "compare/compare_context.h"
#include "compare/compare_result.h"
#include "compare/item_equal_status.h"
#include "foundation/exceptions.h"

#include <QString>
#include <vector>

namespace kestrum {

class TQFSQLConstraint;
class TQFSQLSimpleNamedObject;
class TQFSQLTableViewBase;

// Pairs the constraints (or indexes) of two tables or views and appends one record per pair,
// per item found on one side only, and one record for the unnamed items. Named items are
// paired by name without regard to case; the variants decide which items count as unnamed
// and how those are paired and compared. Problems met on the way go to the context.
class TQFConstraintComparer
{
public:
    explicit TQFConstraintComparer(const TCompareContext &context) : m_context(context) {}
    virtual ~TQFConstraintComparer() = default;

    // second may be absent (everything of first is then missing from it). reverse exchanges
    // the two missing-from statuses (first is the target's object). The result is Equal,
    // SubItemsEquivalent or SomeSubItemsDiffer.
    TItemEqualStatus Compare(const TQFSQLTableViewBase &first, const TQFSQLTableViewBase *second, bool reverse,
                             TCompareSubItems &subItems);

protected:
    using TItemList = std::vector<const TQFSQLSimpleNamedObject *>;

    // What the unnamed items of the first side found: the lines of the unnamed record and the
    // status their pairs raise it to (Equivalent for a reformatted condition).
    struct TUnnamedFindings
    {
        QString Description;
        TItemEqualStatus PairedStatus = TItemEqualStatus::Equal;
    };

    // The items of one side, in script order.
    virtual TItemList Items(const TQFSQLTableViewBase &owner) const = 0;
    // The item is paired by its definition rather than by its name.
    virtual bool CountsAsUnnamed(const TQFSQLSimpleNamedObject &item) const = 0;
    // Deals with an unnamed item of the first side: either pairs it with one of otherUnnamed
    // (taking that one out) or puts it into ownUnnamed, adding to the findings as the variant
    // requires.
    virtual void MatchUnnamed(const TQFSQLSimpleNamedObject &item, TItemList &otherUnnamed, TItemList &ownUnnamed,
                              TUnnamedFindings &findings) = 0;
    // Compares a pair of named items.
    virtual TItemEqualStatus ComparePair(const TQFSQLSimpleNamedObject &a, const TQFSQLSimpleNamedObject &b,
                                         QString &description) = 0;
    // How an item of the second side that found no partner is named in the unnamed record.
    virtual QString NotInSourceText(const TQFSQLSimpleNamedObject &item) const = 0;
    // The record of a named item (paired or found on one side only).
    virtual TCompareSubItem ItemRecord(const TQFSQLSimpleNamedObject &item, TItemEqualStatus status,
                                       const QString &description) const;

    const TCompareContext &m_context;

private:
    TCompareSubItem unnamedRecord(TItemList &ownUnnamed, TItemList &otherUnnamed, bool reverse,
                                  const TUnnamedFindings &findings) const;
};

// The constraints of a table or view: keys, foreign keys, check and default constraints and
// indexes. Only unnamed check constraints are paired by definition.
class TQFViewConstraintComparer : public TQFConstraintComparer
{
public:
    using TQFConstraintComparer::TQFConstraintComparer;

protected:
    TItemList Items(const TQFSQLTableViewBase &owner) const override;
    bool CountsAsUnnamed(const TQFSQLSimpleNamedObject &item) const override;
    // Pairs an unnamed check constraint with one of the same definition, the condition
    // compared through the check-constraint equivalence: a reformatted condition pairs too,
    // and makes the unnamed record Equivalent (unless MiscTreatCCAsEqual).
    void MatchUnnamed(const TQFSQLSimpleNamedObject &item, TItemList &otherUnnamed, TItemList &ownUnnamed,
                      TUnnamedFindings &findings) override;
    TItemEqualStatus ComparePair(const TQFSQLSimpleNamedObject &a, const TQFSQLSimpleNamedObject &b,
                                 QString &description) override;
    QString NotInSourceText(const TQFSQLSimpleNamedObject &item) const override;
};

// Compares one pair of constraints; a is the source's. Every finding raises the status and
// adds its line to description: options (unless IgnoreSimpleConstraintDiffs), replication,
// name case, clustering, uniqueness, then for the same kind the check condition, the key
// columns, the referenced columns and filegroup (with the partition column), the cascade
// actions, the referenced table of a foreign key, the INCLUDE columns and the filter of an
// index; a different kind; the extended properties. Conditions (checks and filters) are
// compared through the check-constraint equivalence. A malformed condition counts as
// different and reports "Unable to compare constraints: " with the reason to the context.
TItemEqualStatus CompareConstraints(const TQFSQLConstraint &a, const TQFSQLConstraint &b,
                                    const TCompareContext &context, QString &description);

// The definitions match (used to pair unnamed check constraints): the same flags, kind,
// filegroups, condition, XML index target, default column, key and INCLUDE columns in order,
// referenced columns, referenced table and cascade actions.
bool SameDefinition(const TQFSQLConstraint &a, const TQFSQLConstraint &b);

// Runs TQFViewConstraintComparer on the constraints of two tables or views (second may be
// absent). A check constraint that could not be compared is reported to the context as
// "Unable to compare constraints: " with the reason.
TItemEqualStatus CompareTableConstraints(const TQFSQLTableViewBase &first, const TQFSQLTableViewBase *second,
                                         bool reverse, const TCompareContext &context, TCompareSubItems &subItems);

} // namespace kestrum
