// Why a tab's tunnel did not open, as the tunnel table's entry says: its kind and the raw text the
// native core gave, kept when the tab fails so that the tab tells what the tunnel manager tells.
#pragma once

#include <optional>
#include <string>

#include "app/src/features/common/failure_words.h"
#include "app/src/state/instances/instance_ref.h"
#include "app/src/state/tunnels/tunnel_table.h"

namespace torvane::app::features::workspace {

struct TunnelFailureCause {
  // The failure kind ("instance_not_running", …); none when the entry says none.
  std::optional<std::string> code;
  // The raw text, for Details; empty when there is none.
  std::string raw;
};

// The cause the VM's entry for `port` holds, read when the opening failed.
TunnelFailureCause tunnelFailureCause(const state::TunnelTable& table, const state::InstanceRef& vm,
                                      int port);

// `lead` and the cause in the active language, the raw text under Details:
// "<lead>: The instance is not running.".
common::FailureWords tunnelFailureWords(const std::string& lead, const TunnelFailureCause& cause);

}  // namespace torvane::app::features::workspace
