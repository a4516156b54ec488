#pragma once

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace kestrum {

class TDBConstraint;
class TDBStructure;
class TQFSQLBaseObject;
class TQFSQLTable;

// The foreign keys of one structure filed under the table they point at, built in one pass.
// A change script asks for the keys pointing at every changed table; walking all tables and
// their constraints for each would make a script for a large database quadratic. The structure
// must not change while the index is in use.
class TForeignKeyIndex
{
public:
    using TKey = std::pair<TQFSQLTable *, TDBConstraint *>;

    explicit TForeignKeyIndex(const TDBStructure &structure);

    // The foreign keys that point at table, in the order of the structure's tables and of their
    // constraints: what TDBStructure::ForeignKeysTo answers.
    std::vector<TKey> KeysTo(const TQFSQLBaseObject &table) const;

private:
    // By the key of the referenced table's Name part.
    QHash<QString, std::vector<TKey>> m_byName;
};

} // namespace kestrum
