#pragma once

#include "foundation/exceptions.h"

namespace kestrum {

// A generator cannot copy what it was handed: an object of another class than its kind, or a
// new NOT NULL column of a rebuilt table with neither a default nor a working default.
KESTRUM_DECLARE_EXCEPTION(EQFCopyOperation, EQFException)

} // namespace kestrum
