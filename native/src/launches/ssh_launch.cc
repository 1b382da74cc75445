// Opens the cloud CLI's SSH session to a VM, through IAP, in a terminal window of its own.
#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/launches/detached_launch.h"
#include "native/src/logging/native_log.h"
#include "native/src/process/process_runner.h"

namespace torvane::native {
namespace {

struct Terminal {
  const char* program;
  // What comes before the command and its arguments.
  std::vector<std::string> commandFlag;
};

const std::vector<Terminal>& terminals() {
  static const std::vector<Terminal> known{
      {"x-terminal-emulator", {"-e"}}, {"gnome-terminal", {"--"}}, {"konsole", {"-e"}},
      {"xfce4-terminal", {"-x"}},      {"mate-terminal", {"-x"}},  {"kitty", {}},
      {"alacritty", {"-e"}},           {"xterm", {"-e"}},
  };
  return known;
}

}  // namespace

namespace ops {

void launchSsh(const std::string& projectId, const std::string& zone,
               const std::string& instanceName) {
  requireProjectId(projectId);
  requireZone(zone);
  requireResourceName("instance name", instanceName);
  const auto gcloud = findOnPath("gcloud");
  if (!gcloud) throw NativeErrorException("The Google Cloud CLI (gcloud) was not found on PATH");
  for (const auto& terminal : terminals()) {
    const auto program = findOnPath(terminal.program);
    if (!program) continue;
    std::vector<std::string> argv{*program};
    argv.insert(argv.end(), terminal.commandFlag.begin(), terminal.commandFlag.end());
    argv.insert(argv.end(), {*gcloud, "compute", "ssh", instanceName, "--zone=" + zone,
                             "--project=" + projectId, "--tunnel-through-iap"});
    launchDetached(argv);
    logInfo("Opened an SSH session to " + instanceName + " in " + terminal.program);
    return;
  }
  throw NativeErrorException(
      "No terminal emulator was found (x-terminal-emulator, gnome-terminal, konsole, "
      "xfce4-terminal, "
      "mate-terminal, kitty, alacritty or xterm)");
}

}  // namespace ops
}  // namespace torvane::native
