// What the overview's buttons do. Every screen output after a wait happens only while the tab is
// still open; the work itself and the holders' updates go on regardless.
#include <gtkmm/button.h>

#include <chrono>
#include <utility>

#include "app/src/features/common/store_failure.h"
#include "app/src/features/connectivity_doctor/connectivity_doctor.h"
#include "app/src/features/database_connection_panel/database_connection_panel.h"
#include "app/src/features/diagnostics_panel/diagnostics_panel.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_manager_dialog.h"
#include "app/src/features/sshfs_mount_dialog/sshfs_mount_dialog.h"
#include "app/src/features/windows_credentials_dialog/windows_credentials_dialog.h"
#include "app/src/features/workspace/overview/connection_dialogs.h"
#include "app/src/features/workspace/overview/custom_tunnel_dialog.h"
#include "app/src/features/workspace/overview/overview_tab.h"
#include "app/src/features/workspace/workspace_provider.h"
#include "app/src/state/common/app_state_services.h"
#include "app/src/state/history/connection_history_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "platform/async/failure.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_search.h"

namespace torvane::app {
namespace {

// The notice that an IAP check has begun stays two seconds.
constexpr std::chrono::milliseconds kIapCheckNotice{2000};
// Only a check on port 22 can collide with a tab's SSH tunnel.
constexpr int kSshPort = 22;

using LifecycleOperation = async::Future<void> (ConnectionsNotifier::*)(std::string, std::string,
                                                                        std::string);

// Cancel and the confirm label; only the confirm button answers yes. Enter confirms.
async::Future<bool> confirmAction(ui::RootLayer& root, std::string title, std::string message,
                                  std::string confirmLabel, bool destructive) {
  // The control is shared with the dialog spec, through which the dialog reports its answer.
  auto control = std::make_shared<ui::DialogControl<bool>>();
  auto* text = Gtk::manage(new Gtk::Label(message));
  text->set_line_wrap(true);
  text->set_xalign(0);
  text->set_max_width_chars(60);
  ui::DialogSpec<bool> spec;
  spec.frame.name = "overview-confirm-dialog";
  spec.frame.title = std::move(title);
  spec.frame.iconName = destructive ? "dialog-warning-symbolic" : "dialog-question-symbolic";
  spec.frame.iconAccent = destructive ? ui::Accent::warning : ui::Accent::primary;
  spec.frame.content = text;
  spec.buttons.push_back({ui::tr("Cancel"), false, ui::Accent::none, "overview-confirm-cancel"});
  spec.buttons.push_back({std::move(confirmLabel), true,
                          destructive ? ui::Accent::error : ui::Accent::primary,
                          "overview-confirm-ok"});
  spec.control = control;
  auto answered = ui::showDialog(root, std::move(spec));
  // Looked up after showDialog, so the dialog's confirm button already exists; focusing it makes
  // Enter confirm. If it is not found, the focus stays where it was.
  if (Gtk::Widget* confirm = ui::findByName(root, "overview-confirm-ok")) confirm->grab_focus();
  const std::optional<bool> answer = co_await answered;
  // A dialog closed without an answer counts as no.
  co_return answer.value_or(false);
}

// The history is written whether or not the tab is still open; a failed write is told while it
// is.
void remember(ScreenContext context, const ProjectAwareInstance& instance,
              const std::string& connectionType, bool success, ui::AliveToken tab) {
  state::ProviderContainer& container = context.container;
  ConnectionHistoryEntry entry;
  entry.instanceName = instance.instance.name;
  entry.projectId = instance.projectId;
  entry.zone = instance.instance.zone;
  entry.connectionType = connectionType;
  // The timestamp comes from the container's clock.
  entry.timestamp = container.clock().now();
  entry.success = success;
  // The write is spawned, not awaited; the tab's token limits only the failure notice to while the
  // tab is open.
  async::spawn(tellStoreFailure(context.root, std::move(tab),
                                ui::tr("Could not save the connection history: "),
                                container.notifier(connectionHistoryProvider).addEntry(entry)),
               "connection history");
}

// An instance tool's opener: the VM's name, project and zone; the dialog handles its own failures.
using ToolOpener = async::Future<void> (*)(ScreenContext, std::string, std::string, std::string);

void openTool(ToolOpener opener, ScreenContext context, const ProjectAwareInstance& instance,
              std::string what) {
  // The opener is spawned and not awaited; the label names the task.
  async::spawn(opener(context, instance.instance.name, instance.projectId, instance.instance.zone),
               std::move(what));
}

// How one lifecycle operation is asked for and reported. progress, success and failure are message
// ids, translated when shown. operation is called on the connections notifier with project, zone
// and name. The confirmation fields default to null; the reports and the operation have no
// defaults, so every constant sets them.
struct Lifecycle {
  // A confirmation first when it has a title.
  const char* confirmTitle = nullptr;
  const char* confirmMessage = nullptr;
  const char* confirmLabel = nullptr;
  bool destructive = false;
  bool disconnectFirst = false;
  const char* progress;
  const char* success;
  const char* failure;
  LifecycleOperation operation;
};

using ui::N_;

const Lifecycle* lifecycleOf(OverviewAction action);
async::Future<void> runLifecycle(const Lifecycle& lifecycle, ScreenContext context,
                                 ProjectAwareInstance instance, ui::AliveToken alive);

}  // namespace

void OverviewTab::run(OverviewAction action) {
  // Facts are recomputed from the shown tunnels and a disabled action is refused, so a button left
  // over from older facts does nothing.
  const InstanceFacts facts = factsWith(shownTunnels_);
  if (!isEnabled(action, facts)) return;
  const ui::AliveToken alive = alive_.token();
  WorkspaceNotifier& workspace = context_.container.notifier(workspaceProvider);
  switch (action) {
    case OverviewAction::connectRdp:
      async::spawn(connectRdp(alive), "overview RDP");
      return;
    case OverviewAction::connectVnc:
      async::spawn(connectVnc(alive), "overview VNC");
      return;
    case OverviewAction::connectSsh:
      workspace.openSsh(instance_);
      // SSH and SFTP open as workspace tabs without a wait, so they are recorded as successes at
      // once.
      remember(context_, instance_, "ssh", true, alive);
      return;
    case OverviewAction::openSftp:
      workspace.openSftp(instance_);
      remember(context_, instance_, "sftp", true, alive);
      return;
    case OverviewAction::customTunnel:
      async::spawn(openCustomTunnel(alive), "overview custom tunnel");
      return;
    // The tools open their dialogs over the window and are not waited for.
    case OverviewAction::database:
      openTool(&showDatabaseConnectionPanel, context_, instance_, "database panel");
      return;
    case OverviewAction::mountSshfs:
      async::spawn(mountSshfsFor(context_, name(), instance_.projectId, instance_.instance.zone,
                                 alive, true),
                   "SSHFS mount");
      return;
    case OverviewAction::windowsPassword:
      openTool(&showWindowsCredentialsDialog, context_, instance_, "Windows password");
      return;
    case OverviewAction::diagnostics:
      openTool(&showDiagnosticsPanel, context_, instance_, "diagnostics panel");
      return;
    case OverviewAction::doctor:
      openTool(&showConnectivityDoctor, context_, instance_, "connectivity doctor");
      return;
    case OverviewAction::snapshots:
      openTool(&showSnapshotManager, context_, instance_, "snapshot manager");
      return;
    case OverviewAction::tunnelsOrIapCheck:
      // While a tunnel is connected, the button disconnects them all; otherwise it tests IAP.
      if (facts.connected) {
        async::spawn(disconnectAll(), "overview disconnect all");
      } else {
        async::spawn(checkIap(alive), "overview IAP check");
      }
      return;
    // Only the lifecycle actions reach this point; every other case returns.
    default:
      break;
  }
  // lifecycleOf returns null for any action without a lifecycle.
  if (const Lifecycle* lifecycle = lifecycleOf(action)) {
    async::spawn(runLifecycle(*lifecycle, context_, instance_, alive), "overview lifecycle");
  }
}

async::Future<void> OverviewTab::connectRdp(ui::AliveToken alive) {
  // The tab may be destroyed during the waits below, so context and instance are copied before the
  // first await, and only the copies are used after it.
  const ScreenContext context = context_;
  const ProjectAwareInstance instance = instance_;
  const std::optional<RdpSettings> settings =
      co_await askRdpSettings(context, instance.instance.name, alive);
  // A cancelled settings dialog launches nothing and records nothing.
  if (!settings) co_return;
  // Written once the launch is known to have started the client, or not.
  const bool started =
      co_await context.container.notifier(activeConnectionsProvider)
          .launchRDP(instance.projectId, instance.instance.zone, instance.instance.name, *settings);
  // The history records whether the client started.
  remember(context, instance, "rdp", started, alive);
}

async::Future<void> OverviewTab::connectVnc(ui::AliveToken alive) {
  const ScreenContext context = context_;
  const ProjectAwareInstance instance = instance_;
  // Checked before the dialog opens: a tab already closed asks nothing.
  if (!ui::isAlive(alive)) co_return;
  const std::optional<VncSettings> settings = co_await showVncDialog(context);
  if (!settings) co_return;
  const bool started =
      co_await context.container.notifier(activeConnectionsProvider)
          .launchVNC(instance.projectId, instance.instance.zone, instance.instance.name, *settings);
  remember(context, instance, "vnc", started, alive);
}

async::Future<void> OverviewTab::openCustomTunnel(ui::AliveToken alive) {
  const ScreenContext context = context_;
  const ProjectAwareInstance instance = instance_;
  const std::optional<int> port = co_await showCustomTunnelDialog(context.root);
  // A cancelled dialog or a closed tab opens no tunnel.
  if (!port || !ui::isAlive(alive)) co_return;
  ui::showSnackbar(context.root,
                   ui::compose(ui::tr("Creating tunnel to port %1…"), {std::to_string(*port)}));
  // Success or failure shows as the tunnel's card.
  co_await context.container.notifier(activeConnectionsProvider)
      .connect(instance.projectId, instance.instance.zone, instance.instance.name, *port);
}

async::Future<void> OverviewTab::disconnectAll() {
  // name() is read before the await.
  co_await context_.container.notifier(activeConnectionsProvider).disconnectAllForInstance(name());
}

// Opens a tunnel to a port the VM serves and closes it again: the check needs no tunnel left
// behind. A tunnel that did not open keeps its card, which says why.
async::Future<void> OverviewTab::checkIap(ui::AliveToken alive) {
  const ScreenContext context = context_;
  const ProjectAwareInstance instance = instance_;
  const std::string instanceName = instance.instance.name;
  const int port = iapCheckPort(instance.instance);
  ui::SnackbarSpec notice;
  notice.text = ui::tr("Testing IAP connection… This verifies if IAP is properly configured.");
  notice.duration = kIapCheckNotice;
  ui::showSnackbar(context.root, std::move(notice));
  ConnectionsNotifier& connections = context.container.notifier(activeConnectionsProvider);
  // An empty result means no tunnel opened.
  const std::optional<int> localPort =
      co_await connections.connect(instance.projectId, instance.instance.zone, instanceName, port);
  if (!localPort) {
    if (ui::isAlive(alive)) {
      ui::showSnackbar(
          context.root,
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
    for (const auto& [vmKey, holds] : context.container.notifier(workspaceProvider).tunnelHolds()) {
      // Any hold count above zero under a key ending in ":" plus the VM's name counts; for a VM
      // "vm1", a key ending ":vm1" with 1 hold keeps the tunnel open.
      heldByTab = heldByTab || (holds > 0 && vmKey.ends_with(":" + instanceName));
    }
  }
  const TunnelStatePtr tunnel = connections.state().find(makeTunnelKey(instanceName, port));
  // Closed only if no tab holds it and the tunnel under the key still has the local port this
  // check got; if the check got 40001 but a newer connect now owns the key at 40002, that tunnel
  // is left open.
  if (!heldByTab && tunnel && tunnel->localPort == localPort) {
    co_await connections.disconnect(instanceName, port);
  }
  // Success is reported whether or not the tunnel was closed.
  if (ui::isAlive(alive)) {
    ui::showSnackbar(context.root,
                     ui::compose(ui::tr("IAP connection works: a tunnel to port %1 opened."),
                                 {std::to_string(port)}),
                     ui::Tone::success);
  }
}

namespace {

async::Future<void> runLifecycle(const Lifecycle& lifecycle, ScreenContext context,
                                 ProjectAwareInstance instance, ui::AliveToken alive) {
  // Refers into the parameter, which lives in the coroutine frame, so it stays valid across the
  // awaits.
  const std::string& instanceName = instance.instance.name;
  ConnectionsNotifier& connections = context.container.notifier(activeConnectionsProvider);
  // Stop, reset and suspend ask first; start and resume run at once.
  if (lifecycle.confirmTitle != nullptr) {
    // Composed apart: a braced list inside an awaited expression trips the compiler.
    std::string message = ui::compose(ui::tr(lifecycle.confirmMessage), {instanceName});
    const bool confirmed =
        co_await confirmAction(context.root, ui::tr(lifecycle.confirmTitle), std::move(message),
                               ui::tr(lifecycle.confirmLabel), lifecycle.destructive);
    // Declined, or the tab closed while the dialog was up: nothing is done.
    if (!confirmed || !ui::isAlive(alive)) co_return;
  }
  std::string failure;
  try {
    // A failed disconnect skips the operation and is reported as its failure.
    if (lifecycle.disconnectFirst) co_await connections.disconnectAllForInstance(instanceName);
    // The progress notice shows only while the tab is open; the operation runs regardless.
    if (ui::isAlive(alive)) ui::showSnackbar(context.root, ui::tr(lifecycle.progress));
    // Calls the notifier through the member pointer with project, zone and name.
    co_await (connections.*lifecycle.operation)(instance.projectId, instance.instance.zone,
                                                instanceName);
  } catch (...) {
    // An empty string means success; any exception's printed form becomes the failure text.
    failure = async::printedForm(std::current_exception());
  }
  // Once the tab is closed, the outcome is not reported.
  if (!ui::isAlive(alive)) co_return;
  if (failure.empty()) {
    ui::showSnackbar(context.root, ui::tr(lifecycle.success), ui::Tone::success);
  } else {
    // Each failure message ends in ": ", so the error text follows it directly.
    ui::showSnackbar(context.root, ui::tr(lifecycle.failure) + failure, ui::Tone::error);
  }
}

const Lifecycle* lifecycleOf(OverviewAction action) {
  // The constants are built on the first call; N_ marks their texts for translation, and ui::tr
  // translates them when shown.
  static const Lifecycle kStart{.progress = N_("Starting instance… This may take a few minutes."),
                                .success = N_("Instance started successfully!"),
                                .failure = N_("Failed to start instance: "),
                                .operation = &ConnectionsNotifier::startInstanceWithMethod};
  static const Lifecycle kStop{
      .confirmTitle = N_("Stop Instance"),
      .confirmMessage = N_("Are you sure you want to stop %1?\n\nThis will disconnect all active "
                           "tunnels and shut down the instance."),
      .confirmLabel = N_("Stop"),
      .destructive = true,
      .disconnectFirst = true,
      .progress = N_("Stopping instance… This may take a few minutes."),
      .success = N_("Instance stopped successfully!"),
      .failure = N_("Failed to stop instance: "),
      .operation = &ConnectionsNotifier::stopInstanceWithMethod};
  static const Lifecycle kReset{
      .confirmTitle = N_("Reset Instance"),
      .confirmMessage = N_("Are you sure you want to reset %1?\n\nThis will forcefully restart the "
                           "instance and disconnect all active tunnels."),
      .confirmLabel = N_("Reset"),
      .destructive = true,
      .disconnectFirst = true,
      .progress = N_("Resetting instance… This may take a few minutes."),
      .success = N_("Instance reset successfully!"),
      .failure = N_("Failed to reset instance: "),
      .operation = &ConnectionsNotifier::resetInstanceWithMethod};
  // The tunnel manager's suspend closes the VM's tunnels itself.
  static const Lifecycle kSuspend{
      .confirmTitle = N_("Suspend Instance"),
      .confirmMessage =
          N_("Are you sure you want to suspend %1?\n\nThis will save the VM state to disk and "
             "disconnect all active tunnels. You can resume it later."),
      .confirmLabel = N_("Suspend"),
      .progress = N_("Suspending instance… This may take a few minutes."),
      .success = N_("Instance suspended successfully!"),
      .failure = N_("Failed to suspend instance: "),
      .operation = &ConnectionsNotifier::suspendInstanceWithMethod};
  static const Lifecycle kResume{.progress = N_("Resuming instance… This may take a few minutes."),
                                 .success = N_("Instance resumed successfully!"),
                                 .failure = N_("Failed to resume instance: "),
                                 .operation = &ConnectionsNotifier::resumeInstanceWithMethod};
  switch (action) {
    case OverviewAction::start:
      return &kStart;
    case OverviewAction::stop:
      return &kStop;
    case OverviewAction::reset:
      return &kReset;
    case OverviewAction::suspend:
      return &kSuspend;
    case OverviewAction::resume:
      return &kResume;
    // Actions without a lifecycle get null, and the caller does nothing for them.
    default:
      return nullptr;
  }
}

}  // namespace
}  // namespace torvane::app
