// An instance the user found by hand, with the project it was looked up in, and its stored fields.
#pragma once

#include <string>

#include "app/src/services/storage_codecs.h"
#include "torvane/schema/records_gcp_rest_client.h"

namespace torvane::app::state {

struct ManualInstance {
  std::string projectId;
  GcpInstanceClientLib instance;

  // projectId, name, status, zone, machineType, cpuCount, memoryMb, diskGb, in this order; the
  // labels and the two flags are not kept.
  services::ManualFields toJson() const;
  // The five texts must be texts; the three numbers integers, empty texts or absent. Fails with a
  // GenericFailure otherwise.
  static ManualInstance fromJson(const services::ManualFields& fields);

  // The same project, instance name and zone.
  bool sameInstanceAs(const ManualInstance& other) const;

  bool operator==(const ManualInstance&) const = default;
};

}  // namespace torvane::app::state
