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

namespace torvane::app::features::instance_actions {

// This is every request's default closeTunnels unless a caller sets another. It hands the VM's ref
// on to the shared helper that closes its tunnels.
async::Future<void> closeTunnelsOfInstance(ScreenContext context, state::InstanceRef vm) {
  return common::disconnectTunnelsOf(context, std::move(vm));
}

namespace {

using ui::N_;
namespace palette = ui::palette;
namespace runs = action_runs;

// When an action applies. "Idle": no tunnel of the VM is still connecting.
bool idle(const InstanceFacts& f) {
  // The tests are plain functions so that a row can store them as FactsTest pointers and listed<>
  // can take them as template arguments; a capturing lambda would fit neither.
  return !f.busy;
}
// The menu tests Stop, Suspend and Reset with this, so a running VM's lifecycle group lists them
// by menuOrder as Stop (1), Suspend (2), Reset (3).
bool running(const InstanceFacts& f) {
  return f.running;
}
// This enables every connection row and Stop, Reset and Suspend. A running VM with a tunnel still
// connecting gets none of them until busy clears.
bool runningIdle(const InstanceFacts& f) {
  return f.running && !f.busy;
}
// Windows VMs get RDP (menuOrder 1) and Windows Password (2) in the menu's connections group. The
// grid holds both rows whatever the OS, since their inOverview is left at alwaysApplies.
bool runningWindows(const InstanceFacts& f) {
  return f.running && f.windows;
}
// Other VMs get SSH (3), VNC (4), SFTP (5) and SSHFS (6), so the menu lists SSH before VNC while
// the grid, following the table, shows VNC first.
bool runningLinux(const InstanceFacts& f) {
  return f.running && !f.windows;
}
// The menu offers Start only for a stopped VM. Since stopped, suspended and running are separate
// facts, a VM for which none of them holds gets no lifecycle entry in the menu.
bool stopped(const InstanceFacts& f) {
  return f.stopped;
}
// The menu offers Resume, menuOrder 5, with this, so Resume sorts after any other lifecycle entry
// shown with it.
bool suspended(const InstanceFacts& f) {
  return f.suspended;
}
// This enables the grid's Start for any VM not running, a suspended one included. For example,
// running=false, suspended=true, busy=false gives true, although the menu offers Start only while
// stopped.
bool notRunningIdle(const InstanceFacts& f) {
  return !f.running && !f.busy;
}
// Resume needs suspended, not merely not running. A stopped VM keeps Resume disabled, and
// disabledReason then falls through to its last message.
bool suspendedIdle(const InstanceFacts& f) {
  return f.suspended && !f.busy;
}
// connected and notConnected are complements, so for any facts the grid holds exactly one of
// Disconnect All Tunnels and Test IAP Connection.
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
  // For example, listed<runningIdle> with gone=true and running=true gives false before running is
  // looked at. The tool rows use listed<alwaysApplies>, so they are enabled whenever the VM is
  // listed, even while it is stopped or busy.
  return !f.gone && test(f);
}
bool idleOrGone(const InstanceFacts& f) {
  // This is not wrapped in listed. With gone=true and busy=true it gives true, so Disconnect All
  // stays enabled for a VM that has left the list; with gone=false and busy=true it gives false.
  return f.gone || !f.busy;
}

// What the lifecycle rows say: their confirmation, and the snackbars of the menu and the grid.
constexpr runs::Lifecycle kStart{.menuProgress = N_("Starting instance…"),
                                 .progress = N_("Starting instance… This may take a few minutes."),
                                 .success = N_("Instance started successfully!"),
                                 .failure = N_("Failed to start instance: "),
                                 .operation = &state::ConnectionsNotifier::startInstanceWithMethod};
// Stop asks first, is marked destructive, and with disconnectFirst closes the VM's tunnels through
// the request's closeTunnels before its operation. kStart sets none of these fields and leaves
// them at their defaults.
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
    .operation = &state::ConnectionsNotifier::stopInstanceWithMethod};
// Reset closes the tunnels first as Stop does. kSuspend, which follows, leaves disconnectFirst
// unset, so its tunnels are not closed through closeTunnels.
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
    .operation = &state::ConnectionsNotifier::resetInstanceWithMethod};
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
    .operation = &state::ConnectionsNotifier::suspendInstanceWithMethod};
// Resume, like Start, sets no confirmation fields. Each of these constants is the template
// argument of both its row's run and its menuRun, so a change to its texts or operation reaches
// the grid and the menu alike.
constexpr runs::Lifecycle kResume{
    .menuProgress = N_("Resuming instance…"),
    .progress = N_("Resuming instance… This may take a few minutes."),
    .success = N_("Instance resumed successfully!"),
    .failure = N_("Failed to resume instance: "),
    .operation = &state::ConnectionsNotifier::resumeInstanceWithMethod};

