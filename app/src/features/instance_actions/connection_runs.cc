#include "app/src/features/instance_actions/connection_runs.h"
#include "app/src/features/common/mounts_on_closing_tunnels.h"

#include <chrono>
#include <utility>

#include "app/src/bridge/api/api.h"
#include "app/src/features/common/failure_snackbar.h"
#include "app/src/features/common/store_failure.h"
#include "app/src/features/connection_dialogs/connection_dialogs.h"
#include "app/src/features/connection_dialogs/custom_tunnel_dialog.h"
#include "app/src/features/sshfs_mount_dialog/sshfs_mount_dialog.h"
#include "app/src/state/common/app_state_services.h"
#include "app/src/state/history/connection_history_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/async/failure.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::instance_actions::action_runs {
namespace {

constexpr std::chrono::milliseconds kIapCheckNotice{2000};
constexpr int kSshPort = 22;
using ui::N_;

state::ConnectionsNotifier& tunnelTable(const InstanceActionRequest& request) {
  return request.context.container.notifier(state::activeConnectionsProvider);
}

// The history is written whether or not the view is still shown, under the action's id; a failed
// write is told while it is.
void remember(const InstanceActionRequest& request, bool success) {
  torvane::state::ProviderContainer& container = request.context.container;
  state::ConnectionHistoryEntry entry;
  entry.instanceName = request.instance.instance.name;
  entry.projectId = request.instance.projectId;
  entry.zone = request.instance.instance.zone;
  entry.connectionType = std::string(request.actionId);
  entry.timestamp = container.clock().now();
  entry.success = success;
  async::spawn(common::tellStoreFailure(
                   request.context.root, ui::tr("Could not save the connection history: "),
                   container.notifier(state::connectionHistoryProvider).addEntry(entry)),
               "connection history");
}

using LaunchOutcome = state::ConnectionsNotifier::LaunchOutcome;

template <class Settings>
using ClientLaunch = async::Future<LaunchOutcome> (state::ConnectionsNotifier::*)(
    state::InstanceRef vm, std::optional<Settings> settings);

// The client over the VM's tunnel; true once it started. One that did not start is told on the
// window, whichever view started it and whether or not that view is still shown.
template <class Settings>
async::Future<bool> launchTold(InstanceActionRequest request, ClientLaunch<Settings> launch,
                               std::optional<Settings> settings, const char* lead) {
  const common::FailureTeller tell = common::failureTellerOn(request.context.root);
  const LaunchOutcome outcome =
      co_await (tunnelTable(request).*launch)(request.instance.ref(), std::move(settings));
  if (!outcome.started) tell(ui::tr(lead) + outcome.failure);
  co_return outcome.started;
}

constexpr const char* kRdpFailed = N_("Could not launch the RDP client: ");
constexpr const char* kVncFailed = N_("Could not launch the VNC client: ");

async::Future<bool> launchRdpTold(InstanceActionRequest request,
                                  std::optional<RdpSettings> settings) {
  return launchTold(std::move(request), &state::ConnectionsNotifier::launchRDP, std::move(settings),
                    kRdpFailed);
}

async::Future<bool> launchVncTold(InstanceActionRequest request,
                                  std::optional<VncSettings> settings) {
  return launchTold(std::move(request), &state::ConnectionsNotifier::launchVNC, std::move(settings),
                    kVncFailed);
}

// The terminal with the CLI's own SSH session.
async::Future<void> launchSshTold(InstanceActionRequest request) {
  const GcpInstance& vm = request.instance.instance;
  const common::FailureTeller tell = common::failureTellerOn(request.context.root);
  std::string failure;
  try {
    co_await bridge::launchSsh(request.instance.projectId, vm.zone, vm.name);
  } catch (...) {
    failure = async::printedForm(std::current_exception());
  }
  if (!failure.empty()) tell(ui::tr("Could not open an SSH terminal: ") + failure);
}

// The grid asks for the client's settings, then remembers whether the client started.
async::Future<void> launchRdpWithSettings(InstanceActionRequest request) {
  const std::optional<RdpSettings> settings = co_await connection_dialogs::askRdpSettings(
      request.context, request.instance.ref(), request.shown);
  if (!settings) co_return;
  // Named, not a temporary in the co_await: g++ 12 destroys such aggregates twice.
  const async::Future<bool> launched = launchRdpTold(request, settings);
  const bool started = co_await launched;
  remember(request, started);
}

async::Future<void> launchVncWithSettings(InstanceActionRequest request) {
  if (!ui::isAlive(request.shown)) co_return;
  const std::optional<VncSettings> settings =
      co_await connection_dialogs::showVncDialog(request.context);
  if (!settings) co_return;
  // Named, not a temporary in the co_await: g++ 12 destroys such aggregates twice.
  const async::Future<bool> launched = launchVncTold(request, settings);
  const bool started = co_await launched;
  remember(request, started);
}

}  // namespace

async::Future<void> openTool(const InstanceActionRequest& request, InstanceToolOpener opener) {
  async::spawn(opener(request.context, request.instance.ref()),
               "instance tool " + std::string(request.actionId));
  return async::Future<void>::ready();
}

