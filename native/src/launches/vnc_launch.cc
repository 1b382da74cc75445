// Starts a VNC viewer on the local end of a tunnel to a VM's port 5900.
#include <sstream>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/launches/client_catalog.h"
#include "native/src/launches/connection_files.h"
#include "native/src/launches/detached_launch.h"
#include "native/src/launches/launch_values.h"
#include "native/src/logging/native_log.h"
#include "native/src/process/process_runner.h"

namespace torvane::native {
namespace {

std::vector<std::string> tigerVncQuality(VncQuality quality) {
  switch (quality) {
    case VncQuality::high:
      return {"-AutoSelect=0", "-FullColor=1", "-QualityLevel=9", "-CompressLevel=1"};
    case VncQuality::medium:
      return {"-AutoSelect=0", "-QualityLevel=6", "-CompressLevel=5"};
    case VncQuality::low:
      return {"-AutoSelect=0", "-FullColor=0", "-QualityLevel=2", "-CompressLevel=9"};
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
      return 1;
    case VncQuality::low:
      return 0;
    case VncQuality::auto_:
      break;
  }
  return 2;
}

// The password in the VNC password file format, made by TigerVNC's own tool; none without it.
std::optional<std::string> vncPasswordFileContent(const std::string& password) {
  if (!findOnPath("vncpasswd")) return std::nullopt;
  ProcessOptions options;
  options.input = password + "\n";
  options.timeout = std::chrono::seconds(10);
  const auto result = runProcess({"vncpasswd", "-f"}, options);
  if (!result.succeeded() || result.output.empty()) return std::nullopt;
  return result.output;
}

void launchTigerVnc(const std::string& program, uint16_t port, const VncSettings& settings) {
  std::vector<std::string> argv{program, "127.0.0.1::" + std::to_string(port)};
  for (auto& flag : tigerVncQuality(settings.quality)) argv.push_back(std::move(flag));
  if (settings.fullscreen) argv.push_back("-FullScreen");
  if (settings.viewOnly) argv.push_back("-ViewOnly");
  if (!settings.fullscreen && settings.width && settings.height) {
    argv.insert(argv.end(), {"-geometry", std::to_string(*settings.width) + "x" +
                                              std::to_string(*settings.height)});
  }
  std::optional<SecretFile> passwordFile;
  if (settings.password) {
    if (const auto content = vncPasswordFileContent(*settings.password)) {
      passwordFile.emplace(*content);
      argv.insert(argv.end(), {"-passwd", passwordFile->path().string()});
    } else {
      logWarning("vncpasswd is missing: the VNC viewer will ask for the password");
    }
  }
  launchDetached(argv);
  if (passwordFile) passwordFile->removeAfterRead();
}

std::string remminaFile(uint16_t port, const std::string& instanceName,
                        const VncSettings& settings) {
  std::ostringstream file;
  file << "[remmina]\nname=" << instanceName << "\nprotocol=VNC\nserver=127.0.0.1:" << port
       << "\nquality=" << remminaQuality(settings.quality)
       << "\nviewonly=" << (settings.viewOnly ? 1 : 0)
       << "\nviewmode=" << (settings.fullscreen ? 4 : 1) << "\n";
  return file.str();
}

}  // namespace

namespace ops {

VncLaunchResult launchVnc(uint16_t localPort, const std::string& instanceName,
                          const VncSettings& settings) {
  requireResourceName("instance name", instanceName);
  if (localPort == 0) throw NativeErrorException("Invalid local port 0");
  requirePlainValue("password", settings.password);
  const auto choice = chooseClient(vncClients(), std::optional(settings.client));
  if (!choice) {
    throw NativeErrorException(
        "No VNC viewer is installed: install Remmina, TigerVNC, KRDC or Vinagre");
  }
  const std::string uri = "vnc://127.0.0.1:" + std::to_string(localPort);
  switch (choice->client) {
    case VncClientType::remmina:
      launchDetached({choice->program, "-c",
                      writeConnectionFile(instanceName, ".remmina",
                                          remminaFile(localPort, instanceName, settings))
                          .string()});
      break;
    case VncClientType::tigerVnc:
      launchTigerVnc(choice->program, localPort, settings);
      break;
    case VncClientType::krdc:
      launchDetached({choice->program, uri});
      break;
    case VncClientType::vinagre:
      if (settings.fullscreen) {
        launchDetached({choice->program, "-f", uri});
      } else {
        launchDetached({choice->program, uri});
      }
      break;
  }
  logInfo("Started the VNC viewer " + toString(choice->client) + " for " + instanceName +
          (choice->usedFallback ? " (fallback)" : ""));
  return VncLaunchResult{choice->client, choice->usedFallback};
}

}  // namespace ops
}  // namespace torvane::native
