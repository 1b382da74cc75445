// The host_keys records of the native core.
#pragma once

#include "torvane/schema/records_host_keys.h"
