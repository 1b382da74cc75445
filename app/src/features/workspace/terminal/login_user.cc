/*
 * Picks the login name for a VM: the OS Login name from the core, or else a name derived from the
 * account's email.
 */
#include "app/src/features/workspace/terminal/login_user.h"

#include "app/src/bridge/api/api.h"

namespace torvane::app {

async::Future<std::string> loginUserFor(const GcpInstance& vm) {
  if (vm.osLogin) co_return co_await bridge::getUsername();
  const std::string email = co_await bridge::getGcloudAccountEmail();
  co_return loginNameOfAccount(email);
}

std::string loginNameOfAccount(const std::string& email) {
  // Without '@', find returns npos and the whole address is kept. For example, "Ann.Lee@x" becomes
  // "ann_lee", and each byte outside ASCII becomes '_'.
  std::string name = email.substr(0, email.find('@'));
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!kept) c = '_';
  }
  return name;
}

}  // namespace torvane::app
