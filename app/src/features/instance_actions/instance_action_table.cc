// One row per action, in the grid's order. The menu sorts its groups by `menuOrder`.
#include <algorithm>
#include <array>

#include "app/src/features/common/mounts_on_closing_tunnels.h"
#include "app/src/features/connectivity_doctor/connectivity_doctor.h"
#include "app/src/features/database_connection_panel/database_connection_panel.h"
#include "app/src/features/diagnostics_panel/diagnostics_panel.h"
#include "app/src/features/instance_actions/connection_runs.h"
#include "app/src/features/instance_actions/instance_action.h"
#include "app/src/features/instance_actions/lifecycle_runs.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_manager_dialog.h"
#include "app/src/features/windows_credentials_dialog/windows_credentials_dialog.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/ui/texts.h"

namespace torvane::app {

async::Future<void> closeTunnelsOfInstance(ScreenContext context, InstanceRef vm) {
  return disconnectTunnelsOf(context, std::move(vm));
}

namespace {

using ui::N_;
namespace palette = ui::palette;
namespace runs = action_runs;

// When an action applies. "Idle": no tunnel of the VM is still connecting.
bool always(const InstanceFacts&) {
  return true;
}
bool never(const InstanceFacts&) {
  return false;
}
bool idle(const InstanceFacts& f) {
  return !f.busy;
}
bool running(const InstanceFacts& f) {
  return f.running;
}
bool runningIdle(const InstanceFacts& f) {
  return f.running && !f.busy;
}
bool runningWindows(const InstanceFacts& f) {
  return f.running && f.windows;
}
bool runningLinux(const InstanceFacts& f) {
  return f.running && !f.windows;
}
bool stopped(const InstanceFacts& f) {
  return f.stopped;
}
bool suspended(const InstanceFacts& f) {
  return f.suspended;
}
bool notRunningIdle(const InstanceFacts& f) {
  return !f.running && !f.busy;
}
bool suspendedIdle(const InstanceFacts& f) {
  return f.suspended && !f.busy;
}
bool connected(const InstanceFacts& f) {
  return f.connected;
}
bool notConnected(const InstanceFacts& f) {
  return !f.connected;
}
// A VM its project's list no longer holds leaves nothing to act on but tunnels still open to its
// old address: the grid enables an action only while the VM is listed, and those tunnels can be
// closed even while one of them is still connecting.
template <FactsTest test>
bool listed(const InstanceFacts& f) {
  return !f.gone && test(f);
}
bool idleOrGone(const InstanceFacts& f) {
  return f.gone || !f.busy;
}

// What the lifecycle rows say: their confirmation, and the snackbars of the menu and the grid.
constexpr runs::Lifecycle kStart{.menuProgress = N_("Starting instance…"),
                                 .progress = N_("Starting instance… This may take a few minutes."),
                                 .success = N_("Instance started successfully!"),
                                 .failure = N_("Failed to start instance: "),
                                 .operation = &ConnectionsNotifier::startInstanceWithMethod};
constexpr runs::Lifecycle kStop{
    .confirmTitle = N_("Stop Instance"),
    // TRANSLATORS: %1 is the VM's name.
    .confirmMessage = N_("Are you sure you want to stop %1?\n\nThis will disconnect all active "
                         "tunnels and shut down the instance."),
    .confirmLabel = N_("Stop"),
    .destructive = true,
    .disconnectFirst = true,
    .menuProgress = N_("Stopping instance…"),
    .progress = N_("Stopping instance… This may take a few minutes."),
    .success = N_("Instance stopped successfully!"),
    .failure = N_("Failed to stop instance: "),
    .operation = &ConnectionsNotifier::stopInstanceWithMethod};
constexpr runs::Lifecycle kReset{
    .confirmTitle = N_("Reset Instance"),
    // TRANSLATORS: %1 is the VM's name.
    .confirmMessage = N_("Are you sure you want to reset %1?\n\nThis will forcefully restart the "
                         "instance and disconnect all active tunnels."),
    .confirmLabel = N_("Reset"),
    .destructive = true,
    .disconnectFirst = true,
    .menuProgress = N_("Resetting instance…"),
    .progress = N_("Resetting instance… This may take a few minutes."),
    .success = N_("Instance reset successfully!"),
    .failure = N_("Failed to reset instance: "),
    .operation = &ConnectionsNotifier::resetInstanceWithMethod};
// The tunnel manager's suspend closes the VM's tunnels itself.
constexpr runs::Lifecycle kSuspend{
    .confirmTitle = N_("Suspend Instance"),
    // TRANSLATORS: %1 is the VM's name.
    .confirmMessage = N_("Are you sure you want to suspend %1?\n\nThis will save the VM state to "
                         "disk and disconnect all active tunnels. You can resume it later."),
    .confirmLabel = N_("Suspend"),
    .menuProgress = N_("Suspending instance…"),
    .progress = N_("Suspending instance… This may take a few minutes."),
    .success = N_("Instance suspended successfully!"),
    .failure = N_("Failed to suspend instance: "),
    .operation = &ConnectionsNotifier::suspendInstanceWithMethod};
constexpr runs::Lifecycle kResume{.menuProgress = N_("Resuming instance…"),
                                  .progress = N_("Resuming instance… This may take a few minutes."),
                                  .success = N_("Instance resumed successfully!"),
                                  .failure = N_("Failed to resume instance: "),
                                  .operation = &ConnectionsNotifier::resumeInstanceWithMethod};

using G = MenuGroup;
constexpr std::nullopt_t plain = std::nullopt;

// clang-format off
constexpr std::array kActions{
//               id                 label                          menu label               icon                                            hue                   grid: place    enabled (both views)     menu: group      order  offered          grid run                                   menu run
  InstanceAction{"rdp",             N_("Connect RDP"),             "RDP",                   "preferences-desktop-remote-desktop-symbolic",  plain,                always,        listed<runningIdle>,     G::connections,  1,     runningWindows,  runs::rdp,                                 runs::rdpFromMenu},
  InstanceAction{"vnc",             N_("Connect VNC"),             "VNC",                   "view-reveal-symbolic",                         palette::green,       always,        listed<runningIdle>,     G::connections,  4,     runningLinux,    runs::vnc,                                 runs::vncFromMenu},
  InstanceAction{"ssh",             N_("Connect SSH"),             "SSH",                   "utilities-terminal-symbolic",                  plain,                always,        listed<runningIdle>,     G::connections,  3,     runningLinux,    runs::ssh,                                 runs::sshFromMenu},
  InstanceAction{"sftp",            N_("Open SFTP"),               "SFTP",                  "folder-open-symbolic",                         plain,                always,        listed<runningIdle>,     G::connections,  5,     runningLinux,    runs::sftp,                                runs::sftpFromMenu},
  InstanceAction{"custom-tunnel",   N_("Custom Tunnel"),           nullptr,                 "network-wired-symbolic",                       palette::purple,      always,        listed<runningIdle>,     G::none,         0,     never,           runs::customTunnel,                        nullptr},
  InstanceAction{"database",        N_("Database"),                nullptr,                 "drive-multidisk-symbolic",                     palette::deepPurple,  always,        listed<runningIdle>,     G::none,         0,     never,           runs::tool<showDatabaseConnectionPanel>,   nullptr},
  InstanceAction{"sshfs",           N_("Mount SSHFS"),             N_("Mount SSHFS"),       "folder-remote-symbolic",                       palette::teal,        always,        listed<runningIdle>,     G::connections,  6,     runningLinux,    runs::sshfs,                               runs::sshfsFromMenu},
  InstanceAction{"winpass",         N_("Windows Password"),        N_("Windows Password"),  "dialog-password-symbolic",                     palette::blue,        always,        listed<runningIdle>,     G::connections,  2,     runningWindows,  runs::tool<showWindowsCredentialsDialog>,  runs::tool<showWindowsCredentialsDialog>},
  InstanceAction{"diagnostics",     N_("Diagnostics"),             N_("Diagnostics"),       "applications-engineering-symbolic",            palette::orange,      always,        listed<always>,          G::tools,        1,     always,          runs::tool<showDiagnosticsPanel>,          runs::tool<showDiagnosticsPanel>},
  InstanceAction{"doctor",          N_("Doctor"),                  N_("Doctor"),            "applications-science-symbolic",                palette::teal,        always,        listed<always>,          G::tools,        2,     always,          runs::tool<showConnectivityDoctor>,        runs::tool<showConnectivityDoctor>},
  InstanceAction{"snapshots",       N_("Snapshots"),               N_("Snapshots"),         "camera-photo-symbolic",                        palette::indigo,      always,        listed<always>,          G::tools,        3,     always,          runs::tool<showSnapshotManager>,           runs::tool<showSnapshotManager>},
  // The grid's one tunnel button: closes the VM's tunnels while one is connected, else tests IAP.
  InstanceAction{"disconnect-all",  N_("Disconnect All Tunnels"),  nullptr,                 "network-offline-symbolic",                     palette::red,         connected,     idleOrGone,              G::none,         0,     never,           runs::disconnectAll,                       nullptr},
  InstanceAction{"test-iap",        N_("Test IAP Connection"),     nullptr,                 "network-transmit-receive-symbolic",            palette::blue,        notConnected,  listed<idle>,            G::none,         0,     never,           runs::testIap,                             nullptr},
  InstanceAction{"start",           N_("Start Instance"),          N_("Start"),             "media-playback-start-symbolic",                palette::green,       always,        listed<notRunningIdle>,  G::lifecycle,    4,     stopped,         runs::lifecycle<kStart>,                   runs::lifecycleFromMenu<kStart>},
  InstanceAction{"stop",            N_("Stop Instance"),           N_("Stop"),              "media-playback-stop-symbolic",                 palette::orange,      always,        listed<runningIdle>,     G::lifecycle,    1,     running,         runs::lifecycle<kStop>,                    runs::lifecycleFromMenu<kStop>},
  InstanceAction{"reset",           N_("Reset Instance"),          N_("Reset"),             "view-refresh-symbolic",                        palette::red,         always,        listed<runningIdle>,     G::lifecycle,    3,     running,         runs::lifecycle<kReset>,                   runs::lifecycleFromMenu<kReset>},
  InstanceAction{"suspend",         N_("Suspend Instance"),        N_("Suspend"),           "media-playback-pause-symbolic",                palette::amber,       always,        listed<runningIdle>,     G::lifecycle,    2,     running,         runs::lifecycle<kSuspend>,                 runs::lifecycleFromMenu<kSuspend>},
  InstanceAction{"resume",          N_("Resume Instance"),         N_("Resume"),            "media-skip-forward-symbolic",                  palette::green,       always,        listed<suspendedIdle>,   G::lifecycle,    5,     suspended,       runs::lifecycle<kResume>,                  runs::lifecycleFromMenu<kResume>},
};
// clang-format on

}  // namespace

std::span<const InstanceAction> instanceActions() {
  return kActions;
}

const InstanceAction* findInstanceAction(std::string_view id) {
  const auto* found = std::find_if(kActions.begin(), kActions.end(),
                                   [id](const InstanceAction& action) { return action.id == id; });
  return found == kActions.end() ? nullptr : &*found;
}

}  // namespace torvane::app
