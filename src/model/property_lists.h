#pragma once

namespace kestrum {

class TQFSQLObjectWithProperties;

// Two objects carry the same extended properties: the same number of them, and the same key
// texts once both lists are sorted, so the order of declaration plays no part. The texts are
// compared as written, in full Unicode: a value that differs in one character, in letter case
// or only in characters outside the ANSI code page makes the lists differ. False when either
// object is absent.
bool SamePropertyLists(const TQFSQLObjectWithProperties *a, const TQFSQLObjectWithProperties *b);

} // namespace kestrum
