// Starts an RDP client on the local end of a tunnel to a VM's port 3389.
#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/launches/detached_launch.h"
#include "native/src/launches/launch_values.h"
#include "native/src/launches/remote_desktop_launch.h"

namespace torvane::native::launches {
namespace {

// FreeRDP reads the password into a buffer of 512 bytes, its end included.
constexpr size_t kFreeRdpPasswordBytes = 511;

KeyFileEntries remminaSettings(const RdpSettings& settings) {
  KeyFileEntries entries;
  if (settings.username) entries.emplace_back("username", *settings.username);
  if (settings.domain) entries.emplace_back("domain", *settings.domain);
  if (settings.width && settings.height) {
    entries.insert(entries.end(), {{"resolution_mode", "2"},
                                   {"resolution_width", std::to_string(*settings.width)},
                                   {"resolution_height", std::to_string(*settings.height)}});
  }
  // 4 is Remmina's full-screen view, 1 a window.
  entries.emplace_back("viewmode", settings.fullscreen ? "4" : "1");
  return entries;
}

void launchFreeRdp(const std::string& program, uint16_t port, const std::string& instanceName,
                   const RdpSettings& settings) {
  const bool version3 = program.ends_with("3");
  std::vector<std::string> argv{program, "/v:" + loopbackEndpoint(port), "/title:" + instanceName,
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
    // The password goes through standard input, never the command line. Given /u: (with /d: or
    // without), FreeRDP's "/from-stdin:force" asks for the password alone, one line read up to its
    // newline, and asks for nothing else once it has a user and a password: the input is that one
    // line. FreeRDP keeps the first kFreeRdpPasswordBytes of it.
    if (settings.password->size() > kFreeRdpPasswordBytes) {
      throw core::NativeErrorException(
          "The password is too long for FreeRDP, which takes at most " +
          std::to_string(kFreeRdpPasswordBytes) + " bytes");
    }
    argv.push_back("/from-stdin:force");
    input = *settings.password + "\n";
  }
  launchDetached(argv, input);
}

void startClient(const ClientChoice<RdpClientType>& choice, uint16_t port,
                 const std::string& instanceName, const RdpSettings& settings) {
  switch (choice.client) {
    case RdpClientType::remmina:
      launchRemmina(choice.program, instanceName, "RDP", port, remminaSettings(settings));
      break;
    case RdpClientType::freeRdp:
      launchFreeRdp(choice.program, port, instanceName, settings);
      break;
    case RdpClientType::krdc:
    case RdpClientType::gnomeConnections:
    case RdpClientType::mstsc: {
      const std::string user = settings.username ? uriEncoded(*settings.username) + "@" : "";
      launchDetached({choice.program, "rdp://" + user + loopbackEndpoint(port)});
      break;
    }
  }
  if (settings.password && choice.client != RdpClientType::freeRdp) {
    logging::logInfo(
        "The RDP client asks for the password itself: it takes none from another program");
  }
}

}  // namespace

}  // namespace torvane::native::launches

namespace torvane::native::ops {

RdpLaunchResult launchRdp(uint16_t localPort, const std::string& instanceName,
                          const RdpSettings& settings) {
  launches::requirePlainValue("user name", settings.username);
  launches::requirePlainValue("password", settings.password);
  launches::requirePlainValue("domain", settings.domain);
  const auto choice = launches::launchRemoteDesktop(
      localPort, instanceName, settings.client,
      launches::RemoteDesktopProtocol<RdpClientType>{
          "RDP client", launches::rdpClients(),
          "No RDP client is installed: install Remmina, FreeRDP (xfreerdp), KRDC or GNOME "
          "Connections",
          [&](const auto& chosen) {
            launches::startClient(chosen, localPort, instanceName, settings);
          }});
  return RdpLaunchResult{choice.client, choice.usedFallback};
}

}  // namespace torvane::native::ops
