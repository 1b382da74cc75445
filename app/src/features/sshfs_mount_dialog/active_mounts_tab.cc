/*
 * Keeps the Active Mounts page in line with the mount state passed to render() and with the tunnel
 * table it watches. render() stores the loading flag and the error and success texts. It rebuilds
 * the cards only when the mount list changed or nothing is built yet, then sets the buttons'
 * sensitivity and places the outcome. rebuild() deletes every child and makes the top outcome
 * boxes, the count row, a heading per VM and a card per mount. Along the way it records each
 * card's error box and buttons for showOutcome and for the loading toggle. Actions run as spawned
 * coroutines that note their place in outcome_ so showOutcome knows which box tells the result.
 */
#include "app/src/features/sshfs_mount_dialog/active_mounts_tab.h"

#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/src/features/common/expandable_tile.h"
#include "app/src/features/common/screen_action.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/sshfs_mount_dialog/ssh_tunnel_for_mount.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/ui/colour.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/language_change.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::sshfs_mount_dialog {
namespace {

using ui::N_;
using ui::tr;

// The outcome place of Unmount All. A card's place is this prefix plus the mount id, for example
// "mount:" followed by the id.
constexpr char kUnmountAll[] = "unmount-all";
constexpr char kCardPrefix[] = "mount:";

// A message box, managed and hidden until it has a text to tell.
common::MessageBox& outcomeBox(bool failure, const std::string& name) {
  auto& box = *Gtk::manage(
      failure ? new common::MessageBox("dialog-error-symbolic", ui::palette::red, name)
              : new common::MessageBox("object-select-symbolic", ui::palette::green, name));
  // No-show-all keeps column().show_all() from revealing an empty box. Showing its children now
  // lets set_visible(true) alone make it appear.
  box.set_no_show_all(true);
  box.show_all_children();
  return box;
}

void tell(common::MessageBox* box, const std::optional<std::string>& text, bool here) {
  if (box == nullptr) return;
  // The box appears only at the outcome's place and only with a text. Its text is replaced either
  // way, with an empty one when there is none.
  box->set_visible(here && text.has_value());
  box->setText(text.value_or(""));
}

void tellFailure(common::MessageBox* box, const std::optional<std::string>& failure, bool here) {
  if (box == nullptr) return;
  box->set_visible(here && failure.has_value());
  box->setFailure(failure.value_or(""));
}

// The mounts this run made: Unmount All ends those and no others.
size_t ownMounts(const std::vector<SshfsMount>& mounts) {
  // Adopted mounts are left out. Three mounts of which one is adopted give 2.
  return static_cast<size_t>(std::count_if(mounts.begin(), mounts.end(),
                                           [](const SshfsMount& mount) { return !mount.adopted; }));
}

}  // namespace

ActiveMountsTab::ActiveMountsTab(ScreenContext context, const SshfsDialogVm& vm,
                                 common::OutcomePlace& outcome,
                                 std::shared_ptr<SshfsDialogControl> control)
    : ToolPage("sshfs-active-mounts-tab", 8),
      context_(context),
      vm_(vm),
      outcome_(outcome),
      control_(std::move(control)) {
  // Rebuilding makes every text anew in the new language, and the outcome is then placed again.
  ui::onLanguageChanged(*this, [this] {
    rebuild();
    showOutcome();
  });
  tunnels_ =
      context_.container.watch(state::activeConnectionsProvider,
                               [this](const state::TunnelTable& table) { followTunnels(table); });
}

bool ActiveMountsTab::isCurrent(const SshfsMount& mount) const {
  // Compares the whole InstanceRef, so a VM of the same name in another project or zone is not
  // current.
  return state::mountedVm(mount) == vm_.vm;
}

void ActiveMountsTab::render(const state::SshfsMountState& state) {
  loading_ = state.isLoading;
  error_ = state.error;
  success_ = state.successMessage;
  // A new state with the same list only updates sensitivity and the outcome. The column is empty
  // only before the first build, which forces that build.
  if (state.activeMounts != shown_ || column().get_children().empty()) {
    shown_ = state.activeMounts;
    // Recomputed in the same order followTunnels uses, so its comparison only differs when a stale
    // mount's tunnel port really changed.
    staleTunnels_.clear();
    for (const SshfsMount& mount : shown_) {
      if (mount.stale)
        staleTunnels_.push_back(connectedSshTunnelPort(
            context_.container.read(state::activeConnectionsProvider), state::mountedVm(mount)));
    }
    rebuild();
  }
  // Every recorded action is disabled while loading. A stale Open is never recorded, so it stays
  // disabled.
  for (Gtk::Button* action : actions_) action->set_sensitive(!loading_);
  showOutcome();
}

