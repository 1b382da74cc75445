// Starts a VNC viewer on the local end of a tunnel to a VM's port 5900.
#include "native/generated/handlers.h"
#include "native/src/launches/connection_files.h"
#include "native/src/launches/detached_launch.h"
#include "native/src/launches/launch_values.h"
#include "native/src/launches/remote_desktop_launch.h"
#include "native/src/logging/native_log.h"
#include "native/src/process/process_runner.h"

namespace torvane::native::launches {
namespace {

// Each fixed level sets AutoSelect=0 along with its own QualityLevel and CompressLevel; medium
// leaves FullColor unset. auto_ only passes AutoSelect=1.
std::vector<std::string> tigerVncQuality(VncQuality quality) {
  switch (quality) {
    case VncQuality::high:
      return {"-AutoSelect=0", "-FullColor=1", "-QualityLevel=9", "-CompressLevel=1"};
    case VncQuality::medium:
      return {"-AutoSelect=0", "-QualityLevel=6", "-CompressLevel=5"};
    case VncQuality::low:
      return {"-AutoSelect=0", "-FullColor=0", "-QualityLevel=2", "-CompressLevel=9"};
    // auto_ breaks out of the switch so that the return after it covers auto_, and any other value
    // as well.
    case VncQuality::auto_:
      break;
  }
  return {"-AutoSelect=1"};
}

// Remmina's VNC quality: 9 best, 2 good, 1 medium, 0 poor.
int remminaQuality(VncQuality quality) {
  switch (quality) {
    case VncQuality::high:
      return 9;
    case VncQuality::medium:
      // Medium maps to 1 while auto_ falls through to 2, so auto_ gets a higher Remmina setting
      // than medium.
      return 1;
    case VncQuality::low:
      return 0;
    case VncQuality::auto_:
      break;
  }
  return 2;
}

// The password in the VNC password file format, made by TigerVNC's own tool; none (and a log
// line saying why) when the tool is missing or fails.
std::optional<std::string> vncPasswordFileContent(const std::string& password) {
  // Looked up first so that a missing tool gets its own warning rather than the report of a failed
  // run.
  if (!process::findOnPath("vncpasswd")) {
    logging::logWarning("vncpasswd is missing: the VNC viewer will ask for the password");
    return std::nullopt;
  }
  process::ProcessOptions options;
  // With -f the tool reads the password line from standard input and prints the file's content on
  // standard output. The 10-second limit keeps a hanging tool from holding up the launch.
  options.input = password + "\n";
  options.timeout = std::chrono::seconds(10);
  const auto result = process::runProcess({"vncpasswd", "-f"}, options);
  // A failed run and an empty output are both treated as no file, so no -passwd is added later.
  if (!result.succeeded() || result.output.empty()) {
    logging::logWarning("vncpasswd " + result.endDescription() +
                        " without a password file: the VNC viewer will ask for the password");
    return std::nullopt;
  }
  return result.output;
}

void launchTigerVnc(const std::string& program, uint16_t port, const VncSettings& settings) {
  // TigerVNC takes "host::port" for a port number rather than a display.
  std::vector<std::string> argv{program, "127.0.0.1::" + std::to_string(port)};
  for (auto& flag : tigerVncQuality(settings.quality)) argv.push_back(std::move(flag));
  if (settings.fullscreen) argv.push_back("-FullScreen");
  if (settings.viewOnly) argv.push_back("-ViewOnly");
  // Full screen takes precedence: -geometry is passed only in a window, and only when both width
  // and height are given.
  if (!settings.fullscreen && settings.width && settings.height) {
    argv.insert(argv.end(), {"-geometry", std::to_string(*settings.width) + "x" +
                                              std::to_string(*settings.height)});
  }
  // Declared outside the if so that the file still exists while launchDetached starts the viewer.
  // removeAfterRead is called only after launchDetached has returned.
  std::optional<SecretFile> passwordFile;
  if (settings.password) {
    // When vncpasswd gives no content, the viewer starts without -passwd and asks for the password
    // itself.
    if (const auto content = vncPasswordFileContent(*settings.password)) {
      passwordFile.emplace(*content);
      argv.insert(argv.end(), {"-passwd", passwordFile->path().string()});
    }
  }
  launchDetached(argv);
  if (passwordFile) passwordFile->removeAfterRead();
}

// quality comes from remminaQuality, viewonly is 0 or 1, and viewmode is 4 for full screen and 1
// for a window, as for RDP. No width or height is passed to Remmina here.
KeyFileEntries remminaSettings(const VncSettings& settings) {
  return {{"quality", std::to_string(remminaQuality(settings.quality))},
          {"viewonly", settings.viewOnly ? "1" : "0"},
          {"viewmode", settings.fullscreen ? "4" : "1"}};
}

void startClient(const ClientChoice<VncClientType>& choice, uint16_t port,
                 const std::string& instanceName, const VncSettings& settings) {
  // Used only by KRDC and Vinagre; unlike the RDP URIs, it carries no user name.
  const std::string uri = "vnc://" + loopbackEndpoint(port);
  switch (choice.client) {
    case VncClientType::remmina:
      launchRemmina(choice.program, instanceName, "VNC", port, remminaSettings(settings));
      break;
    case VncClientType::tigerVnc:
      launchTigerVnc(choice.program, port, settings);
      break;
    // KRDC gets only the URI, so quality, size, view-only and password are not passed to it.
    case VncClientType::krdc:
      launchDetached({choice.program, uri});
      break;
    case VncClientType::vinagre:
      // Vinagre takes full screen as -f; none of the other settings are passed to it.
      if (settings.fullscreen) {
        launchDetached({choice.program, "-f", uri});
      } else {
        launchDetached({choice.program, uri});
      }
      break;
  }
}

}  // namespace

}  // namespace torvane::native::launches

namespace torvane::native::ops {

VncLaunchResult launchVnc(uint16_t localPort, const std::string& instanceName,
                          const VncSettings& settings) {
  // Only the password is checked here, because launchRemoteDesktop checks the instance name and
  // the port. A line break in the password would split the single line piped into vncpasswd.
  launches::requirePlainValue("password", settings.password);
  const auto choice = launches::launchRemoteDesktop(
      localPort, instanceName, settings.client,
      launches::RemoteDesktopProtocol<VncClientType>{
          "VNC viewer", launches::vncClients(),
          "No VNC viewer is installed: install Remmina, TigerVNC, KRDC or Vinagre",
          [&](const auto& chosen) {
            // The captures are by reference, which holds because the lambda runs inside
            // launchRemoteDesktop while these arguments are still alive.
            launches::startClient(chosen, localPort, instanceName, settings);
          }});
  // The client in the result can differ from settings.client when the preferred one is not
  // installed; usedFallback says which case happened.
  return VncLaunchResult{choice.client, choice.usedFallback};
}

}  // namespace torvane::native::ops
