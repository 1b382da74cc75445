#include "app/src/features/sshfs_mount_dialog/sshfs_mount_tab.h"

#include <utility>

#include "app/src/features/common/login_user_name.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/sshfs_mount_dialog/ssh_tunnel_for_mount.h"
#include "app/src/services/trimmed_text.h"
#include "app/src/state/sshfs_mounts/sshfs_mount_notifier.h"
#include "platform/ui/colour.h"
#include "platform/ui/language_change.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::sshfs_mount_dialog {
namespace {

using ui::N_;
using ui::tr;

constexpr char kFirstRemotePath[] = "/home";

// The values the dialog always sends besides its four chips.
SshfsMountOptions optionsFor(bool readOnly, bool cache, bool compression, bool autoReconnect) {
  return SshfsMountOptions{readOnly, cache, compression,  autoReconnect, 15,
                           false,    true,  std::nullopt, std::nullopt};
}

}  // namespace

SshfsMountTab::SshfsMountTab(ScreenContext context, SshfsDialogVm& vm,
                             common::OutcomePlace& outcome,
                             std::shared_ptr<SshfsDialogControl> control,
                             std::function<void()> mounted)
    : ToolPage("sshfs-mount-tab", 12),
      context_(context),
      vm_(vm),
      outcome_(outcome),
      control_(std::move(control)),
      mounted_(std::move(mounted)),
      info_("dialog-information-symbolic", ui::palette::blue, "sshfs-info"),
      error_("dialog-error-symbolic", ui::palette::red, "sshfs-error"),
      success_("object-select-symbolic", ui::palette::green, "sshfs-success") {
  column().pack_start(info_, Gtk::PACK_SHRINK);
  column().pack_start(username_, Gtk::PACK_SHRINK);
  remotePath_.entry().set_text(kFirstRemotePath);
  column().pack_start(remotePath_, Gtk::PACK_SHRINK);

  auto& mountPointRow = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  mountPointRow.pack_start(mountPoint_, Gtk::PACK_EXPAND_WIDGET);
  resetMountPoint_ = &common::iconButton("edit-undo-symbolic", "", "sshfs-reset-mount-point");
  resetMountPoint_->set_valign(Gtk::ALIGN_END);
  resetMountPoint_->signal_clicked().connect([this] {
    async::spawn(suggestMountPoint(remotePath_.entry().get_text()), "mount point suggestion");
  });
  mountPointRow.pack_start(*resetMountPoint_, Gtk::PACK_SHRINK);
  column().pack_start(mountPointRow, Gtk::PACK_SHRINK);

  ui::addStyleClasses(optionsHeading_, "bold");
  optionsHeading_.set_xalign(0);
  column().pack_start(optionsHeading_, Gtk::PACK_SHRINK);
  auto& chips = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  const std::array<std::pair<const char*, const char*>, 4> chipTexts = {{
      // TRANSLATORS: a mount option: files can be read but not changed.
      {N_("Read Only"), "sshfs-option-read-only"},
      {N_("Cache"), "sshfs-option-cache"},
      {N_("Compression"), "sshfs-option-compression"},
      {N_("Auto-Reconnect"), "sshfs-option-auto-reconnect"},
  }};
  for (size_t i = 0; i < options_.size(); ++i) {
    auto& chip = ui::named(*Gtk::manage(new Gtk::ToggleButton()), chipTexts[i].second);
    ui::addStyleClasses(chip, "tool-chip");
    // Read-only starts off; caching, compression and reconnecting start on.
    chip.set_active(i != 0);
    options_[i] = Option{&chip, chipTexts[i].first};
    chips.pack_start(chip, Gtk::PACK_SHRINK);
  }
  column().pack_start(chips, Gtk::PACK_SHRINK);

  ui::fillWithAccent(mountButton_, ui::Accent::primary);
  mountButton_.signal_clicked().connect([this] { mountPressed(); });
  // Enter in a field mounts, as the button would.
  for (common::LabelledEntry* field : {&username_, &remotePath_, &mountPoint_}) {
    field->entry().signal_activate().connect([this] {
      if (mountButton_.is_sensitive()) mountPressed();
    });
  }
  column().pack_start(mountButton_, Gtk::PACK_SHRINK);
  error_.set_no_show_all(true);
  success_.set_no_show_all(true);
  column().pack_start(error_, Gtk::PACK_SHRINK);
  column().pack_start(success_, Gtk::PACK_SHRINK);
  column().show_all();

  // Connected after the first path is in, so that only the user's edits ask for suggestions.
  remotePath_.entry().signal_changed().connect([this] {
    async::spawn(suggestMountPoint(remotePath_.entry().get_text()), "mount point suggestion");
  });
  relabel();
  ui::onLanguageChanged(*this, [this] { relabel(); });
  async::spawn(loadDefaults(), "SSHFS dialog defaults");
}