void ActiveMountsTab::showOutcome() {
  // Starts true for any card place and is cleared when a card on the page has that id. With place
  // "mount:x" and cards y and z, it stays true and the outcome goes to the top.
  bool onGoneCard = outcome_.startsWith(kCardPrefix);
  for (const auto& [id, box] : cardErrors_) {
    const bool here = outcome_.is(kCardPrefix + id);
    onGoneCard = onGoneCard && !here;
    tellFailure(box, error_, here);
  }
  // A card that went (unmounted) tells its outcome at the top, as Unmount All does.
  const bool top = outcome_.is(kUnmountAll) || onGoneCard;
  tellFailure(topError_, error_, top);
  // Cards have only error boxes, so success from any card's action shows at the top.
  tell(topSuccess_, success_, top || outcome_.startsWith(kCardPrefix));
  // top_ is no-show-all too, so it appears only while one of its boxes is shown.
  if (top_ != nullptr) top_->set_visible(topError_->get_visible() || topSuccess_->get_visible());
}

void ActiveMountsTab::rebuild() {
  // Deleting each child removes it and its managed descendants, which leaves every pointer held in
  // actions_, cardErrors_ and the top boxes dangling until they are cleared or replaced below.
  for (Gtk::Widget* child : column().get_children()) delete child;
  actions_.clear();
  cardErrors_.clear();
  topError_ = &outcomeBox(true, "sshfs-active-error");
  topSuccess_ = &outcomeBox(false, "sshfs-active-success");
  top_ = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  top_->pack_start(*topError_, Gtk::PACK_SHRINK);
  top_->pack_start(*topSuccess_, Gtk::PACK_SHRINK);
  top_->set_no_show_all(true);
  // With no mounts, only the outcome boxes and the placeholder are shown, with no count row.
  if (shown_.empty()) {
    column().pack_start(*top_, Gtk::PACK_SHRINK);
    Gtk::Label& none = common::makeText(tr("No active mounts"), "bold");
    Gtk::Label& hint =
        common::makeText(tr("Mount a remote directory to see it here"), "secondary small");
    column().pack_start(
        common::centredMessage("folder-symbolic", "secondary", {&none, &hint}, "sshfs-no-mounts"),
        Gtk::PACK_EXPAND_WIDGET);
    column().show_all();
    return;
  }
  // The count row needs two mounts of any kind, but Unmount All needs two of this run's. Three
  // mounts of which two are adopted show "3 active mounts" with no Unmount All.
  if (shown_.size() >= 2) {
    auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
    row.pack_start(
        ui::named(
            // TRANSLATORS: %1 is the number of mounted remote folders.
            common::makeText(ui::compose(tr("%1 active mounts"), {std::to_string(shown_.size())}),
                             "medium"),
            "sshfs-mount-count"),
        Gtk::PACK_EXPAND_WIDGET);
    // It ends only what this run mounted: with fewer than two of those a card's Unmount does.
    if (ownMounts(shown_) >= 2) {
      Gtk::Button& all =
          common::labelledButton("media-eject-symbolic", tr("Unmount All"), "sshfs-unmount-all");
      ui::addStyleClasses(all, ui::hueClassOf(ui::palette::red));
      // The future is spawned and not kept. Results come back through the state and outcome_.
      all.signal_clicked().connect([this] { async::spawn(unmountAll(), "SSHFS unmount all"); });
      actions_.push_back(&all);
      row.pack_end(all, Gtk::PACK_SHRINK);
    }
    column().pack_start(row, Gtk::PACK_SHRINK);
  }
  column().pack_start(*top_, Gtk::PACK_SHRINK);
  // One group per VM, this one's first: VMs of one name in other projects or zones are others.
  std::vector<state::InstanceRef> vms;
  // Each distinct VM is kept once, in the order its first mount appears.
  for (const SshfsMount& mount : shown_) {
    const state::InstanceRef vm = state::mountedVm(mount);
    if (std::find(vms.begin(), vms.end(), vm) == vms.end()) vms.push_back(vm);
  }
  // Moves the dialog's VM to the front and keeps the others in their order.
  std::stable_partition(vms.begin(), vms.end(),
                        [this](const state::InstanceRef& vm) { return vm == vm_.vm; });
  int others = 0;
  for (const state::InstanceRef& vm : vms) {
    const bool current = vm == vm_.vm;
    // Other VMs' headings are numbered from 0 in display order, so they do not clash.
    const std::string name = current ? std::string("sshfs-this-instance")
                                     : "sshfs-other-instance-" + std::to_string(others++);
    column().pack_start(vmHeading(vm, current, name), Gtk::PACK_SHRINK);
    // The index is the mount's position in shown_, not in its group, so card names follow the list
    // order.
    for (size_t i = 0; i < shown_.size(); ++i) {
      if (state::mountedVm(shown_[i]) == vm)
        column().pack_start(makeCard(shown_[i], i), Gtk::PACK_SHRINK);
    }
  }
  column().show_all();
  for (Gtk::Button* action : actions_) action->set_sensitive(!loading_);
}