using G = MenuGroup;

// std::array deduces InstanceAction and the count, 18, from this list, and the grid's order
// follows it. Every row sets enabled, which isEnabled calls directly, so a new row must set it
// too. Rows left at MenuGroup::none (Custom Tunnel, Database, Disconnect All, Test IAP) appear
// only in the grid, and each row with a group also sets menuRun. Ids must stay distinct, since
// they name the Gio actions and findInstanceAction returns the first match.
constexpr std::array kActions{
    InstanceAction{.id = "rdp",
                   .label = N_("Connect RDP"),
                   .menuLabel = "RDP",
                   .iconName = "preferences-desktop-remote-desktop-symbolic",
                   .enabled = listed<runningIdle>,
                   .menuGroup = G::connections,
                   .menuOrder = 1,
                   .inMenu = runningWindows,
                   .run = runs::rdp,
                   .menuRun = runs::rdpFromMenu},
    InstanceAction{.id = "vnc",
                   .label = N_("Connect VNC"),
                   .menuLabel = "VNC",
                   .iconName = "view-reveal-symbolic",
                   .hue = palette::green,
                   .enabled = listed<runningIdle>,
                   .menuGroup = G::connections,
                   .menuOrder = 4,
                   .inMenu = runningLinux,
                   .run = runs::vnc,
                   .menuRun = runs::vncFromMenu},
    InstanceAction{.id = "ssh",
                   .label = N_("Connect SSH"),
                   .menuLabel = "SSH",
                   .iconName = "utilities-terminal-symbolic",
                   .enabled = listed<runningIdle>,
                   .menuGroup = G::connections,
                   .menuOrder = 3,
                   .inMenu = runningLinux,
                   .run = runs::ssh,
                   .menuRun = runs::sshFromMenu},
    InstanceAction{.id = "sftp",
                   .label = N_("Open SFTP"),
                   .menuLabel = "SFTP",
                   .iconName = "folder-open-symbolic",
                   .enabled = listed<runningIdle>,
                   .menuGroup = G::connections,
                   .menuOrder = 5,
                   .inMenu = runningLinux,
                   .run = runs::sftp,
                   .menuRun = runs::sftpFromMenu},
    InstanceAction{.id = "custom-tunnel",
                   .label = N_("Custom Tunnel"),
                   .iconName = "network-wired-symbolic",
                   .hue = palette::purple,
                   .enabled = listed<runningIdle>,
                   .run = runs::customTunnel},
    InstanceAction{.id = "database",
                   .label = N_("Database"),
                   .iconName = "drive-multidisk-symbolic",
                   .hue = palette::deepPurple,
                   .enabled = listed<runningIdle>,
                   .run = runs::tool<database_connection_panel::showDatabaseConnectionPanel>},
    InstanceAction{.id = "sshfs",
                   .label = N_("Mount SSHFS"),
                   .menuLabel = N_("Mount SSHFS"),
                   .iconName = "folder-remote-symbolic",
                   .hue = palette::teal,
                   .enabled = listed<runningIdle>,
                   .menuGroup = G::connections,
                   .menuOrder = 6,
                   .inMenu = runningLinux,
                   .run = runs::sshfs,
                   .menuRun = runs::sshfsFromMenu},
    InstanceAction{.id = "winpass",
                   .label = N_("Windows Password"),
                   .menuLabel = N_("Windows Password"),
                   .iconName = "dialog-password-symbolic",
                   .hue = palette::blue,
                   .enabled = listed<runningIdle>,
                   .menuGroup = G::connections,
                   .menuOrder = 2,
                   .inMenu = runningWindows,
                   .run = runs::tool<windows_credentials_dialog::showWindowsCredentialsDialog>,
                   .menuRun = runs::tool<windows_credentials_dialog::showWindowsCredentialsDialog>},
    InstanceAction{.id = "diagnostics",
                   .label = N_("Diagnostics"),
                   .menuLabel = N_("Diagnostics"),
                   .iconName = "applications-engineering-symbolic",
                   .hue = palette::orange,
                   .enabled = listed<alwaysApplies>,
                   .menuGroup = G::tools,
                   .menuOrder = 1,
                   .inMenu = alwaysApplies,
                   .run = runs::tool<diagnostics_panel::showDiagnosticsPanel>,
                   .menuRun = runs::tool<diagnostics_panel::showDiagnosticsPanel>},
    InstanceAction{.id = "doctor",
                   .label = N_("Doctor"),
                   .menuLabel = N_("Doctor"),
                   .iconName = "applications-science-symbolic",
                   .hue = palette::teal,
                   .enabled = listed<alwaysApplies>,
                   .menuGroup = G::tools,
                   .menuOrder = 2,
                   .inMenu = alwaysApplies,
                   .run = runs::tool<connectivity_doctor::showConnectivityDoctor>,
                   .menuRun = runs::tool<connectivity_doctor::showConnectivityDoctor>},
    InstanceAction{.id = "snapshots",
                   .label = N_("Snapshots"),
                   .menuLabel = N_("Snapshots"),
                   .iconName = "camera-photo-symbolic",
                   .hue = palette::indigo,
                   .enabled = listed<alwaysApplies>,
                   .menuGroup = G::tools,
                   .menuOrder = 3,
                   .inMenu = alwaysApplies,
                   .run = runs::tool<snapshot_manager_dialog::showSnapshotManager>,
                   .menuRun = runs::tool<snapshot_manager_dialog::showSnapshotManager>},
    // The grid's one tunnel button: closes the VM's tunnels while one is connected, else tests IAP.
    InstanceAction{.id = "disconnect-all",
                   .label = N_("Disconnect All Tunnels"),
                   .iconName = "network-offline-symbolic",
                   .hue = palette::red,
                   .inOverview = connected,
                   .enabled = idleOrGone,
                   .run = runs::disconnectAll},
    InstanceAction{.id = "test-iap",
                   .label = N_("Test IAP Connection"),
                   .iconName = "network-transmit-receive-symbolic",
                   .hue = palette::blue,
                   .inOverview = notConnected,
                   .enabled = listed<idle>,
                   .run = runs::testIap},
    InstanceAction{.id = "start",
                   .label = N_("Start Instance"),
                   .menuLabel = N_("Start"),
                   .iconName = "media-playback-start-symbolic",
                   .hue = palette::green,
                   .enabled = listed<notRunningIdle>,
                   .menuGroup = G::lifecycle,
                   .menuOrder = 4,
                   .inMenu = stopped,
                   .run = runs::lifecycle<kStart>,
                   .menuRun = runs::lifecycleFromMenu<kStart>},
    InstanceAction{.id = "stop",
                   .label = N_("Stop Instance"),
                   .menuLabel = N_("Stop"),
                   .iconName = "media-playback-stop-symbolic",
                   .hue = palette::orange,
                   .enabled = listed<runningIdle>,
                   .menuGroup = G::lifecycle,
                   .menuOrder = 1,
                   .inMenu = running,
                   .run = runs::lifecycle<kStop>,
                   .menuRun = runs::lifecycleFromMenu<kStop>},
    InstanceAction{.id = "reset",
                   .label = N_("Reset Instance"),
                   .menuLabel = N_("Reset"),
                   .iconName = "view-refresh-symbolic",
                   .hue = palette::red,
                   .enabled = listed<runningIdle>,
                   .menuGroup = G::lifecycle,
                   .menuOrder = 3,
                   .inMenu = running,
                   .run = runs::lifecycle<kReset>,
                   .menuRun = runs::lifecycleFromMenu<kReset>},
    InstanceAction{.id = "suspend",
                   .label = N_("Suspend Instance"),
                   .menuLabel = N_("Suspend"),
                   .iconName = "media-playback-pause-symbolic",
                   .hue = palette::amber,
                   .enabled = listed<runningIdle>,
                   .menuGroup = G::lifecycle,
                   .menuOrder = 2,
                   .inMenu = running,
                   .run = runs::lifecycle<kSuspend>,
                   .menuRun = runs::lifecycleFromMenu<kSuspend>},
    InstanceAction{.id = "resume",
                   .label = N_("Resume Instance"),
                   .menuLabel = N_("Resume"),
                   .iconName = "media-skip-forward-symbolic",
                   .hue = palette::green,
                   .enabled = listed<suspendedIdle>,
                   .menuGroup = G::lifecycle,
                   .menuOrder = 5,
                   .inMenu = suspended,
                   .run = runs::lifecycle<kResume>,
                   .menuRun = runs::lifecycleFromMenu<kResume>},
};

}  // namespace

// The span views the static kActions, so InstanceAction references taken from it, like those
// captured by InstanceActionGroup's actions, stay valid for the whole run.
std::span<const InstanceAction> instanceActions() {
  return kActions;
}

// This is a linear search over the 18 rows, comparing ids as string_views. An id that matches no
// row gives nullptr.
const InstanceAction* findInstanceAction(std::string_view id) {
  const auto* found = std::find_if(kActions.begin(), kActions.end(),
                                   [id](const InstanceAction& action) { return action.id == id; });
  return found == kActions.end() ? nullptr : &*found;
}

}  // namespace torvane::app::features::instance_actions
