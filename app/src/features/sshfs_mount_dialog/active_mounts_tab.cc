#include "app/src/features/sshfs_mount_dialog/active_mounts_tab.h"

#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <iterator>
#include <utility>

#include "app/src/features/common/expandable_tile.h"
#include "app/src/features/common/screen_action.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"
#include "platform/ui/colour.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/language_change.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {
namespace {

using ui::N_;
using ui::tr;

constexpr char kUnmountAll[] = "unmount-all";
constexpr char kCardPrefix[] = "mount:";

// A message box, managed and hidden until it has a text to tell.
MessageBox& outcomeBox(bool failure, const std::string& name) {
  auto& box =
      *Gtk::manage(failure ? new MessageBox("dialog-error-symbolic", ui::palette::red, name)
                           : new MessageBox("object-select-symbolic", ui::palette::green, name));
  box.set_no_show_all(true);
  box.show_all_children();
  return box;
}

void tell(MessageBox* box, const std::optional<std::string>& text, bool here) {
  if (box == nullptr) return;
  box->set_visible(here && text.has_value());
  box->setText(text.value_or(""));
}

void tellFailure(MessageBox* box, const std::optional<std::string>& failure, bool here) {
  if (box == nullptr) return;
  box->set_visible(here && failure.has_value());
  box->setFailure(failure.value_or(""));
}

}  // namespace

ActiveMountsTab::ActiveMountsTab(ScreenContext context, const SshfsDialogVm& vm,
                                 OutcomePlace& outcome, std::shared_ptr<SshfsDialogControl> control)
    : ToolPage("sshfs-active-mounts-tab", 8),
      context_(context),
      vm_(vm),
      outcome_(outcome),
      control_(std::move(control)) {
  ui::onLanguageChanged(*this, [this] {
    rebuild();
    showOutcome();
  });
}

bool ActiveMountsTab::isCurrent(const SshfsMount& mount) const {
  return mountedVm(mount) == vm_.vm;
}

void ActiveMountsTab::render(const SshfsMountState& state) {
  loading_ = state.isLoading;
  error_ = state.error;
  success_ = state.successMessage;
  if (state.activeMounts != shown_ || column().get_children().empty()) {
    shown_ = state.activeMounts;
    rebuild();
  }
  for (Gtk::Button* action : actions_) action->set_sensitive(!loading_);
  showOutcome();
}

void ActiveMountsTab::showOutcome() {
  bool onGoneCard = outcome_.startsWith(kCardPrefix);
  for (const auto& [id, box] : cardErrors_) {
    const bool here = outcome_.is(kCardPrefix + id);
    onGoneCard = onGoneCard && !here;
    tellFailure(box, error_, here);
  }
  // A card that went (unmounted) tells its outcome at the top, as Unmount All does.
  const bool top = outcome_.is(kUnmountAll) || onGoneCard;
  tellFailure(topError_, error_, top);
  tell(topSuccess_, success_, top || outcome_.startsWith(kCardPrefix));
  if (top_ != nullptr) top_->set_visible(topError_->get_visible() || topSuccess_->get_visible());
}

void ActiveMountsTab::rebuild() {
  for (Gtk::Widget* child : column().get_children()) delete child;
  actions_.clear();
  cardErrors_.clear();
  topError_ = &outcomeBox(true, "sshfs-active-error");
  topSuccess_ = &outcomeBox(false, "sshfs-active-success");
  top_ = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  top_->pack_start(*topError_, Gtk::PACK_SHRINK);
  top_->pack_start(*topSuccess_, Gtk::PACK_SHRINK);
  top_->set_no_show_all(true);
  if (shown_.empty()) {
    column().pack_start(*top_, Gtk::PACK_SHRINK);
    Gtk::Label& none = makeText(tr("No active mounts"), "bold");
    Gtk::Label& hint = makeText(tr("Mount a remote directory to see it here"), "secondary small");
    column().pack_start(
        centredMessage("folder-symbolic", "secondary", {&none, &hint}, "sshfs-no-mounts"),
        Gtk::PACK_EXPAND_WIDGET);
    column().show_all();
    return;
  }
  if (shown_.size() >= 2) {
    auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
    row.pack_start(
        // TRANSLATORS: %1 is the number of mounted remote folders.
        ui::named(makeText(ui::compose(tr("%1 active mounts"), {std::to_string(shown_.size())}),
                           "medium"),
                  "sshfs-mount-count"),
        Gtk::PACK_EXPAND_WIDGET);
    Gtk::Button& all =
        labelledButton("media-eject-symbolic", tr("Unmount All"), "sshfs-unmount-all");
    ui::addStyleClasses(all, ui::hueClassOf(ui::palette::red));
    all.signal_clicked().connect([this] { async::spawn(unmountAll(), "SSHFS unmount all"); });
    actions_.push_back(&all);
    row.pack_end(all, Gtk::PACK_SHRINK);
    column().pack_start(row, Gtk::PACK_SHRINK);
  }
  column().pack_start(*top_, Gtk::PACK_SHRINK);
  bool thisVmMounted = false;
  for (const SshfsMount& mount : shown_) thisVmMounted = thisVmMounted || isCurrent(mount);
  if (thisVmMounted) {
    // TRANSLATORS: %1 is the VM's name.
    column().pack_start(
        ui::named(makeText(ui::compose(tr("This instance (%1)"), {ui::visibleText(vm_.vm.name)}),
                           "bold tool-text-primary"),
                  "sshfs-this-instance"),
        Gtk::PACK_SHRINK);
  }
  for (size_t i = 0; i < shown_.size(); ++i) {
    column().pack_start(makeCard(shown_[i], i), Gtk::PACK_SHRINK);
  }
  column().show_all();
  for (Gtk::Button* action : actions_) action->set_sensitive(!loading_);
}

