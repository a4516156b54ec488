#pragma once

#include <memory>
#include <vector>

namespace kestrum {

class TQFSQLBaseObject;
class TQFSQLDatabase;

// The objects of a database taken out of its lists for a comparison that frees each object as
// soon as its node is in the tree (nothing reads the structures afterwards), so that the tree
// grows into the memory the objects leave instead of adding to it.
class TReleasedObjects
{
public:
    explicit TReleasedObjects(TQFSQLDatabase &database);
    TReleasedObjects(const TReleasedObjects &) = delete;
    TReleasedObjects &operator=(const TReleasedObjects &) = delete;

    // Frees the object when it is one of those taken and still held; anything else is left
    // alone.
    void Release(const TQFSQLBaseObject *object);
    // The object is one of those taken and not freed yet.
    bool Holds(const TQFSQLBaseObject *object) const;

private:
    // The place of a taken object, freed or not; m_objects.size() for an object not taken.
    size_t placeOf(const TQFSQLBaseObject *object) const;

    // In address order; m_addresses[i] is where m_objects[i] was, freed or not.
    std::vector<std::unique_ptr<TQFSQLBaseObject>> m_objects;
    std::vector<const TQFSQLBaseObject *> m_addresses;
};

} // namespace kestrum
