#include "app/src/features/instance_menu/instance_menu_choice.h"

#include "app/src/bridge/api/api.h"
#include "app/src/features/connectivity_doctor/connectivity_doctor.h"
#include "app/src/features/diagnostics_panel/diagnostics_panel.h"
#include "app/src/features/gcloud_provider/connections_notifier.h"
#include "app/src/features/gcloud_provider/multi_project_selected_instance_provider.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_manager_dialog.h"
#include "app/src/features/sshfs_mount_dialog/sshfs_mount_dialog.h"
#include "app/src/features/windows_credentials_dialog/windows_credentials_dialog.h"
#include "app/src/features/workspace/workspace_provider.h"
#include "platform/ui/texts.h"

namespace torvane::app {
namespace {

using LifecycleCall = async::Future<void> (ConnectionsNotifier::*)(std::string projectId,
                                                                   std::string zone,
                                                                   std::string instanceName);

// Success and failure reach the user through the lifecycle notification, not through the menu.
void startLifecycle(ScreenContext context, const ProjectAwareInstance& instance, LifecycleCall call,
                    const char* what) {
  ConnectionsNotifier& connections = context.container.notifier(activeConnectionsProvider);
  async::spawn(
      (connections.*call)(instance.projectId, instance.instance.zone, instance.instance.name),
      what);
}

// "stop" and "reset" close the instance's tunnels first; a failure there ends the action.
async::Future<void> closeTunnelsThenRun(ScreenContext context, ProjectAwareInstance instance,
                                        ui::AliveToken shown, InstanceTunnelCloser closeTunnels,
                                        std::string snackbarText, LifecycleCall call,
                                        const char* what) {
  co_await closeTunnels(context, instance.instance.name);
  if (ui::isAlive(shown)) ui::showSnackbar(context.root, snackbarText);
  startLifecycle(context, instance, call, what);
}

}  // namespace

async::Future<void> closeTunnelsOfInstance(ScreenContext context, std::string instanceName) {
  return context.container.notifier(activeConnectionsProvider)
      .disconnectAllForInstance(std::move(instanceName));
}

async::Future<void> handleInstanceMenuChoice(ScreenContext context, std::string value,
                                             ProjectAwareInstance instance, ui::AliveToken shown,
                                             InstanceTunnelCloser closeTunnels) {
  context.container.notifier(multiProjectSelectedInstanceProvider).select(instance);
  const std::string& projectId = instance.projectId;
  const std::string& zone = instance.instance.zone;
  const std::string& name = instance.instance.name;
  ConnectionsNotifier& connections = context.container.notifier(activeConnectionsProvider);

  if (value == "ssh") {
    async::spawn(bridge::launchSsh(projectId, zone, name), "SSH launch");
  } else if (value == "rdp") {
    async::spawn(connections.launchRDP(projectId, zone, name), "RDP launch");
  } else if (value == "vnc") {
    async::spawn(connections.launchVNC(projectId, zone, name), "VNC launch");
  } else if (value == "sftp") {
    ui::showSnackbar(context.root, ui::tr("Opening SFTP…"));
    context.container.notifier(workspaceProvider).openSftp(instance);
  } else if (value == "sshfs") {
    ui::showSnackbar(context.root, ui::tr("Opening SSHFS mount…"));
    async::spawn(mountSshfsFor(context, name, projectId, zone, shown), "SSHFS mount");
  } else if (value == "winpass") {
    async::spawn(showWindowsCredentialsDialog(context, name, projectId, zone),
                 "Windows password dialog");
  } else if (value == "start") {
    ui::showSnackbar(context.root, ui::tr("Starting instance…"));
    startLifecycle(context, instance, &ConnectionsNotifier::startInstanceWithMethod,
                   "instance start");
  } else if (value == "suspend") {
    ui::showSnackbar(context.root, ui::tr("Suspending instance…"));
    startLifecycle(context, instance, &ConnectionsNotifier::suspendInstanceWithMethod,
                   "instance suspension");
  } else if (value == "resume") {
    ui::showSnackbar(context.root, ui::tr("Resuming instance…"));
    startLifecycle(context, instance, &ConnectionsNotifier::resumeInstanceWithMethod,
                   "instance resumption");
  } else if (value == "stop") {
    const std::string text = ui::tr("Stopping instance…");
    co_await closeTunnelsThenRun(context, instance, shown, closeTunnels, text,
                                 &ConnectionsNotifier::stopInstanceWithMethod, "instance stop");
  } else if (value == "reset") {
    const std::string text = ui::tr("Resetting instance…");
    co_await closeTunnelsThenRun(context, instance, shown, closeTunnels, text,
                                 &ConnectionsNotifier::resetInstanceWithMethod, "instance reset");
  } else if (value == "diagnostics") {
    async::spawn(showDiagnosticsPanel(context, name, projectId, zone), "diagnostics panel");
  } else if (value == "doctor") {
    async::spawn(showConnectivityDoctor(context, name, projectId, zone), "connectivity doctor");
  } else if (value == "snapshots") {
    async::spawn(showSnapshotManager(context, name, projectId, zone), "snapshot manager");
  }
}

}  // namespace torvane::app
