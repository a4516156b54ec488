#include "model/view_parts.h"

#include "model/model_text.h"

namespace kestrum {

bool TQFSQLAliasedTableRef::IsNamed(QStringView text) const
{
    return SameText(TableName.DisplayText(true), text);
}

} // namespace kestrum
