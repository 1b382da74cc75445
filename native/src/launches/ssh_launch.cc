// Opens the cloud CLI's SSH session to a VM, through IAP, in a terminal window of its own.
#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/launches/detached_launch.h"
#include "native/src/logging/native_log.h"
#include "native/src/process/process_runner.h"

namespace torvane::native::launches {
namespace {

// A terminal emulator and the arguments that come before the command it should run. kitty's list
// is empty because the command follows the program directly.
struct Terminal {
  const char* program;
  // What comes before the command and its arguments.
  std::vector<std::string> commandFlag;
};

// Tried in this order, and the first one found on PATH is used. The static list is built once, on
// the first call.
const std::vector<Terminal>& terminals() {
  static const std::vector<Terminal> known{
      {"x-terminal-emulator", {"-e"}}, {"gnome-terminal", {"--"}}, {"konsole", {"-e"}},
      {"xfce4-terminal", {"-x"}},      {"mate-terminal", {"-x"}},  {"kitty", {}},
      {"alacritty", {"-e"}},           {"xterm", {"-e"}},
  };
  return known;
}

}  // namespace

}  // namespace torvane::native::launches

namespace torvane::native::ops {

void launchSsh(const std::string& projectId, const std::string& zone,
               const std::string& instanceName) {
  // All three values are checked before anything runs, since each one ends up in gcloud's argument
  // list.
  gcloud::requireProjectId(projectId);
  gcloud::requireZone(zone);
  gcloud::requireResourceName("instance name", instanceName);
  // gcloud is passed to the terminal as the full path found here rather than as a bare name.
  const auto gcloud = process::findOnPath("gcloud");
  if (!gcloud)
    throw core::NativeErrorException("The Google Cloud CLI (gcloud) was not found on PATH");
  for (const auto& terminal : launches::terminals()) {
    const auto program = process::findOnPath(terminal.program);
    // A terminal that is not on PATH is skipped. One that is found but cannot start makes
    // launchDetached throw, and the next terminal is not tried.
    if (!program) continue;
    std::vector<std::string> argv{*program};
    argv.insert(argv.end(), terminal.commandFlag.begin(), terminal.commandFlag.end());
    // For gnome-terminal this gives: gnome-terminal -- <gcloud path> compute ssh <instance>
    // --zone=<zone> --project=<project> --tunnel-through-iap.
    argv.insert(argv.end(), {*gcloud, "compute", "ssh", instanceName, "--zone=" + zone,
                             "--project=" + projectId, "--tunnel-through-iap"});
    launches::launchDetached(argv);
    logging::logInfo("Opened an SSH session to " + instanceName + " in " + terminal.program);
    return;
  }
  // Reached only when none of the listed terminals is on PATH.
  throw core::NativeErrorException(
      "No terminal emulator was found (x-terminal-emulator, gnome-terminal, konsole, "
      "xfce4-terminal, "
      "mate-terminal, kitty, alacritty or xterm)");
}

}  // namespace torvane::native::ops
