// Taking an object back out of a structure: needed when the project's filter rejects a
// statement that has already added its object, or when a statement fails half-way.
#include "parser/structure_edit.h"

#include "model/database_structure.h"

#include <type_traits>

namespace kestrum {
namespace {

template <class List>
bool removeFrom(List &list, const TQFSQLBaseObject *object)
{
    using Item = std::remove_pointer_t<decltype(list.At(0))>;
    const Item *item = dynamic_cast<const Item *>(object);
    if (!item)
        return false;
    const int index = list.IndexOf(item);
    if (index < 0)
        return false;
    list.Remove(index);
    return true;
}

} // namespace

bool RemoveObjectFromStructure(TDBStructure &structure, const TQFSQLBaseObject *object)
{
    if (!object)
        return false;
    return removeFrom(structure.Tables, object) || removeFrom(structure.Views, object) ||
           removeFrom(structure.StoredProcs, object) || removeFrom(structure.Functions, object) ||
           removeFrom(structure.Triggers, object) || removeFrom(structure.Defaults, object) ||
           removeFrom(structure.Rules, object) || removeFrom(structure.UDDTs, object) ||
           removeFrom(structure.Schemas, object) || removeFrom(structure.Roles, object) ||
           removeFrom(structure.XmlSchemaCollections, object) || removeFrom(structure.FullTextCatalogs, object) ||
           removeFrom(structure.UnknownObjects, object) || removeFrom(structure.UnsupportedObjects, object);
}

} // namespace kestrum
