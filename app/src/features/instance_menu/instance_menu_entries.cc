#include "app/src/features/instance_menu/instance_menu_entries.h"

#include "app/src/features/gcloud_provider/instance_status.h"

namespace torvane::app {
namespace {

InstanceMenuEntry entry(std::string value, std::string en, std::string es, std::string icon,
                        std::optional<ui::Argb> colour = std::nullopt) {
  return InstanceMenuEntry{std::move(value), std::move(en), std::move(es), std::move(icon), colour};
}

InstanceMenuEntry divider() {
  return InstanceMenuEntry{};
}

InstanceMenuEntry resumeOrStart(std::string value, std::string en, std::string es) {
  return entry(std::move(value), std::move(en), std::move(es), "media-playback-start-symbolic",
               ui::palette::green);
}

}  // namespace

std::vector<InstanceMenuEntry> instanceMenuEntries(const GcpInstance& instance) {
  std::vector<InstanceMenuEntry> entries;
  if (instance.status == "RUNNING") {
    if (instance.isWindows) {
      entries.push_back(entry("rdp", "RDP", "RDP", "preferences-desktop-remote-desktop-symbolic"));
    } else {
      entries.push_back(entry("ssh", "SSH", "SSH", "utilities-terminal-symbolic"));
      entries.push_back(entry("vnc", "VNC", "VNC", "view-reveal-symbolic"));
      entries.push_back(entry("sftp", "SFTP", "SFTP", "folder-open-symbolic"));
    }
    entries.push_back(divider());
    entries.push_back(
        entry("stop", "Stop", "Detener", "media-playback-stop-symbolic", ui::palette::orange));
    entries.push_back(entry("suspend", "Suspend", "Suspender", "media-playback-pause-symbolic",
                            ui::palette::amber));
    entries.push_back(
        entry("reset", "Reset", "Reiniciar", "system-reboot-symbolic", ui::palette::red));
  } else if (isStoppedStatus(instance.status)) {
    entries.push_back(resumeOrStart("start", "Start", "Iniciar"));
  } else if (instance.status == "SUSPENDED") {
    entries.push_back(resumeOrStart("resume", "Resume", "Reanudar"));
  }
  return entries;
}

}  // namespace torvane::app
