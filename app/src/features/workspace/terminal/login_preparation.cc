#include "app/src/features/workspace/terminal/login_preparation.h"

#include <glibmm/miscutils.h>

#include "app/src/bridge/api/api.h"
#include "app/src/features/common/login_user_name.h"

namespace torvane::app::features::workspace {

async::Future<std::string> authorizeLoginKey(int localPort, std::string userName) {
  co_await bridge::sftpListDir("localhost", static_cast<uint16_t>(localPort), userName, "/");
  const async::Future<std::string> naming = common::loginUserName();
  co_return co_await naming;
}

std::optional<std::filesystem::path> loginKeyFile() {
  const std::filesystem::path key =
      std::filesystem::path(Glib::get_home_dir()) / ".ssh" / "google_compute_engine";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(key, ec)) return std::nullopt;
  return key;
}

}  // namespace torvane::app::features::workspace
