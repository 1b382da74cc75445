/*
 * Builds the SSHFS mount dialog for one VM, and the entry point that makes sure a port-22 tunnel
 * exists before opening it. SshfsMountDialog is a tabbed tool dialog that holds a warning box, the
 * Mount tab and the Active Mounts tab. It watches mount state, SSHFS availability and the tunnel
 * table, and each change calls requestRender. Its render() then reads both SSHFS providers and
 * passes them to the warning and to each tab. The dialog owns the SshfsDialogVm and the
 * OutcomePlace that both tabs hold by reference. mountSshfsFor reuses a connected tunnel or opens
 * one, then spawns the dialog without waiting for it.
 */
#include "app/src/features/sshfs_mount_dialog/sshfs_mount_dialog.h"

#include <functional>
#include <memory>
#include <utility>

#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/outcome_place.h"
#include "app/src/features/common/tabbed_tool_dialog.h"
#include "app/src/features/common/tool_form.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/sshfs_mount_dialog/active_mounts_tab.h"
#include "app/src/features/sshfs_mount_dialog/ssh_tunnel_for_mount.h"
#include "app/src/features/sshfs_mount_dialog/sshfs_mount_tab.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/state/subscription.h"
#include "platform/ui/colour.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::sshfs_mount_dialog {
namespace {

using ui::N_;
using ui::tr;

constexpr int kWidth = 650;
constexpr int kHeight = 600;

// A failure's words in a few lines; its raw text is under "Details".
constexpr int kFailureLines = 4;

// Shown while SSHFS cannot be used here: the native core's reasons, one a line; after a failed
// status check, its failure and a way to check again.
class SshfsWarning : public Gtk::Box {
 public:
  // The failure text and the Check Again button start with no_show_all, so show_all_children
  // leaves them hidden until render finds a failed status check.
  explicit SshfsWarning(std::function<void()> checkAgain)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4),
        failure_(common::failureText("", kFailureLines, "sshfs-status-failure")),
        checkAgain_(common::labelledButton("view-refresh-symbolic", "", "sshfs-check-again")) {
    ui::named(*this, "sshfs-warning");
    ui::addStyleClasses(*this,
                        ui::tintedChipClasses(ui::hueClassOf(ui::palette::red)) + " tool-message");
    auto& heading = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
    auto& icon = *Gtk::manage(new Gtk::Image());
    icon.set_from_icon_name("dialog-warning-symbolic", Gtk::ICON_SIZE_BUTTON);
    heading.pack_start(icon, Gtk::PACK_SHRINK);
    title_ = &ui::named(common::makeText("", "bold"), "sshfs-warning-title");
    heading.pack_start(*title_, Gtk::PACK_SHRINK);
    pack_start(heading, Gtk::PACK_SHRINK);
    pack_start(lines_, Gtk::PACK_SHRINK);
    failure_.set_margin_start(24);
    failure_.set_no_show_all(true);
    pack_start(failure_, Gtk::PACK_SHRINK);
    checkAgain_.set_halign(Gtk::ALIGN_START);
    checkAgain_.set_margin_start(24);
    checkAgain_.set_no_show_all(true);
    checkAgain_.signal_clicked().connect(std::move(checkAgain));
    pack_start(checkAgain_, Gtk::PACK_SHRINK);
    // The dialog's own show_all therefore cannot reveal the warning; only the dialog's render
    // turns it on, through set_visible.
    set_no_show_all(true);
    show_all_children();
  }

  void render(const state::SshfsMountState& state) {
    title_->set_text(tr("SSHFS Not Available"));
    // Every render rebuilds the reason lines from the state, so the old line widgets are destroyed
    // first.
    for (Gtk::Widget* child : lines_.get_children()) delete child;
    std::vector<std::string> lines;
    // Without any status there is a single generic line. A status that has no messages gives no
    // lines, leaving only the title.
    if (!state.status) {
      lines.push_back(tr("SSHFS is not available"));
    } else if (state.status->messages) {
      lines = *state.status->messages;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      auto& line =
          ui::named(common::makeText(lines[i], "small"), "sshfs-warning-line-" + std::to_string(i));
      line.set_margin_start(24);
      line.set_line_wrap(true);
      lines_.pack_start(line, Gtk::PACK_SHRINK);
    }
    lines_.show_all();
    // The failure text and Check Again are shown together, and only while a status check has
    // failed.
    const bool failed = state.statusCheckFailure.has_value();
    if (failed) common::showFailure(failure_, *state.statusCheckFailure);
    failure_.set_visible(failed);
    if (failed) failure_.show_all_children();
    checkAgain_.set_label(tr("Check Again"));
    checkAgain_.set_visible(failed);
  }

 private:
  Gtk::Label* title_ = nullptr;
  Gtk::Box lines_{Gtk::ORIENTATION_VERTICAL, 2};
  ui::LimitedText& failure_;
  Gtk::Button& checkAgain_;
};

