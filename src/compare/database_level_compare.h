#pragma once

#include "compare/item_equal_status.h"

#include <QString>
#include <vector>

namespace kestrum {

class TDBStructure;
class TQFSQLFullTextCatalog;

// The comparison of what belongs to the database as a whole: the full-text state and the
// full-text catalogs. The four catalog lists also tell the change-script generator which
// catalogs to create, drop or alter. The catalogs are not owned (the structures own them).
class TDBStructureCompare
{
public:
    void Compare(const TDBStructure &source, const TDBStructure &target);

    // Catalogs of the target with no source catalog of the same name.
    std::vector<const TQFSQLFullTextCatalog *> TargetOnly;
    // Catalogs of the source with no target catalog of the same name.
    std::vector<const TQFSQLFullTextCatalog *> SourceOnly;
    // Pairs of catalogs of the same name that differ, pairwise.
    std::vector<const TQFSQLFullTextCatalog *> ChangedSource;
    std::vector<const TQFSQLFullTextCatalog *> ChangedTarget;

    bool FullTextStatesDiffer = false;
    // "Full-Text Indexing property value is "…" in source and "…" in target" when the states
    // differ, else empty.
    QString Description;

    // The state image of the database as a whole: Different when the full-text states differ
    // or a catalog changed, else Equal when no catalog is missing on either side,
    // MissingFromSource or MissingFromTarget when catalogs are missing on one side only, and
    // Different when on both.
    int StateImage() const;
    // The same as a status: Different, Equal, MissingFromSource or MissingFromTarget.
    TItemEqualStatus Status() const;
};

} // namespace kestrum
