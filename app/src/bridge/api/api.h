// The native operations, one function each, as the rest of the application calls them.
#pragma once

#include "app/generated/operations.h"
#include "app/src/bridge/api/bridge_generated.h"