async::Future<void> ssh(InstanceActionRequest request) {
  request.context.container.notifier(state::workspaceProvider).openSsh(request.instance);
  remember(request, true);
  return async::Future<void>::ready();
}

async::Future<void> sshFromMenu(InstanceActionRequest request) {
  async::spawn(launchSshTold(std::move(request)), "SSH launch");
  return async::Future<void>::ready();
}

async::Future<void> rdp(InstanceActionRequest request) {
  async::spawn(launchRdpWithSettings(std::move(request)), "overview RDP");
  return async::Future<void>::ready();
}

// The menu's launches apply only the preferred client of the settings.
async::Future<void> rdpFromMenu(InstanceActionRequest request) {
  async::spawn(launchRdpTold(std::move(request), std::nullopt), "RDP launch");
  return async::Future<void>::ready();
}

async::Future<void> vnc(InstanceActionRequest request) {
  async::spawn(launchVncWithSettings(std::move(request)), "overview VNC");
  return async::Future<void>::ready();
}

async::Future<void> vncFromMenu(InstanceActionRequest request) {
  async::spawn(launchVncTold(std::move(request), std::nullopt), "VNC launch");
  return async::Future<void>::ready();
}

async::Future<void> sftp(InstanceActionRequest request) {
  request.context.container.notifier(state::workspaceProvider).openSftp(request.instance);
  remember(request, true);
  return async::Future<void>::ready();
}

async::Future<void> sftpFromMenu(InstanceActionRequest request) {
  ui::showSnackbar(request.context.root, ui::tr("Opening SFTP…"));
  request.context.container.notifier(state::workspaceProvider).openSftp(request.instance);
  return async::Future<void>::ready();
}

async::Future<void> customTunnel(InstanceActionRequest request) {
  const std::optional<int> port =
      co_await connection_dialogs::showCustomTunnelDialog(request.context.root);
  if (!port) co_return;
  // The port is the user's answer: the tunnel opens also when the view has gone meanwhile.
  if (ui::isAlive(request.shown)) {
    ui::showSnackbar(request.context.root,
                     ui::compose(ui::tr("Creating tunnel to port %1…"), {std::to_string(*port)}));
  }
  // Success or failure shows as the tunnel's card.
  co_await tunnelTable(request).connect(request.instance.ref(), *port);
}

async::Future<void> sshfs(InstanceActionRequest request) {
  async::spawn(sshfs_mount_dialog::mountSshfsFor(request.context, request.instance.ref(),
                                                 request.shown, true),
               "SSHFS mount");
  return async::Future<void>::ready();
}

async::Future<void> sshfsFromMenu(InstanceActionRequest request) {
  ui::showSnackbar(request.context.root, ui::tr("Opening SSHFS mount…"));
  async::spawn(sshfs_mount_dialog::mountSshfsFor(request.context, request.instance.ref(),
                                                 request.shown, false),
               "SSHFS mount");
  return async::Future<void>::ready();
}

async::Future<void> disconnectAll(InstanceActionRequest request) {
  co_await common::disconnectTunnelsOf(request.context, request.instance.ref());
}

// Opens a tunnel to a port the VM serves and closes it again: the check needs no tunnel left
// behind. A tunnel that did not open keeps its card, which says why.
async::Future<void> testIap(InstanceActionRequest request) {
  const ScreenContext context = request.context;
  const state::InstanceRef vm = request.instance.ref();
  const int port = iapCheckPort(request.instance.instance);
  ui::SnackbarSpec notice;
  notice.text = ui::tr("Testing IAP connection… This verifies if IAP is properly configured.");
  notice.duration = kIapCheckNotice;
  ui::showSnackbar(context.root, std::move(notice));
  state::ConnectionsNotifier& connections = tunnelTable(request);
  const std::optional<int> localPort = co_await connections.connect(vm, port);
  if (!localPort) {
    if (ui::isAlive(request.shown)) {
      ui::showSnackbar(
          context.root,
          // TRANSLATORS: An IAP tunnel reaches a port of the VM: %1 is its number.
          ui::compose(ui::tr("IAP check failed: no tunnel to port %1 could be opened."),
                      {std::to_string(port)}),
          ui::Tone::error);
    }
    co_return;
  }
  // A tab that opened meanwhile may hold the VM's SSH tunnel by now, or a newer connect own the
  // key: that tunnel is not the check's to close.
  bool heldByTab = false;
  if (port == kSshPort) {
    for (const auto& [vmKey, holds] :
         context.container.notifier(state::workspaceProvider).tunnelHolds()) {
      heldByTab = heldByTab || (holds > 0 && vmKey == vm.key());
    }
  }
  const state::TunnelStatePtr tunnel = connections.state().find(state::makeTunnelKey(vm, port));
  if (!heldByTab && tunnel && tunnel->localPort == localPort) {
    co_await connections.disconnect(vm, port);
  }
  if (ui::isAlive(request.shown)) {
    ui::showSnackbar(context.root,
                     // TRANSLATORS: An IAP tunnel reaches a port of the VM: %1 is its number.
                     ui::compose(ui::tr("IAP connection works: a tunnel to port %1 opened."),
                                 {std::to_string(port)}),
                     ui::Tone::success);
  }
}

}  // namespace torvane::app::features::instance_actions::action_runs
