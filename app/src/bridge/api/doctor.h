// The doctor records of the native core.
#pragma once

#include "torvane/schema/records_doctor.h"
