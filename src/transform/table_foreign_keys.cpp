#include "transform/table_foreign_keys.h"

#include "model/database_structure.h"
#include "model/db_constraint.h"
#include "model/model_text.h"
#include "model/name_compare.h"
#include "model/sql_table.h"

namespace kestrum {

TForeignKeyIndex::TForeignKeyIndex(const TDBStructure &structure)
{
    for (const auto &table : structure.Tables)
        for (const auto &constraint : table->Constraints())
            if (constraint->Kind == TConstraintKind::ckForeignKey && constraint->ReferencedTable())
                m_byName[NameKey(constraint->ReferencedTable()->Name)].emplace_back(table.get(), constraint.get());
}

std::vector<TForeignKeyIndex::TKey> TForeignKeyIndex::KeysTo(const TQFSQLBaseObject &table) const
{
    std::vector<TKey> keys;
    if (!table.ObjectName)
        return keys;
    const auto bucket = m_byName.constFind(NameKey(table.ObjectName->Name));
    if (bucket == m_byName.constEnd())
        return keys;
    for (const TKey &key : *bucket)
        if (CompareObjectNames(*key.second->ReferencedTable(), *table.ObjectName) != TNameCompareResult::NotEqual)
            keys.push_back(key);
    return keys;
}

} // namespace kestrum
