#include "model/computed_column.h"

namespace kestrum {

void TQFComputedColumnDefn::AddFunctionName(const QString &name)
{
    const QString lower = name.toLower();
    if (FunctionNamesLower.contains(lower))
        return;
    FunctionNamesLower.append(lower);
    FunctionNames.append(name);
}

void TQFComputedColumnDefn::Clear()
{
    Text.clear();
    NormalizedText.clear();
    FunctionNames.clear();
    FunctionNamesLower.clear();
}

} // namespace kestrum
