// Which outside programs the native core finds installed, computed once per run.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/state/future_provider.h"
#include "torvane/schema/records_rdp_client.h"
#include "torvane/schema/records_vnc_client.h"

namespace torvane::app::state {

struct DependencyStatus {
  bool gcloudInstalled = false;
  std::size_t rdpClientCount = 0;
  std::size_t vncClientCount = 0;
  std::size_t dbClientCount = 0;
  bool sshfsAvailable = false;

  bool operator==(const DependencyStatus&) const = default;
};

// The five checks run at once; a failure of any fails the summary once all have ended.
extern torvane::state::FutureProvider<DependencyStatus> dependencyStatusProvider;
// A failed check gives an empty list.
extern torvane::state::FutureProvider<std::vector<RdpClientType>> availableRdpClientsProvider;
extern torvane::state::FutureProvider<std::vector<VncClientType>> availableVncClientsProvider;

}  // namespace torvane::app::state
