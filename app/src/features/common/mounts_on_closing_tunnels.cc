/*
 * Guards a user's tunnel disconnect against SSHFS mounts that ride those tunnels.
 * settleMountsBeforeDisconnect reads the tunnel table and the active mounts. It keeps the live
 * mounts whose VM's SSH tunnel is among the closing keys and whose recorded port is that tunnel's
 * connected local port. It then asks the user in a warning dialog that lists them with an
 * unmount-first check, and unmounts them in turn if asked. disconnectTunnel and
 * disconnectTunnelsOf call the connections notifier only when that step says to go on.
 */
#include "app/src/features/common/mounts_on_closing_tunnels.h"

#include <gtkmm/box.h>
#include <gtkmm/checkbutton.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "app/src/features/common/tool_widgets.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"
#include "app/src/state/tunnels/connected_port.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::common {
namespace {

// A mount reaches its VM through a tunnel to this remote port, so only a tunnel to it can carry
// one.
constexpr int kSshPort = 22;

// The live mounts that go through one of `tunnelKeys` as the table has it now.
std::vector<SshfsMount> mountsThrough(const state::TunnelTable& table,
                                      const std::vector<SshfsMount>& mounts,
                                      const std::vector<std::string>& tunnelKeys) {
  std::vector<SshfsMount> riding;
  for (const SshfsMount& mount : mounts) {
    const state::InstanceRef vm = state::mountedVm(mount);
    const std::string key = state::makeTunnelKey(vm, kSshPort);
    // Stale mounts are skipped, and so are those whose SSH tunnel is not among the keys about to
    // close.
    if (mount.stale || std::find(tunnelKeys.begin(), tunnelKeys.end(), key) == tunnelKeys.end())
      continue;
    // The mount is listed only when the tunnel's connected local port equals the port the mount
    // was made through. A mount left from an earlier tunnel on another local port is not listed.
    if (state::connectedLocalPort(table, vm, kSshPort) == int{mount.tunnelPort})
      riding.push_back(mount);
  }
  return riding;
}

// The mounts one a line, and the choice to unmount them first, which `unmountFirst` follows.
Gtk::Widget& mountsDetail(const std::vector<SshfsMount>& mounts,
                          const std::shared_ptr<bool>& unmountFirst) {
  // Managed widgets are freed with the GTK container they are packed into, so nothing here deletes
  // the box or its lines.
  auto& detail = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  for (size_t i = 0; i < mounts.size(); ++i) {
    const SshfsMount& mount = mounts[i];
    // Each line gets a name from its index (disconnect-mount-0, disconnect-mount-1, …), so every
    // listed mount has a distinct widget name.
    Gtk::Label& line = makeText(ui::compose(
                                    // TRANSLATORS: %1 is a VM's name, %2 its folder, %3 the
                                    // local folder it is mounted on.
                                    ui::tr("%1: %2 on %3"), {ui::visibleText(mount.instanceName),
                                                             ui::visibleText(mount.remotePath),
                                                             ui::visibleText(mount.localPath)}),
                                "monospace small", "disconnect-mount-" + std::to_string(i));
    line.set_line_wrap(true);
    detail.pack_start(line, Gtk::PACK_SHRINK);
  }
  // trn picks the singular or plural wording from the mount count, by the active language's plural
  // rules.
  auto& check = *Gtk::manage(new Gtk::CheckButton(ui::trn(
      "Unmount it first", "Unmount them first", static_cast<unsigned long>(mounts.size()))));
  ui::named(check, "disconnect-unmount-first");
  check.set_active(*unmountFirst);
  // The check writes into the shared flag, which outlives the widgets, so the caller reads the
  // last choice after the dialog closes. The check starts ticked because the flag starts true.
  check.signal_toggled().connect([&check, unmountFirst] { *unmountFirst = check.get_active(); });
  detail.pack_start(check, Gtk::PACK_SHRINK);
  return detail;
}

}  // namespace

