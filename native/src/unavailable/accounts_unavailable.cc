// Operations whose implementation has not landed yet: each answers that it is not available.
#include "native/generated/handlers.h"
#include "native/src/unavailable/not_available.h"

namespace torvane::native::ops {

// The name passed to notAvailable appears in the thrown NativeErrorException's text, so it should
// stay equal to the function's own name for callers to see which entry point they reached.
void addGcloudAccount() { notAvailable("addGcloudAccount"); }
// No return statement is needed in this value-returning stub, because notAvailable is declared
// noreturn and control never reaches the end of the body.
bool checkGcloudAuth() { notAvailable("checkGcloudAuth"); }
std::string exportLogsToFile() { notAvailable("exportLogsToFile"); }
void gcloudLogin() { notAvailable("gcloudLogin"); }
void gcloudLogout() { notAvailable("gcloudLogout"); }
std::string getGcloudAccountEmail() { notAvailable("getGcloudAccountEmail"); }
std::string getUsername() { notAvailable("getUsername"); }
wire::List<GcloudAccount> listGcloudAccounts() { notAvailable("listGcloudAccounts"); }
wire::List<GcpProject> listProjects() { notAvailable("listProjects"); }
void removeGcloudAccount(const std::string&) { notAvailable("removeGcloudAccount"); }
void switchGcloudAccount(const std::string&) { notAvailable("switchGcloudAccount"); }

}  // namespace torvane::native::ops