Gtk::Widget& ActiveMountsTab::makeCard(const SshfsMount& mount, size_t index) {
  const bool current = isCurrent(mount);
  const std::string name = "sshfs-mount-card-" + std::to_string(index);
  auto& tile = ui::named(*Gtk::manage(new ExpandableTile()), name);
  if (current) ui::addStyleClasses(tile, "tool-current");

  Gtk::Box& header = toolTileHeader("folder-remote-symbolic", mount.instanceName,
                                    mount.remotePath + " → " + mount.localPath, current, name);
  if (mount.stale) {
    auto& chip = ui::named(
        // TRANSLATORS: a mount whose connection is gone and that no longer answers.
        makeText(tr("Stale"), ui::tintedChipClasses(ui::hueClassOf(ui::palette::red)) + " small"),
        name + "-stale");
    chip.set_valign(Gtk::ALIGN_CENTER);
    header.pack_end(chip, Gtk::PACK_SHRINK);
  }
  tile.setHeader(header);

  auto& body = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  body.set_margin_start(32);
  if (mount.stale) {
    Gtk::Label& why = makeText(
        tr("Its tunnel has ended, so the folder answers only errors. Unmount it, then mount it "
           "again through an open tunnel."),
        ui::hueClassOf(ui::palette::red) + " small");
    why.set_line_wrap(true);
    body.pack_start(ui::named(why, name + "-stale-reason"), Gtk::PACK_SHRINK);
  }
  const std::pair<const char*, std::string> facts[] = {
      {N_("Project"), mount.projectId},     {N_("Zone"), mount.zone},
      {N_("Username"), mount.username},     {N_("Remote Path"), mount.remotePath},
      {N_("Local Mount"), mount.localPath}, {N_("Tunnel Port"), std::to_string(mount.tunnelPort)},
  };
  const char* factNames[] = {"-project",     "-zone",        "-username",
                             "-remote-path", "-local-mount", "-tunnel-port"};
  for (size_t i = 0; i < std::size(facts); ++i) {
    body.pack_start(infoRow(tr(facts[i].first) + ":", ui::visibleText(facts[i].second),
                            name + factNames[i], 100, {"medium", "small"}, {"monospace", "small"}),
                    Gtk::PACK_SHRINK);
  }
  auto& buttons = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  buttons.set_halign(Gtk::ALIGN_END);
  // TRANSLATORS: opens the mounted folder in the file manager.
  Gtk::Button& open = labelledButton("folder-open-symbolic", tr("Open"), name + "-open");
  open.signal_clicked().connect(
      [this, id = mount.id] { async::spawn(runOnCard(id, false, ""), "SSHFS open"); });
  Gtk::Button& unmount = labelledButton("media-eject-symbolic", tr("Unmount"), name + "-unmount");
  ui::addStyleClasses(unmount, ui::hueClassOf(ui::palette::red));
  unmount.signal_clicked().connect([this, id = mount.id, localPath = mount.localPath] {
    async::spawn(runOnCard(id, true, localPath), "SSHFS unmount");
  });
  // A stale folder cannot be shown: only its unmount is offered.
  if (mount.stale) {
    open.set_sensitive(false);
  } else {
    actions_.push_back(&open);
  }
  actions_.push_back(&unmount);
  buttons.pack_start(open, Gtk::PACK_SHRINK);
  buttons.pack_start(unmount, Gtk::PACK_SHRINK);
  body.pack_start(buttons, Gtk::PACK_SHRINK);
  MessageBox& error = outcomeBox(true, name + "-error");
  cardErrors_[mount.id] = &error;
  body.pack_start(error, Gtk::PACK_SHRINK);
  tile.setBody(body);

  // A stale mount opens at first, so that its state and its Unmount are in view.
  if (mount.stale && staleSeen_.insert(mount.id).second) expanded_.insert(mount.id);
  tile.setExpanded(expanded_.contains(mount.id));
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
  const ui::AliveToken alive = alive_.token();
  const std::shared_ptr<SshfsDialogControl> control = control_;
  SshfsMountNotifier& mounts = context_.container.notifier(sshfsMountProvider);
  const std::string place = kCardPrefix + mountId;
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
  SshfsMountNotifier& mounts = context_.container.notifier(sshfsMountProvider);
  const bool confirmed = co_await ui::confirm(
      context_.root, tr("Unmount All"), tr("Are you sure you want to unmount all SSHFS mounts?"),
      tr("Cancel"), tr("Unmount All"), ui::Accent::error);
  // The user's answer holds also when the dialog has closed meanwhile.
  if (!confirmed) co_return;
  const ScreenShown shown = [alive, control] {
    return stillOpen(alive, control);
  };
  if (shown()) outcome_.actedOn(kUnmountAll);
  const async::Future<void> settled =
      settleAction<void>(mounts.unmountAll(), shown, nullptr,
                         [this](const ActionEnd<void>&) { outcome_.actedOn(kUnmountAll); });
  co_await settled;
}

}  // namespace torvane::app
