/*
 * Copies and compares full-text catalogs, with Assign accepting a source known only by its base
 * type.
 */
#include "model/fulltext_catalog.h"

#include "model/model_text.h"

namespace kestrum {

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLFullTextCatalog::Clone() const
{
    return std::make_unique<TQFSQLFullTextCatalog>(*this);
}

void TQFSQLFullTextCatalog::Assign(const TQFSQLObjectWithProperties &source)
{
    // A source of another kind has none of the five catalog fields, so these keep their values.
    if (auto catalog = dynamic_cast<const TQFSQLFullTextCatalog *>(&source))
        static_cast<TQFSQLFullTextCatalog &>(*this) = *catalog;
    else
        TQFSQLBaseObject::Assign(source);
}

bool TQFSQLFullTextCatalog::Equals(const TQFSQLFullTextCatalog *other) const
{
    if (!other)
        return false;
    if (!SameText(FileGroup, other->FileGroup) || !SameText(Path, other->Path) || !SameText(Owner, other->Owner)
        || AccentSensitive != other->AccentSensitive || IsDefault != other->IsDefault)
        return false;
    // Past this test both names exist, so the dereference below is valid.
    if (!ObjectName || !other->ObjectName)
        return !ObjectName && !other->ObjectName;
    return ObjectName->Equals(other->ObjectName.get());
}

} // namespace kestrum