Gtk::Widget& ActiveMountsTab::vmHeading(const state::InstanceRef& vm, bool current,
                                        const std::string& name) {
  auto& heading = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  heading.set_margin_top(8);
  const std::string title =
      current
          // TRANSLATORS: %1 is the VM's name; its mounts follow.
          ? ui::compose(tr("This instance (%1)"), {ui::visibleText(vm.name)})
          // TRANSLATORS: %1 is the name of a VM other than the dialog's; its mounts follow.
          : ui::compose(tr("Other instance (%1)"), {ui::visibleText(vm.name)});
  heading.pack_start(
      ui::named(common::makeText(title, current ? "bold tool-text-primary" : "bold"), name),
      Gtk::PACK_SHRINK);
  heading.pack_start(
      ui::named(common::makeText(ui::compose(
                                     // TRANSLATORS: %1 is a project id, %2 a zone.
                                     tr("Project %1, zone %2"),
                                     {ui::visibleText(vm.projectId), ui::visibleText(vm.zone)}),
                                 "secondary small"),
                name + "-place"),
      Gtk::PACK_SHRINK);
  return heading;
}

Gtk::Widget& ActiveMountsTab::makeCard(const SshfsMount& mount, size_t index) {
  const bool current = isCurrent(mount);
  const std::string name = "sshfs-mount-card-" + std::to_string(index);
  auto& tile = ui::named(*Gtk::manage(new common::ExpandableTile()), name);
  if (current) ui::addStyleClasses(tile, "tool-current");

  Gtk::Box& header =
      common::toolTileHeader("folder-remote-symbolic", mount.instanceName,
                             mount.remotePath + " → " + mount.localPath, current, name);
  if (mount.adopted) {
    auto& chip = ui::named(
        // TRANSLATORS: a mount that an earlier run of this program made and left.
        common::makeText(tr("Earlier run"),
                         ui::tintedChipClasses(ui::hueClassOf(ui::palette::grey)) + " small"),
        name + "-adopted");
    chip.set_valign(Gtk::ALIGN_CENTER);
    header.pack_end(chip, Gtk::PACK_SHRINK);
  }
  if (mount.stale) {
    auto& chip = ui::named(
        // TRANSLATORS: a mount whose connection is gone and that no longer answers.
        common::makeText(tr("Stale"),
                         ui::tintedChipClasses(ui::hueClassOf(ui::palette::red)) + " small"),
        name + "-stale");
    chip.set_valign(Gtk::ALIGN_CENTER);
    header.pack_end(chip, Gtk::PACK_SHRINK);
  }
  tile.setHeader(header);

  auto& body = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  body.set_margin_start(32);
  // The VM's tunnel as it is now: a stale mount can be made again through it.
  const std::optional<int> tunnelNow = connectedSshTunnelPort(
      context_.container.read(state::activeConnectionsProvider), state::mountedVm(mount));
  if (mount.stale) {
    Gtk::Label& why = common::makeText(
        tunnelNow ? ui::compose(
                        // TRANSLATORS: %1 is a local port number.
                        tr("Its tunnel has ended, so the folder answers only errors. The VM's "
                           "tunnel is open again on port %1: Mount Again mounts the folder "
                           "through it."),
                        {std::to_string(*tunnelNow)})
                  : tr("Its tunnel has ended, so the folder answers only errors. Unmount it, "
                       "then mount it again through an open tunnel."),
        ui::hueClassOf(ui::palette::red) + " small");
    why.set_line_wrap(true);
    body.pack_start(ui::named(why, name + "-stale-reason"), Gtk::PACK_SHRINK);
  }
  if (mount.adopted) {
    Gtk::Label& whose =
        common::makeText(tr("Left by an earlier run of this program. Unmount All leaves "
                            "it mounted: unmount it here."),
                         "secondary small");
    whose.set_line_wrap(true);
    body.pack_start(ui::named(whose, name + "-earlier-run"), Gtk::PACK_SHRINK);
  }
  // N_ only marks the labels. tr translates them when the rows are built, in the language of that
  // rebuild.
  const std::pair<const char*, std::string> facts[] = {
      {N_("Project"), mount.projectId},     {N_("Zone"), mount.zone},
      {N_("Username"), mount.username},     {N_("Remote Path"), mount.remotePath},
      {N_("Local Mount"), mount.localPath}, {N_("Tunnel Port"), std::to_string(mount.tunnelPort)},
  };
  // Must stay in the same order as facts, since both are indexed by i.
  const char* factNames[] = {"-project",     "-zone",        "-username",
                             "-remote-path", "-local-mount", "-tunnel-port"};
  for (size_t i = 0; i < std::size(facts); ++i) {
    body.pack_start(
        common::infoRow(tr(facts[i].first) + ":", ui::visibleText(facts[i].second),
                        name + factNames[i], 100, {"medium", "small"}, {"monospace", "small"}),
        Gtk::PACK_SHRINK);
  }
  auto& buttons = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  buttons.set_halign(Gtk::ALIGN_END);
  // TRANSLATORS: opens the mounted folder in the file manager.
  Gtk::Button& open = common::labelledButton("folder-open-symbolic", tr("Open"), name + "-open");
  open.signal_clicked().connect(
      [this, id = mount.id] { async::spawn(runOnCard(id, false, ""), "SSHFS open"); });
  Gtk::Button& unmount =
      common::labelledButton("media-eject-symbolic", tr("Unmount"), name + "-unmount");
  ui::addStyleClasses(unmount, ui::hueClassOf(ui::palette::red));
  unmount.signal_clicked().connect([this, id = mount.id, localPath = mount.localPath] {
    async::spawn(runOnCard(id, true, localPath), "SSHFS unmount");
  });
  // A stale folder cannot be shown: only its unmount is offered.
  if (mount.stale) {
    // Not recorded in actions_, so the loading toggle never turns it back on.
    open.set_sensitive(false);
  } else {
    actions_.push_back(&open);
  }
  actions_.push_back(&unmount);
  // Mount Again is only offered while the stale mount's VM has a connected tunnel.
  if (mount.stale && tunnelNow) {
    Gtk::Button& again =
        common::labelledButton("view-refresh-symbolic", tr("Mount Again"), name + "-mount-again");
    again.signal_clicked().connect(
        [this, mount] { async::spawn(mountAgain(mount), "SSHFS mount again"); });
    actions_.push_back(&again);
    buttons.pack_start(again, Gtk::PACK_SHRINK);
  }
  buttons.pack_start(open, Gtk::PACK_SHRINK);
  buttons.pack_start(unmount, Gtk::PACK_SHRINK);
  body.pack_start(buttons, Gtk::PACK_SHRINK);
  common::MessageBox& error = outcomeBox(true, name + "-error");
  // Keyed by mount id to match the "mount:" place that showOutcome looks for.
  cardErrors_[mount.id] = &error;
  body.pack_start(error, Gtk::PACK_SHRINK);
  tile.setBody(body);

  // A stale mount opens at first, so that its state and its Unmount are in view.
  if (mount.stale && staleSeen_.insert(mount.id).second) expanded_.insert(mount.id);
  tile.setExpanded(expanded_.contains(mount.id));
  // The tile is captured by reference, which works because the signal belongs to the tile and goes
  // with it.
  tile.signalToggled().connect([this, &tile, id = mount.id] {
    if (tile.expanded()) {
      expanded_.insert(id);
    } else {
      expanded_.erase(id);
    }
  });
  return tile;
}