class SshfsMountDialog : public common::TabbedToolDialog {
 public:
  SshfsMountDialog(ScreenContext context, SshfsDialogVm vm,
                   std::shared_ptr<SshfsDialogControl> control)
      : TabbedToolDialog(
            context, control,
            {"folder-remote-symbolic", N_("Mount Remote Filesystem"), vm.vm.name, "sshfs"}, kWidth,
            kHeight),
        context_(context),
        vm_(std::move(vm)),
        mountTab_(context, vm_, outcome_, control, [this] { tabs_.set_current_page(1); }),
        activeTab_(context, vm_, outcome_, control) {
    pack_start(warning_, Gtk::PACK_SHRINK);
    ui::named(mountLabel_, "sshfs-tab-mount");
    ui::named(activeLabel_, "sshfs-tab-active");
    activeTitle_.pack_start(activeLabel_, Gtk::PACK_SHRINK);
    ui::named(badge_, "sshfs-mount-badge");
    ui::addStyleClasses(badge_,
                        ui::tintedChipClasses(ui::hueClassOf(ui::palette::blue)) + " small");
    // The badge stays hidden until render finds at least one active mount.
    badge_.set_no_show_all(true);
    activeTitle_.pack_start(badge_, Gtk::PACK_SHRINK);
    common::addToolTab(tabs_, mountTab_, mountLabel_);
    common::addToolTab(tabs_, activeTab_, activeTitle_);
    pack_start(tabs_, Gtk::PACK_EXPAND_WIDGET);

    // The watched value is ignored: render reads the providers itself, so each watch only has to
    // ask for a render.
    const auto changed = [this](const auto&) {
      requestRender();
    };
    mountsWatch_ = context_.container.watch(state::sshfsMountProvider, changed);
    // The Mount page names the tunnel it mounts through: the VM's tunnel as it is now.
    tunnelsWatch_ = context_.container.watch(
        state::activeConnectionsProvider, [this](const state::TunnelTable& table) {
          // A tunnel that is gone yields no port, and the last known port is kept. A tunnel
          // reconnected on another port (for example 2222 to 2223) updates the shared port and
          // re-renders the Mount page.
          const std::optional<int> port = connectedSshTunnelPort(table, vm_.vm);
          if (!port || *port == vm_.tunnelPort) return;
          vm_.tunnelPort = *port;
          requestRender();
        });
    availableWatch_ = context_.container.watch(state::sshfsAvailableProvider, changed);
    start();
  }

 private:
  void relabel() override {
    mountLabel_.set_text(tr("Mount"));
    activeLabel_.set_text(tr("Active Mounts"));
  }

  void render() override {
    const state::SshfsMountState state = context_.container.read(state::sshfsMountProvider);
    const bool available = context_.container.read(state::sshfsAvailableProvider);
    // The warning shows when SSHFS is unavailable, and also when it is available but the last
    // status check failed.
    const bool warned = !available || state.statusCheckFailure.has_value();
    warning_.set_visible(warned);
    if (warned) warning_.render(state);
    badge_.set_visible(!state.activeMounts.empty());
    // The badge counts the mounts; three active mounts show "3".
    badge_.set_text(std::to_string(state.activeMounts.size()));
    mountTab_.render(state, available);
    activeTab_.render(state);
  }

  ScreenContext context_;
  SshfsDialogVm vm_;
  // The check is spawned, not awaited, so its result reaches this dialog only through the provider
  // watches.
  SshfsWarning warning_{[this] {
    async::spawn(context_.container.notifier(state::sshfsMountProvider).checkSshfsStatus(),
                 "SSHFS status check");
  }};
  Gtk::Label mountLabel_;
  Gtk::Box activeTitle_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Label activeLabel_;
  Gtk::Label badge_;
  // Declared before the tabs, as vm_ is, so both exist when the tabs take references to them in
  // the constructor.
  common::OutcomePlace outcome_{[this] {
    requestRender();
  }};
  SshfsMountTab mountTab_;
  ActiveMountsTab activeTab_;
  torvane::state::Subscription mountsWatch_;
  torvane::state::Subscription availableWatch_;
  torvane::state::Subscription tunnelsWatch_;
};

}  // namespace

async::Future<void> showSshfsMountDialog(ScreenContext context, state::InstanceRef vm,
                                         int tunnelPort) {
  // The port the caller found travels in the SshfsDialogVm that both tabs share.
  return common::openToolDialog<SshfsMountDialog>(context, "sshfs-mount-dialog",
                                                  SshfsDialogVm{std::move(vm), tunnelPort});
}

async::Future<void> mountSshfsFor(ScreenContext context, state::InstanceRef vm,
                                  ui::AliveToken shown, bool announceNewTunnel) {
  std::optional<int> port =
      connectedSshTunnelPort(context.container.read(state::activeConnectionsProvider), vm);
  // With no connected tunnel, one is opened here. The "creating" notice appears only when the
  // caller asks for it.
  if (!port) {
    const std::string failed = tr("Failed to create SSH tunnel for SSHFS mount.");
    if (announceNewTunnel)
      ui::showSnackbar(context.root, tr("Creating SSH tunnel for SSHFS mount…"));
    port = co_await context.container.notifier(state::activeConnectionsProvider).connect(vm, 22);
    // If the showing screen went away during the wait, nothing follows, not even the failure
    // notice.
    if (!ui::isAlive(shown)) co_return;
    if (!port) {
      ui::showSnackbar(context.root, failed, ui::Tone::error);
      co_return;
    }
  }
  // The dialog is spawned, so this coroutine finishes without waiting for the dialog to close.
  async::spawn(showSshfsMountDialog(context, std::move(vm), *port), "SSHFS mount dialog");
}

}  // namespace torvane::app::features::sshfs_mount_dialog
