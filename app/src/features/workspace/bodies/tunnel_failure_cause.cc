/*
 * Reads a failed tunnel's cause from the tunnel table and puts it into words, preferring the
 * tunnel manager's message for a known kind over the raw text.
 */
#include "app/src/features/workspace/bodies/tunnel_failure_cause.h"

#include "app/src/features/tunnel_manager/tunnel_error_message.h"
#include "app/src/state/tunnels/tunnel_key.h"

namespace torvane::app::features::workspace {

// Empty unless the entry exists and is in error; a missing message becomes empty raw text.
TunnelFailureCause tunnelFailureCause(const state::TunnelTable& table, const state::InstanceRef& vm,
                                      int port) {
  const state::TunnelStatePtr entry = table.find(state::makeTunnelKey(vm, port));
  if (entry == nullptr || entry->status != state::TunnelStatus::error) return {};
  return {entry->errorCode, entry->errorMessage.value_or("")};
}

common::FailureWords tunnelFailureWords(const std::string& lead, const TunnelFailureCause& cause) {
  if (cause.code && !cause.code->empty()) {
    const std::string words = tunnel_manager::tunnelErrorMessage(*cause.code);
    // The raw text goes under Details only when it differs from the kind's message, so the same
    // words are not shown twice.
    return {lead + ": " + words, cause.raw == words ? std::string() : cause.raw};
  }
  // No kind: the raw text's own words, when there is one.
  if (cause.raw.empty()) return {lead, {}};
  const common::FailureWords told = common::failureWords(cause.raw);
  return {lead + ": " + told.words, told.details};
}

}  // namespace torvane::app::features::workspace