void SshfsMountTab::relabel() {
  username_.setLabel(tr("SSH Username"));
  username_.setHint(tr("Username on the remote VM"));
  remotePath_.setLabel(tr("Remote Path"));
  remotePath_.setHint("/home/user or /var/log");
  mountPoint_.setLabel(tr("Local Mount Point"));
  mountPoint_.setHint("/home/you/mounts/vm-name");
  resetMountPoint_->set_tooltip_text(tr("Reset to default"));
  resetMountPoint_->get_accessible()->set_name(tr("Reset to default"));
  optionsHeading_.set_text(tr("Mount Options"));
  for (const Option& option : options_) option.chip->set_label(tr(option.label));
  renderTexts();
}

void SshfsMountTab::renderTexts() {
  // TRANSLATORS: %1 is the VM's name, %2 the local port number of its SSH tunnel.
  info_.setText(ui::compose(tr("Mount a remote directory from %1 to your local filesystem. The "
                               "tunnel on port %2 will be used for the connection."),
                            {vm_.vm.name, std::to_string(vm_.tunnelPort)}));
  const bool busy = loading_ || preparing_;
  mountButton_.setText(busy ? tr("Mounting…") : tr("Mount"));
  mountButton_.setBusy(busy);
  mountButton_.set_sensitive(available_ && !busy);
}

void SshfsMountTab::render(const state::SshfsMountState& state, bool available) {
  available_ = available;
  loading_ = state.isLoading;
  username_.entry().set_sensitive(available);
  remotePath_.entry().set_sensitive(available);
  mountPoint_.entry().set_sensitive(available);
  resetMountPoint_->set_sensitive(available);
  for (const Option& option : options_) option.chip->set_sensitive(available);
  renderTexts();
  // An action of the other page tells its outcome there.
  error_.set_visible(state.error.has_value() && outcome_.isFirstPage());
  if (refused_ && state.error == refused_->raw) {
    // What sshfs said is its own text: told in words, with that text under "Details".
    error_.setText(refused_->words, refused_->raw);
  } else {
    error_.setFailure(state.error.value_or(""));
  }
  success_.set_visible(state.successMessage.has_value() && outcome_.isFirstPage());
  success_.setText(state.successMessage.value_or(""));
}

void SshfsMountTab::renderNow() {
  render(context_.container.read(state::sshfsMountProvider),
         context_.container.read(state::sshfsAvailableProvider));
}

async::Future<void> SshfsMountTab::loadDefaults() {
  const ui::AliveToken alive = alive_.token();
  const std::shared_ptr<SshfsDialogControl> control = control_;
  // Taken now, so that a path the user types while the name is looked up is newer.
  const std::uint64_t firstSuggestion = suggestions_.start();
  std::string username;
  try {
    // The SSH tab's name: a name made from the e-mail may not be the one the VM knows.
    const async::Future<std::string> naming = common::loginUserName();
    username = co_await naming;
  } catch (...) {
    // The field stays empty for the user to fill.
  }
  if (!stillOpen(alive, control)) co_return;
  username_.setOutsideText(username);
  co_await applySuggestion(firstSuggestion, kFirstRemotePath);
}

