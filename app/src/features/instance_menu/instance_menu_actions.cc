/*
 * Defines the table of the instance context menu's actions: each constant pairs an id, a label, an
 * icon and an optional colour with a run function. The run functions start work without waiting
 * for it; launches, tools and lifecycle calls are spawned, and most run functions return a ready
 * future at once. Lifecycle actions call ConnectionsNotifier through member pointers. Stop and
 * reset first await closeTunnels, so a failure there fails their returned future and the operation
 * never starts.
 */
#include "app/src/features/instance_menu/instance_menu_actions.h"

#include "app/src/bridge/api/api.h"
#include "app/src/features/connectivity_doctor/connectivity_doctor.h"
#include "app/src/features/diagnostics_panel/diagnostics_panel.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_manager_dialog.h"
#include "app/src/features/sshfs_mount_dialog/sshfs_mount_dialog.h"
#include "app/src/features/windows_credentials_dialog/windows_credentials_dialog.h"
#include "app/src/features/workspace/workspace_provider.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/ui/texts.h"

namespace torvane::app {
namespace {

using ui::N_;

using LifecycleCall = async::Future<void> (ConnectionsNotifier::*)(InstanceRef vm);

// Looks up the shared connections notifier from the screen's container; every lifecycle call and
// the RDP and VNC launches go through it.
ConnectionsNotifier& tunnelTable(const InstanceMenuChoice& choice) {
  return choice.context.container.notifier(activeConnectionsProvider);
}

// Success and failure reach the user through the lifecycle notification, not through the menu.
void startLifecycle(const InstanceMenuChoice& choice, LifecycleCall call, const char* what) {
  // The member pointer is applied to the notifier, and the resulting future is spawned labelled
  // `what`.
  async::spawn((tunnelTable(choice).*call)(choice.instance.ref()), what);
}

async::Future<void> announceThenStart(const InstanceMenuChoice& choice, const char* snackbarText,
                                      LifecycleCall call, const char* what) {
  // This snackbar needs no alive check because nothing has been awaited before it, unlike the one
  // in closeTunnelsThenStart.
  ui::showSnackbar(choice.context.root, ui::tr(snackbarText));
  startLifecycle(choice, call, what);
  // Returns ready at once, while the spawned operation finishes on its own.
  return async::Future<void>::ready();
}

// "stop" and "reset" close the instance's tunnels first; a failure there ends the action.
async::Future<void> closeTunnelsThenStart(InstanceMenuChoice choice, const char* snackbarText,
                                          LifecycleCall call, const char* what) {
  // choice is taken by value, so it stays valid across the await below.
  const InstanceRef vm = choice.instance.ref();
  // If closing the tunnels throws, the coroutine ends here, with no snackbar and no lifecycle
  // call.
  co_await choice.closeTunnels(choice.context, vm);
  // The screen may have gone during the wait, so only the snackbar is guarded by the alive token;
  // the operation starts either way.
  if (ui::isAlive(choice.shown)) ui::showSnackbar(choice.context.root, ui::tr(snackbarText));
  startLifecycle(choice, call, what);
}

async::Future<void> launchSsh(InstanceMenuChoice choice) {
  const GcpInstance& vm = choice.instance.instance;
  // SSH goes straight to the bridge with project, zone and name, rather than through the notifier.
  async::spawn(bridge::launchSsh(choice.instance.projectId, vm.zone, vm.name), "SSH launch");
  return async::Future<void>::ready();
}

async::Future<void> launchRdp(InstanceMenuChoice choice) {
  async::spawn(tunnelTable(choice).launchRDP(choice.instance.ref()), "RDP launch");
  return async::Future<void>::ready();
}

async::Future<void> launchVnc(InstanceMenuChoice choice) {
  async::spawn(tunnelTable(choice).launchVNC(choice.instance.ref()), "VNC launch");
  return async::Future<void>::ready();
}

async::Future<void> openSftp(InstanceMenuChoice choice) {
  ui::showSnackbar(choice.context.root, ui::tr("Opening SFTP…"));
  // SFTP is handed to the workspace notifier in the same turn, right after the snackbar.
  choice.context.container.notifier(workspaceProvider).openSftp(choice.instance);
  return async::Future<void>::ready();
}

async::Future<void> mountSshfs(InstanceMenuChoice choice) {
  ui::showSnackbar(choice.context.root, ui::tr("Opening SSHFS mount…"));
  // shown is passed on, so the mount flow can tell whether the screen still exists.
  async::spawn(mountSshfsFor(choice.context, choice.instance.ref(), choice.shown), "SSHFS mount");
  return async::Future<void>::ready();
}

async::Future<void> startInstance(InstanceMenuChoice choice) {
  return announceThenStart(choice, N_("Starting instance…"),
                           &ConnectionsNotifier::startInstanceWithMethod, "instance start");
}

async::Future<void> suspendInstance(InstanceMenuChoice choice) {
  return announceThenStart(choice, N_("Suspending instance…"),
                           &ConnectionsNotifier::suspendInstanceWithMethod, "instance suspension");
}

async::Future<void> resumeInstance(InstanceMenuChoice choice) {
  return announceThenStart(choice, N_("Resuming instance…"),
                           &ConnectionsNotifier::resumeInstanceWithMethod, "instance resumption");
}

async::Future<void> stopInstance(InstanceMenuChoice choice) {
  return closeTunnelsThenStart(std::move(choice), N_("Stopping instance…"),
                               &ConnectionsNotifier::stopInstanceWithMethod, "instance stop");
}

async::Future<void> resetInstance(InstanceMenuChoice choice) {
  return closeTunnelsThenStart(std::move(choice), N_("Resetting instance…"),
                               &ConnectionsNotifier::resetInstanceWithMethod, "instance reset");
}

using ToolDialog = async::Future<void> (*)(ScreenContext context, InstanceRef vm);

// The tool dialogs are not awaited: each closes when its user is done with it.
async::Future<void> openTool(const InstanceMenuChoice& choice, ToolDialog show, const char* what) {
  // Every tool dialog receives only the screen context and the instance ref.
  async::spawn(show(choice.context, choice.instance.ref()), what);
  return async::Future<void>::ready();
}

async::Future<void> openDiagnostics(InstanceMenuChoice choice) {
  return openTool(choice, showDiagnosticsPanel, "diagnostics panel");
}

async::Future<void> openDoctor(InstanceMenuChoice choice) {
  return openTool(choice, showConnectivityDoctor, "connectivity doctor");
}

async::Future<void> openSnapshots(InstanceMenuChoice choice) {
  return openTool(choice, showSnapshotManager, "snapshot manager");
}

async::Future<void> openWindowsPassword(InstanceMenuChoice choice) {
  return openTool(choice, showWindowsCredentialsDialog, "Windows password dialog");
}

}  // namespace

namespace instance_actions {
// The connection rows carry no colour (std::nullopt). SSH, RDP, VNC, SFTP, Doctor and Snapshots
// are not wrapped in N_, while the other labels are.
constinit const InstanceMenuAction ssh{"ssh", "SSH", "utilities-terminal-symbolic", std::nullopt,
                                       launchSsh};
constinit const InstanceMenuAction rdp{"rdp", "RDP", "preferences-desktop-remote-desktop-symbolic",
                                       std::nullopt, launchRdp};
constinit const InstanceMenuAction vnc{"vnc", "VNC", "view-reveal-symbolic", std::nullopt,
                                       launchVnc};
constinit const InstanceMenuAction sftp{"sftp", "SFTP", "folder-open-symbolic", std::nullopt,
                                        openSftp};
constinit const InstanceMenuAction sshfs{"sshfs", N_("Mount SSHFS"), "folder-remote-symbolic",
                                         std::nullopt, mountSshfs};
constinit const InstanceMenuAction winpass{"winpass", N_("Windows Password"),
                                           "dialog-password-symbolic", std::nullopt,
                                           openWindowsPassword};
// Each lifecycle row carries a palette colour; start and resume share both their icon and green.
constinit const InstanceMenuAction start{"start", N_("Start"), "media-playback-start-symbolic",
                                         ui::palette::green, startInstance};
constinit const InstanceMenuAction stop{"stop", N_("Stop"), "media-playback-stop-symbolic",
                                        ui::palette::orange, stopInstance};
constinit const InstanceMenuAction suspend{
    "suspend", N_("Suspend"), "media-playback-pause-symbolic", ui::palette::amber, suspendInstance};
constinit const InstanceMenuAction resume{"resume", N_("Resume"), "media-playback-start-symbolic",
                                          ui::palette::green, resumeInstance};
constinit const InstanceMenuAction reset{"reset", N_("Reset"), "system-reboot-symbolic",
                                         ui::palette::red, resetInstance};
// The tool rows are coloured as well; diagnostics shares orange with stop.
constinit const InstanceMenuAction diagnostics{"diagnostics", N_("Diagnostics"),
                                               "applications-engineering-symbolic",
                                               ui::palette::orange, openDiagnostics};
constinit const InstanceMenuAction doctor{"doctor", "Doctor", "applications-science-symbolic",
                                          ui::palette::teal, openDoctor};
constinit const InstanceMenuAction snapshots{"snapshots", "Snapshots", "camera-photo-symbolic",
                                             ui::palette::indigo, openSnapshots};
}  // namespace instance_actions

}  // namespace torvane::app
