// Whether the cloud CLI is installed and holds an authenticated account.
#pragma once

#include "platform/state/future_provider.h"

namespace torvane::app::state {

struct GcloudStatus {
  bool installed = false;
  // False whenever the CLI is not installed.
  bool authenticated = false;

  bool operator==(const GcloudStatus&) const = default;
};

// Fails when either native check fails.
extern torvane::state::FutureProvider<GcloudStatus> gcloudStatusProvider;

}  // namespace torvane::app::state
