#include "model/sql_field.h"

namespace kestrum {

std::unique_ptr<TQFSQLObjectWithProperties> TQFSQLField::Clone() const
{
    return std::make_unique<TQFSQLField>(*this);
}

void TQFSQLField::Assign(const TQFSQLObjectWithProperties &source)
{
    if (auto field = dynamic_cast<const TQFSQLField *>(&source))
        static_cast<TQFSQLField &>(*this) = *field;
    else
        TQFSQLType::Assign(source);
}

} // namespace kestrum
