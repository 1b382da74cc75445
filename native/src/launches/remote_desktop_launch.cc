#include "native/src/launches/remote_desktop_launch.h"

#include "native/src/launches/connection_files.h"
#include "native/src/launches/detached_launch.h"

namespace torvane::native::launches {

std::string loopbackEndpoint(uint16_t port) {
  return "127.0.0.1:" + std::to_string(port);
}

void launchRemmina(const std::string& program, const std::string& instanceName,
                   const std::string& protocol, uint16_t port, const std::string& settings) {
  const std::string content = "[remmina]\nname=" + instanceName + "\nprotocol=" + protocol +
                              "\nserver=" + loopbackEndpoint(port) + "\n" + settings;
  launchDetached({program, "-c", writeConnectionFile(instanceName, ".remmina", content).string()});
}

}  // namespace torvane::native::launches
