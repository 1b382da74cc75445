// Operations whose implementation has not landed yet: each answers that it is not available.
#include "native/generated/handlers.h"
#include "native/src/unavailable/not_available.h"

namespace torvane::native::ops {

// Each of these throws before reaching any keyring or the gcloud CLI, so nothing is read, stored
// or cleared.
uint32_t clearAllWindowsCredentials() { notAvailable("clearAllWindowsCredentials"); }
void deleteWindowsCredential(const std::string&, const std::string&, const std::string&) { notAvailable("deleteWindowsCredential"); }
// The WindowsCredential is never built, so this stub neither produces nor stores a password.
WindowsCredential generateWindowsPassword(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&) { notAvailable("generateWindowsPassword"); }
wire::List<WindowsCredential> getAllWindowsCredentials() { notAvailable("getAllWindowsCredentials"); }
WindowsCredential resetWindowsPassword(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&) { notAvailable("resetWindowsPassword"); }

}  // namespace torvane::native::ops
