#include "compare/property_compare.h"

#include "compare/compare_result.h"
#include "model/property_lists.h"

namespace kestrum {

void CompareProperties(const TQFSQLObjectWithProperties &a, const TQFSQLObjectWithProperties &b,
                       QString &description, TItemEqualStatus &status)
{
    if (SamePropertyLists(&a, &b))
        return;
    AppendDescriptionLine(description, PropertyListDiffersText());
    if (status == TItemEqualStatus::Equal)
        status = TItemEqualStatus::ExtPropsDiffer;
}

} // namespace kestrum
