// The gcp_rest_client records of the native core, and their converters from and to the gcloud
// ones.
#pragma once

#include "torvane/schema/records_gcp_rest_client.h"
