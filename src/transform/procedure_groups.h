#pragma once

#include "model/object_name.h"

#include <QString>
#include <vector>

namespace kestrum {

class TDBStructure;
class TQFSQLBaseObject;
class TQFSQLStoredProc;

// Numbered procedures («CREATE PROCEDURE p;2») form a group that the server drops only as a
// whole («DROP PROCEDURE p»; «DROP PROCEDURE [p;2]» names nothing). A change to one member is
// made by dropping the group and creating every member again.

// The group's name (owner and the name before «;») of a procedure, else an empty name.
TQFSQLObjectName ProcedureGroupName(const TQFSQLBaseObject &object);

// The procedures of the group in the structure («p» counts as «p;1»), by number.
std::vector<const TQFSQLStoredProc *> ProcedureGroupMembers(const TDBStructure &structure,
                                                            const TQFSQLObjectName &group);

// The procedure is numbered, or the structure holds numbered members of its group.
bool InProcedureGroup(const TQFSQLBaseObject &object, const TDBStructure *structure);

} // namespace kestrum
