#include "model/user_types.h"

namespace kestrum {

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLUDDT::Clone() const
{
    return std::make_unique<TQFSQLUDDT>(*this);
}

void TQFSQLUDDT::Assign(const TQFSQLObjectWithProperties &source)
{
    if (auto type = dynamic_cast<const TQFSQLUDDT *>(&source))
        static_cast<TQFSQLUDDT &>(*this) = *type;
    else
        TQFSQLBaseObject::Assign(source);
}

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLTableType::Clone() const
{
    return std::make_unique<TQFSQLTableType>(*this);
}

void TQFSQLTableType::Assign(const TQFSQLObjectWithProperties &source)
{
    if (auto type = dynamic_cast<const TQFSQLTableType *>(&source))
        static_cast<TQFSQLTableType &>(*this) = *type;
    else
        TQFSQLType::Assign(source);
}

bool TQFSQLTableType::Equals(const TQFSQLType *other) const
{
    auto tableType = dynamic_cast<const TQFSQLTableType *>(other);
    return tableType && Table.SameFields(tableType->Table);
}

} // namespace kestrum
