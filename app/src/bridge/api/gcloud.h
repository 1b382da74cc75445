// The gcloud records of the native core.
#pragma once

#include "torvane/schema/records_gcloud.h"
