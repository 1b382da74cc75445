// Looks one instance up by project, zone and name: the REST variant first, the command-line one
// when that fails.
#pragma once

#include <exception>
#include <string>

#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"
#include "torvane/schema/records_gcloud.h"
#include "torvane/schema/records_gcp_rest_client.h"

namespace torvane::app::features::manual_instance {

struct FoundInstance {
  GcpInstanceClientLib instance;
  // "REST API" or "gcloud CLI".
  std::string source;
};

// Fails with the command-line variant's failure when both fail; the REST failure is only logged.
async::Future<FoundInstance> lookUpInstance(state::InstanceRef vm);

// The command line reports neither labels nor the Windows and OS Login facts reliably, so the
// instance counts as having none of them.
GcpInstanceClientLib instanceFromCli(const GcpInstance& instance);

}  // namespace torvane::app::features::manual_instance
