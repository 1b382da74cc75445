// Starts an RDP client on the local end of a tunnel to a VM's port 3389.
#include <sstream>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/launches/client_catalog.h"
#include "native/src/launches/connection_files.h"
#include "native/src/launches/detached_launch.h"
#include "native/src/launches/launch_values.h"
#include "native/src/logging/native_log.h"

namespace torvane::native {
namespace {

std::string endpoint(uint16_t port) {
  return "127.0.0.1:" + std::to_string(port);
}

std::string remminaFile(uint16_t port, const std::string& instanceName,
                        const RdpSettings& settings) {
  std::ostringstream file;
  file << "[remmina]\nname=" << instanceName << "\nprotocol=RDP\nserver=" << endpoint(port) << "\n";
  if (settings.username) file << "username=" << *settings.username << "\n";
  if (settings.domain) file << "domain=" << *settings.domain << "\n";
  if (settings.width && settings.height) {
    file << "resolution_mode=2\nresolution_width=" << *settings.width
         << "\nresolution_height=" << *settings.height << "\n";
  }
  // 4 is Remmina's full-screen view, 1 a window.
  file << "viewmode=" << (settings.fullscreen ? 4 : 1) << "\n";
  return file.str();
}

void launchFreeRdp(const std::string& program, uint16_t port, const std::string& instanceName,
                   const RdpSettings& settings) {
  const bool version3 = program.ends_with("3");
  std::vector<std::string> argv{program, "/v:" + endpoint(port), "/title:" + instanceName,
                                version3 ? "/cert:tofu" : "/cert-tofu"};
  if (settings.username) argv.push_back("/u:" + *settings.username);
  if (settings.domain) argv.push_back("/d:" + *settings.domain);
  if (settings.fullscreen) {
    argv.push_back("/f");
  } else if (settings.width && settings.height) {
    argv.push_back("/size:" + std::to_string(*settings.width) + "x" +
                   std::to_string(*settings.height));
  }
  std::optional<std::string> input;
  if (settings.password && settings.username) {
    // The password goes through standard input, never the command line. FreeRDP asks for what the
    // command line left out: the domain (an empty answer) before the password.
    argv.push_back("/from-stdin:force");
    input = (settings.domain ? "" : "\n") + *settings.password + "\n";
  }
  launchDetached(argv, input);
}

}  // namespace

namespace ops {

RdpLaunchResult launchRdp(uint16_t localPort, const std::string& instanceName,
                          const RdpSettings& settings) {
  requireResourceName("instance name", instanceName);
  if (localPort == 0) throw NativeErrorException("Invalid local port 0");
  requirePlainValue("user name", settings.username);
  requirePlainValue("password", settings.password);
  requirePlainValue("domain", settings.domain);
  const auto choice = chooseClient(rdpClients(), std::optional(settings.client));
  if (!choice) {
    throw NativeErrorException(
        "No RDP client is installed: install Remmina, FreeRDP (xfreerdp), KRDC or GNOME "
        "Connections");
  }
  const std::string user = settings.username ? uriEncoded(*settings.username) + "@" : "";
  switch (choice->client) {
    case RdpClientType::remmina:
      launchDetached({choice->program, "-c",
                      writeConnectionFile(instanceName, ".remmina",
                                          remminaFile(localPort, instanceName, settings))
                          .string()});
      break;
    case RdpClientType::freeRdp:
      launchFreeRdp(choice->program, localPort, instanceName, settings);
      break;
    case RdpClientType::krdc:
    case RdpClientType::gnomeConnections:
    case RdpClientType::mstsc:
      launchDetached({choice->program, "rdp://" + user + endpoint(localPort)});
      break;
  }
  if (settings.password && choice->client != RdpClientType::freeRdp) {
    logInfo("The RDP client asks for the password itself: it takes none from another program");
  }
  logInfo("Started the RDP client " + toString(choice->client) + " for " + instanceName +
          (choice->usedFallback ? " (fallback)" : ""));
  return RdpLaunchResult{choice->client, choice->usedFallback};
}

}  // namespace ops
}  // namespace torvane::native
