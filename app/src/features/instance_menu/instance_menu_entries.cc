#include "app/src/features/instance_menu/instance_menu_entries.h"

#include "app/src/features/gcloud_provider/instance_status.h"
#include "platform/ui/texts.h"

namespace torvane::app {
namespace {

using ui::N_;

InstanceMenuEntry entry(std::string value, std::string label, std::string icon,
                        std::optional<ui::Argb> colour = std::nullopt) {
  return InstanceMenuEntry{std::move(value), std::move(label), std::move(icon), colour};
}

InstanceMenuEntry divider() {
  return InstanceMenuEntry{};
}

InstanceMenuEntry resumeOrStart(std::string value, std::string label) {
  return entry(std::move(value), std::move(label), "media-playback-start-symbolic",
               ui::palette::green);
}

}  // namespace

std::vector<InstanceMenuEntry> instanceMenuEntries(const GcpInstance& instance) {
  std::vector<InstanceMenuEntry> entries;
  if (instance.status == "RUNNING") {
    if (instance.isWindows) {
      entries.push_back(entry("rdp", "RDP", "preferences-desktop-remote-desktop-symbolic"));
      entries.push_back(entry("winpass", N_("Windows Password"), "dialog-password-symbolic"));
    } else {
      entries.push_back(entry("ssh", "SSH", "utilities-terminal-symbolic"));
      entries.push_back(entry("vnc", "VNC", "view-reveal-symbolic"));
      entries.push_back(entry("sftp", "SFTP", "folder-open-symbolic"));
      entries.push_back(entry("sshfs", N_("Mount SSHFS"), "folder-remote-symbolic"));
    }
    entries.push_back(divider());
    entries.push_back(
        entry("stop", N_("Stop"), "media-playback-stop-symbolic", ui::palette::orange));
    entries.push_back(
        entry("suspend", N_("Suspend"), "media-playback-pause-symbolic", ui::palette::amber));
    entries.push_back(entry("reset", N_("Reset"), "system-reboot-symbolic", ui::palette::red));
  } else if (isStoppedStatus(instance.status)) {
    entries.push_back(resumeOrStart("start", N_("Start")));
  } else if (instance.status == "SUSPENDED") {
    entries.push_back(resumeOrStart("resume", N_("Resume")));
  }
  // The instance tools, whatever the state.
  entries.push_back(divider());
  entries.push_back(entry("diagnostics", N_("Diagnostics"), "applications-engineering-symbolic",
                          ui::palette::orange));
  entries.push_back(entry("doctor", "Doctor", "applications-science-symbolic", ui::palette::teal));
  entries.push_back(entry("snapshots", "Snapshots", "camera-photo-symbolic", ui::palette::indigo));
  return entries;
}

}  // namespace torvane::app
