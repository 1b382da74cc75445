/*
 * Asks the native core to authorise the login key, sorts its failures, and finds the key file for
 * ssh.
 */
#include "app/src/features/workspace/terminal/login_preparation.h"

#include <glibmm/miscutils.h>

#include "app/src/bridge/api/api.h"
#include "app/src/state/accounts/gcp_error_type.h"

namespace torvane::app::features::workspace {

async::Future<std::string> authorizeLoginKey(state::InstanceRef vm) {
  return bridge::authorizeSshKey(vm.projectId, vm.zone, vm.name);
}

bool keyAuthorisationRefused(const std::string& printedFailure) {
  // Only a failure classified as permission denied gives true; any other text gives false.
  return state::classifyGcpError(printedFailure) == state::GcpErrorType::permissionDenied;
}

std::optional<std::filesystem::path> loginKeyFile() {
  const std::filesystem::path key =
      std::filesystem::path(Glib::get_home_dir()) / ".ssh" / "google_compute_engine";
  // With the error-code overload nothing throws: a missing path or one that cannot be examined
  // counts as no file.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(key, ec)) return std::nullopt;
  return key;
}

}  // namespace torvane::app::features::workspace
