/*
 * Gives the clients the tunnel's local endpoint and starts Remmina on a connection file. The fixed
 * name, protocol and server entries come first and the caller's settings follow. The whole group
 * goes through writeConnectionFile before Remmina is run with -c on that file's path.
 */
#include "native/src/launches/remote_desktop_launch.h"

#include "native/src/launches/connection_files.h"
#include "native/src/launches/detached_launch.h"
#include "native/src/launches/key_file.h"

namespace torvane::native::launches {

std::string loopbackEndpoint(uint16_t port) {
  return "127.0.0.1:" + std::to_string(port);
}

void launchRemmina(const std::string& program, const std::string& instanceName,
                   const std::string& protocol, uint16_t port, const KeyFileEntries& settings) {
  // The instance name is also handed to writeConnectionFile, so it is checked before any file is
  // written.
  gcloud::requireResourceName("instance name", instanceName);
  KeyFileEntries entries{
      {"name", instanceName}, {"protocol", protocol}, {"server", loopbackEndpoint(port)}};
  entries.insert(entries.end(), settings.begin(), settings.end());
  launchDetached(
      {program, "-c",
       writeConnectionFile(instanceName, ".remmina", keyFileGroup("remmina", entries)).string()});
}

}  // namespace torvane::native::launches