async::Future<bool> settleMountsBeforeDisconnect(ScreenContext context,
                                                 std::vector<std::string> tunnelKeys) {
  torvane::state::ProviderContainer& container = context.container;
  const std::vector<SshfsMount> riding =
      mountsThrough(container.read(state::activeConnectionsProvider),
                    container.read(state::sshfsMountProvider).activeMounts, tunnelKeys);
  // With no mount at stake the disconnect goes on without any dialog.
  if (riding.empty()) co_return true;
  // Unmounting is the default. The flag is shared with the check's toggle handler, which may
  // change it while the dialog is open.
  const auto unmountFirst = std::make_shared<bool>(true);
  ui::ConfirmLook look;
  look.iconName = "dialog-warning-symbolic";
  look.iconAccent = ui::Accent::error;
  look.detail = &mountsDetail(riding, unmountFirst);
  look.cardName = "disconnect-mounts-dialog";
  const std::string text = ui::trn(
      "An SSHFS mount goes through this tunnel. Once it is closed, the mounted folder answers "
      "only errors until it is unmounted.",
      "SSHFS mounts go through this tunnel. Once it is closed, the mounted folders answer only "
      "errors until they are unmounted.",
      static_cast<unsigned long>(riding.size()));
  // By the time the answer arrives, the user's ticking of the check has already been written into
  // *unmountFirst.
  const bool confirmed =
      co_await ui::confirm(context.root, ui::tr("Disconnect the Tunnel?"), text, ui::tr("Cancel"),
                           ui::tr("Disconnect"), ui::Accent::error, nullptr, look);
  if (!confirmed) co_return false;
  // The user chose to leave the mounts on a tunnel that is about to close, so the disconnect goes
  // on without unmounting.
  if (!*unmountFirst) co_return true;
  state::SshfsMountNotifier& mounts = container.notifier(state::sshfsMountProvider);
  for (const SshfsMount& mount : riding) {
    // Unmounts run one after another in list order, each awaited before the next starts.
    const UnmountResult result = co_await mounts.unmount(mount.localPath);
    // The first failure ends the loop and keeps every tunnel open. Mounts unmounted before it stay
    // unmounted.
    if (!result.success) {
      ui::showSnackbar(context.root,
                       ui::compose(
                           // TRANSLATORS: %1 is a local folder, %2 why it could not be unmounted.
                           ui::tr("The tunnel stays open: %1 could not be unmounted: %2"),
                           {ui::visibleText(mount.localPath), result.error.value_or("")}),
                       ui::Tone::error);
      co_return false;
    }
  }
  co_return true;
}

async::Future<void> disconnectTunnel(ScreenContext context, state::InstanceRef vm, int remotePort) {
  // Named, not a brace list: a coroutine argument made from one is destroyed twice (GCC 12).
  std::vector<std::string> keys{state::makeTunnelKey(vm, remotePort)};
  // Only this one tunnel's key is checked for riding mounts.
  const bool goOn = co_await settleMountsBeforeDisconnect(context, std::move(keys));
  // Nothing closes when the user kept the tunnel or an unmount failed.
  if (goOn)
    co_await context.container.notifier(state::activeConnectionsProvider)
        .disconnect(vm, remotePort);
}

async::Future<void> disconnectTunnelsOf(ScreenContext context, state::InstanceRef vm) {
  std::vector<std::string> keys;
  // The table is held by value, so the keys gathered below are the VM's tunnels as they stand
  // before the dialog.
  const state::TunnelTable table = context.container.read(state::activeConnectionsProvider);
  for (const auto& [key, entry] : table.entries()) {
    // Every tunnel of the VM is checked, whatever its remote port. The mount filter still keeps
    // only those tunnels to port 22.
    if (state::isTunnelKeyOf(key, vm)) keys.push_back(key);
  }
  const bool goOn = co_await settleMountsBeforeDisconnect(context, std::move(keys));
  // The VM's tunnels are closed through the notifier only after the mounts were settled.
  if (goOn)
    co_await context.container.notifier(state::activeConnectionsProvider)
        .disconnectAllForInstance(vm);
}

}  // namespace torvane::app::features::common
