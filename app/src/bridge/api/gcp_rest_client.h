// The instance record of the native core's REST variant.
#pragma once

#include "torvane/schema/records_gcloud.h"
#include "torvane/schema/records_gcp_rest_client.h"

namespace torvane::bridge {

// The same ten values as a CLI-variant record; the labels list is shared, not copied.
inline GcpInstance toGcpInstance(const GcpInstanceClientLib& i) {
  return GcpInstance{i.name,   i.status, i.zone,   i.machineType, i.cpuCount,
                     i.memoryMb, i.diskGb, i.labels, i.osLogin,     i.isWindows};
}

}  // namespace torvane::bridge
