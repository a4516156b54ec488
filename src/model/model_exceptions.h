#pragma once

#include "foundation/exceptions.h"

namespace kestrum {

// Errors of the SQL helpers (quoting for a server version, scripting through a client
// library). The database-access layer derives its own kinds from it.
KESTRUM_DECLARE_EXCEPTION(ESQLUtilError, EQFException)

// A model object was to be copied from an absent source.
KESTRUM_DECLARE_EXCEPTION(EQFCopyConstructFailure, EQFException)

} // namespace kestrum
