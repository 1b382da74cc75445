// The snapshots records of the native core.
#pragma once

#include "torvane/schema/records_snapshots.h"
