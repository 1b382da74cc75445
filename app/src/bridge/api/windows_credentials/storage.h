// The Windows credential record of the native core. Its password exists only in memory.
#pragma once

#include "torvane/schema/records_windows_credentials.h"