async::Future<void> ActiveMountsTab::runOnCard(std::string mountId, bool unmount,
                                               std::string localPath) {
  // Taken before any await, so stillOpen can tell afterwards whether this and outcome_ may still
  // be touched.
  const ui::AliveToken alive = alive_.token();
  const std::shared_ptr<SshfsDialogControl> control = control_;
  state::SshfsMountNotifier& mounts = context_.container.notifier(state::sshfsMountProvider);
  const std::string place = kCardPrefix + mountId;
  // Noted before the work so the state's messages are placed in this card. It is noted again once
  // done, so the result shows here even if another action moved the place meanwhile.
  outcome_.actedOn(place);
  if (unmount) {
    co_await mounts.unmount(std::move(localPath));
  } else {
    // Opening writes no text of its own when it works: an older one would pass for its outcome.
    mounts.clearMessages();
    co_await mounts.openInFileManager(std::move(mountId));
  }
  if (stillOpen(alive, control)) outcome_.actedOn(place);
}

async::Future<void> ActiveMountsTab::unmountAll() {
  const ui::AliveToken alive = alive_.token();
  const std::shared_ptr<SshfsDialogControl> control = control_;
  state::SshfsMountNotifier& mounts = context_.container.notifier(state::sshfsMountProvider);
  // Counted from the list shown when the button was pressed.
  const size_t own = ownMounts(shown_);
  // Offered only for two or more of them.
  std::string question = ui::compose(
      // TRANSLATORS: %1 is the number of mounts, two or more.
      tr("Unmount the %1 SSHFS mounts this program made?"), {std::to_string(own)});
  // With four mounts of which three are this run's, the question also says that the earlier run's
  // mount stays.
  if (own < shown_.size()) {
    question += " " + tr("Mounts left by an earlier run stay mounted.");
  }
  const bool confirmed = co_await ui::confirm(context_.root, tr("Unmount All"), question,
                                              tr("Cancel"), tr("Unmount All"), ui::Accent::error);
  // The user's answer holds also when the dialog has closed meanwhile.
  if (!confirmed) co_return;
  // Passed to settleAction so it can check whether the dialog is still shown before it calls back.
  const common::ScreenShown shown = [alive, control] {
    return stillOpen(alive, control);
  };
  // Noted before the unmount and again in the end callback, as runOnCard does for a card.
  if (shown()) outcome_.actedOn(kUnmountAll);
  const async::Future<void> settled = common::settleAction<void>(
      mounts.unmountAll(), shown, nullptr,
      [this](const common::ActionEnd<void>&) { outcome_.actedOn(kUnmountAll); });
  co_await settled;
}