async::Future<void> SshfsMountTab::suggestMountPoint(std::string remotePath) {
  return applySuggestion(suggestions_.start(), std::move(remotePath));
}

async::Future<void> SshfsMountTab::applySuggestion(std::uint64_t ticket, std::string remotePath) {
  const ui::AliveToken alive = alive_.token();
  const std::shared_ptr<SshfsDialogControl> control = control_;
  const std::string suggested = co_await context_.container.notifier(state::sshfsMountProvider)
                                    .getDefaultMountPoint(vm_.vm.name, std::move(remotePath));
  if (!stillOpen(alive, control) || !suggestions_.isNewest(ticket)) co_return;
  mountPoint_.entry().set_text(suggested);
}

void SshfsMountTab::mountPressed() {
  const std::string username = services::trimmedText(username_.text());
  const std::string remotePath = services::trimmedText(remotePath_.entry().get_text().raw());
  const std::string localPath = services::trimmedText(mountPoint_.entry().get_text().raw());
  // The first empty field, in this order, says what it lacks; the others say nothing.
  const auto [lacking, missing] =
      username.empty()     ? std::pair{&username_, N_("Please enter a username")}
      : remotePath.empty() ? std::pair{&remotePath_, N_("Please enter a remote path")}
      : localPath.empty()  ? std::pair{&mountPoint_, N_("Please enter a local mount point")}
                           : std::pair<common::LabelledEntry*, const char*>{nullptr, nullptr};
  for (common::LabelledEntry* field : {&username_, &remotePath_, &mountPoint_}) {
    field->problem().say(std::nullopt);
  }
  if (lacking != nullptr) {
    lacking->problem().refuse(tr(missing));
    return;
  }
  outcome_.actedOn("");
  context_.container.notifier(state::sshfsMountProvider).clearMessages();
  async::spawn(mount(username, remotePath, localPath), "SSHFS mount");
}

async::Future<void> SshfsMountTab::mount(std::string username, std::string remotePath,
                                         std::string localPath) {
  const ui::AliveToken alive = alive_.token();
  const std::shared_ptr<SshfsDialogControl> control = control_;
  const std::string noTunnel = tr("Failed to create SSH tunnel for SSHFS mount.");
  const SshfsMountOptions options =
      optionsFor(options_[0].chip->get_active(), options_[1].chip->get_active(),
                 options_[2].chip->get_active(), options_[3].chip->get_active());
  const state::InstanceRef vm = vm_.vm;
  preparing_ = true;
  renderNow();
  // The tunnel may have been reconnected on another port, or closed, since the dialog opened.
  const std::optional<int> port = co_await findOrOpenSshTunnel(context_.container, vm);
  if (!stillOpen(alive, control)) co_return;
  preparing_ = false;
  if (!port) {
    renderNow();
    ui::showSnackbar(context_.root, noTunnel, ui::Tone::error);
    co_return;
  }
  vm_.tunnelPort = *port;
  renderNow();
  // Named, not a brace list: a coroutine argument made from one is destroyed twice (GCC 12).
  state::SshfsMountRequest request{vm, username, remotePath, localPath, *port, options};
  const MountResult result =
      co_await context_.container.notifier(state::sshfsMountProvider).mount(std::move(request));
  if (!stillOpen(alive, control)) co_return;
  outcome_.actedOn("");
  if (result.success) {
    mounted_();
  } else if (result.error) {
    refused_ = RefusedMount{
        // TRANSLATORS: %1 is the folder of the VM that was to be mounted.
        *result.error, ui::compose(tr("sshfs could not mount %1."), {ui::visibleText(remotePath)})};
    renderNow();
  }
}

}  // namespace torvane::app::features::sshfs_mount_dialog
