// The diagnostics records of the native core.
#pragma once

#include "torvane/schema/records_diagnostics.h"
