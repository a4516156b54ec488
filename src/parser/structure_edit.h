#pragma once

namespace kestrum {

class TDBStructure;
class TQFSQLBaseObject;

// Removes the object from whichever list of the structure holds it and frees it. False when
// no list holds it (the object is then left alone).
bool RemoveObjectFromStructure(TDBStructure &structure, const TQFSQLBaseObject *object);

} // namespace kestrum