async::Future<void> ActiveMountsTab::mountAgain(SshfsMount stale) {
  const ui::AliveToken alive = alive_.token();
  const std::shared_ptr<SshfsDialogControl> control = control_;
  state::SshfsMountNotifier& mounts = context_.container.notifier(state::sshfsMountProvider);
  const std::string place = kCardPrefix + stale.id;
  outcome_.actedOn(place);
  const std::optional<int> port = connectedSshTunnelPort(
      context_.container.read(state::activeConnectionsProvider), state::mountedVm(stale));
  // Without a tunnel it stops after noting the place, and nothing is unmounted.
  if (!port) co_return;
  // The dead mount goes first: its folder is where the new one is made.
  const UnmountResult gone = co_await mounts.unmount(stale.localPath);
  // The new mount is made only when the old one was unmounted, since it uses the same folder.
  if (gone.success) {
    // Named, not a brace list: a coroutine argument made from one is destroyed twice (GCC 12).
    state::SshfsMountRequest request{state::mountedVm(stale), stale.username, stale.remotePath,
                                     stale.localPath,         *port,          stale.options};
    co_await mounts.mount(std::move(request));
  }
  if (stillOpen(alive, control)) outcome_.actedOn(place);
}

void ActiveMountsTab::followTunnels(const state::TunnelTable& table) {
  std::vector<std::optional<int>> ports;
  for (const SshfsMount& mount : shown_) {
    if (mount.stale) ports.push_back(connectedSshTunnelPort(table, state::mountedVm(mount)));
  }
  // Tunnel changes that leave every stale mount's port as it was cause no rebuild.
  if (ports == staleTunnels_) return;
  staleTunnels_ = std::move(ports);
  // Rebuilding deletes every outcome box, so the outcome is placed again right after.
  rebuild();
  showOutcome();
}

}  // namespace torvane::app::features::sshfs_mount_dialog
