#pragma once

#include "compare/compare_result.h"
#include "compare/item_equal_status.h"
#include "foundation/exceptions.h"

#include <QString>
#include <vector>

namespace kestrum {

class TQFSQLConstraint;
class TQFSQLSimpleNamedObject;
class TQFSQLTableViewBase;
struct TAppOptions;

// Pairs the constraints (or indexes) of two tables or views and appends one record per pair,
// per item found on one side only, and one record for the unnamed items. Named items are
// paired by name without regard to case; the variants decide which items count as unnamed
// and how those are paired and compared.
class TQFConstraintComparer
{
public:
    virtual ~TQFConstraintComparer() = default;

    // Set when a pair could not be compared; ErrorText then says why.
    bool ErrorFlag = false;
    QString ErrorText;

    // second may be absent (everything of first is then missing from it). reverse exchanges
    // the two missing-from statuses (first is the target's object). The result is Equal,
    // SubItemsEquivalent or SomeSubItemsDiffer.
    TItemEqualStatus Compare(const TQFSQLTableViewBase &first, const TQFSQLTableViewBase *second, bool reverse,
                             TCompareSubItems &subItems);

protected:
    using TItemList = std::vector<const TQFSQLSimpleNamedObject *>;

    // The items of one side, in script order.
    virtual TItemList Items(const TQFSQLTableViewBase &owner) const = 0;
    // The item is paired by its definition rather than by its name.
    virtual bool CountsAsUnnamed(const TQFSQLSimpleNamedObject &item) const = 0;
    // Deals with an unnamed item of the first side: either pairs it with one of otherUnnamed
    // (taking that one out) or puts it into ownUnnamed, adding to description and clearing
    // allEqual as the variant requires.
    virtual void MatchUnnamed(const TQFSQLSimpleNamedObject &item, TItemList &otherUnnamed, TItemList &ownUnnamed,
                              QString &description, bool &allEqual) = 0;
    // Compares a pair of named items.
    virtual TItemEqualStatus ComparePair(const TQFSQLSimpleNamedObject &a, const TQFSQLSimpleNamedObject &b,
                                         QString &description) = 0;
    // How an item of the second side that found no partner is named in the unnamed record.
    virtual QString NotInSourceText(const TQFSQLSimpleNamedObject &item) const = 0;
    // The record of a named item (paired or found on one side only).
    virtual TTreeViewCompareResultData ItemRecord(const TQFSQLSimpleNamedObject &item, TItemEqualStatus status,
                                                  const QString &description) const;

private:
    TTreeViewCompareResultData unnamedRecord(TItemList &ownUnnamed, TItemList &otherUnnamed, bool reverse,
                                             QString description, bool &allEqual, bool &allEquivalent) const;
};

// The constraints of a table or view: keys, foreign keys, check and default constraints and
// indexes. Only unnamed check constraints are paired by definition.
class TQFViewConstraintComparer : public TQFConstraintComparer
{
public:
    explicit TQFViewConstraintComparer(const TAppOptions &options) : m_options(options) {}

protected:
    TItemList Items(const TQFSQLTableViewBase &owner) const override;
    bool CountsAsUnnamed(const TQFSQLSimpleNamedObject &item) const override;
    void MatchUnnamed(const TQFSQLSimpleNamedObject &item, TItemList &otherUnnamed, TItemList &ownUnnamed,
                      QString &description, bool &allEqual) override;
    TItemEqualStatus ComparePair(const TQFSQLSimpleNamedObject &a, const TQFSQLSimpleNamedObject &b,
                                 QString &description) override;
    QString NotInSourceText(const TQFSQLSimpleNamedObject &item) const override;

private:
    const TAppOptions &m_options;
};

// Compares one pair of constraints; a is the source's. Every finding raises the status and
// adds its line to description: options (unless IgnoreSimpleConstraintDiffs), replication,
// name case, clustering, uniqueness, then for the same kind the check condition, the key
// columns, the referenced columns and filegroup, the cascade actions, the referenced table of
// a foreign key and the INCLUDE columns of an index; a different kind; the extended
// properties. A check condition that could not be read sets errorFlag with the reason in
// errorText and counts as different.
TItemEqualStatus CompareConstraints(const TQFSQLConstraint &a, const TQFSQLConstraint &b, const TAppOptions &options,
                                    QString &description, bool &errorFlag, QString &errorText);

// The definitions match (used to pair unnamed check constraints): the same flags, kind,
// filegroups, condition, XML index target, default column, key and INCLUDE columns in order,
// referenced columns, referenced table and cascade actions.
bool SameDefinition(const TQFSQLConstraint &a, const TQFSQLConstraint &b);

// Runs TQFViewConstraintComparer on the constraints of two tables or views (second may be
// absent). When a check constraint could not be compared, errorFlag is set and errorText is
// "Unable to compare constraints: " with the reason.
TItemEqualStatus CompareTableConstraints(const TQFSQLTableViewBase &first, const TQFSQLTableViewBase *second,
                                         bool reverse, const TAppOptions &options, TCompareSubItems &subItems,
                                         bool &errorFlag, QString &errorText);

} // namespace kestrum
