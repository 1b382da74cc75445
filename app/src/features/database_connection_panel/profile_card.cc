/*
 * Shows one stored profile as a card and acts on it. render() writes every label and the Connect
 * button from profile_ and connecting_; update() swaps in a newer profile and redraws.
 * quickConnect() checks the stored port, marks the profile used, then runs the shared tunnel and
 * client launch. deleteProfile() asks for confirmation before removing the profile. Both
 * coroutines copy what they need before awaiting, because the card can be destroyed while they
 * wait.
 */
#include "app/src/features/database_connection_panel/profile_card.h"

#include <utility>

#include "app/src/features/common/failure_snackbar.h"
#include "app/src/features/common/screen_action.h"
#include "app/src/features/common/store_failure.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/database_connection_panel/database_launch.h"
#include "app/src/features/database_connection_panel/database_type_icon.h"
#include "app/src/state/database_profiles/db_profiles_notifier.h"
#include "app/src/state/database_profiles/remote_port.h"
#include "platform/async/failure.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/colour.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/language_change.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::database_connection_panel {
namespace {

using ui::tr;

}  // namespace

ProfileCard::ProfileCard(ScreenContext context, state::DbConnectionProfile profile,
                         state::InstanceRef vm, std::shared_ptr<ui::DialogControl<bool>> control)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12),
      context_(context),
      profile_(std::move(profile)),
      vm_(std::move(vm)),
      control_(std::move(control)),
      connect_("media-playback-start-symbolic", "database-profile-" + profile_.id + "-connect") {
  // Every widget name on the card derives from the profile id; for example, id "a1" gives
  // "database-profile-a1-name" and "database-profile-a1-delete".
  const std::string name = "database-profile-" + profile_.id;
  ui::named(*this, name);
  ui::addStyleClasses(*this, "tool-card");
  badge_.set_pixel_size(24);
  ui::addStyleClasses(
      badge_, ui::tintedChipClasses(ui::hueClassOf(ui::palette::deepPurple)) + " tool-badge");
  badge_.set_valign(Gtk::ALIGN_CENTER);
  pack_start(badge_, Gtk::PACK_SHRINK);

  auto& lines = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  for (Gtk::Label* label : {&name_, &typeAndPort_, &database_, &client_}) {
    label->set_xalign(0);
    label->set_ellipsize(Pango::ELLIPSIZE_END);
    lines.pack_start(*label, Gtk::PACK_SHRINK);
  }
  ui::addStyleClasses(name_, "bold");
  ui::addStyleClasses(client_, "secondary small");
  ui::named(name_, name + "-name");
  ui::named(typeAndPort_, name + "-type");
  ui::named(database_, name + "-database");
  ui::named(client_, name + "-client");
  // Keeps the show_all() below from revealing the database line; render() alone decides whether it
  // is shown.
  database_.set_no_show_all(true);
  pack_start(lines, Gtk::PACK_EXPAND_WIDGET);

  delete_ = &common::iconButton("user-trash-symbolic", "", name + "-delete");
  ui::addStyleClasses(*delete_, ui::hueClassOf(ui::palette::red));
  delete_->set_valign(Gtk::ALIGN_CENTER);
  delete_->signal_clicked().connect([this] { async::spawn(deleteProfile(), "profile deletion"); });
  pack_start(*delete_, Gtk::PACK_SHRINK);
  ui::addStyleClasses(connect_, "tool-filled-deep-purple");
  connect_.set_valign(Gtk::ALIGN_CENTER);
  connect_.signal_clicked().connect([this] { async::spawn(quickConnect(), "profile launch"); });
  pack_start(connect_, Gtk::PACK_SHRINK);
  show_all();
  // Runs after show_all() so that the texts and the database line's visibility come from the
  // current profile.
  render();
  ui::onLanguageChanged(*this, [this] { render(); });
}

void ProfileCard::update(state::DbConnectionProfile profile) {
  profile_ = std::move(profile);
  render();
}

void ProfileCard::render() {
  badge_.set_from_icon_name(databaseTypeIcon(profile_.databaseType), Gtk::ICON_SIZE_LARGE_TOOLBAR);
  name_.set_text(profile_.name);
  typeAndPort_.set_text(ui::compose(
      // TRANSLATORS: %1 is a database type, e.g. "MySQL"; %2 the VM's port number.
      tr("%1 (Port %2)"),
      {bridge::databaseTypeLabel(profile_.databaseType), std::to_string(profile_.remotePort)}));
  // Profiles without a database name hide the line; its text is still set, to an empty name.
  database_.set_visible(profile_.databaseName.has_value());
  // TRANSLATORS: %1 is the name of a database on the server.
  database_.set_text(ui::compose(tr("Database: %1"), {profile_.databaseName.value_or("")}));
  client_.set_text(ui::compose(
      // TRANSLATORS: %1 is a database client program, or "Auto".
      tr("Client: %1"),
      // TRANSLATORS: the database client is chosen automatically.
      {profile_.preferredClient ? bridge::dbClientLabel(*profile_.preferredClient) : tr("Auto")}));
  ui::nameItemControl(*delete_, tr("Delete profile"), profile_.name);
  // The busy label is a fixed "..." instead of a translated text.
  connect_.setText(connecting_ ? "..." : tr("Connect"));
  connect_.setBusy(connecting_);
  connect_.set_sensitive(!connecting_);
}

async::Future<void> ProfileCard::quickConnect() {
  const ui::AliveToken alive = alive_.token();
  // TRANSLATORS: %1 is the error message of why the database connection could not be opened.
  const std::string failedPrefix = tr("Connection failed: %1");
  const std::string launched = tr("Launched %1");
  const std::string opening = tr("Creating tunnel to port %1…");
  // Copied so that an update() arriving during an await cannot change what is launched or told.
  const state::DbConnectionProfile profile = profile_;
  // Copied: the launch goes on when the card goes (re-sorted by its new last use, or the panel
  // closed); only its drawing needs the card.
  const ScreenContext context = context_;
  // Captures the token and its own copy of the dialog control, not the card, so it can be asked
  // after the card is gone.
  const common::ScreenShown stillShown = [alive, control = control_] {
    return ui::isAlive(alive) && control->isOpen();
  };
  // A stored port outside the TCP range would reach another port once cut to 16 bits.
  if (!state::isTcpPort(profile.remotePort)) {
    ui::showSnackbar(context.root, tr("The port must be a number from 1 to 65535"),
                     ui::Tone::warning);
    co_return;
  }
  // Set only after the port check, so a refused port leaves the button usable.
  connecting_ = true;
  render();
  DatabaseLaunch launch;
  launch.vm = vm_;
  launch.type = profile.databaseType;
  launch.remotePort = profile.remotePort;
  launch.databaseName = profile.databaseName;
  launch.username = profile.username;
  launch.client = profile.preferredClient;
  std::string failure;
  try {
    // Marking the profile used comes first; if that fails, no tunnel is opened and only the
    // failure is shown.
    co_await context.container.notifier(state::dbProfilesProvider).markUsed(profile.id);
  } catch (...) {
    failure = async::printedForm(std::current_exception());
  }
  if (failure.empty()) {
    // The tunnel note is skipped once the panel has closed, but the launch itself still goes
    // ahead.
    if (stillShown()) {
      ui::showSnackbar(context.root, ui::compose(opening, {std::to_string(profile.remotePort)}));
    }
    // A client that did not start is told whether or not the panel is still open.
    const common::FailureTeller tell = common::failureTellerOn(context.root);
    const async::Future<DatabaseLaunchEnd> launching =
        launchDatabaseClient(context.container, std::move(launch));
    const DatabaseLaunchEnd end = co_await launching;
    if (!end.result) tell(ui::compose(failedPrefix, {end.failure}));
    // Both the success note and the reset below touch the card, so they stop here when it is no
    // longer shown.
    if (!stillShown()) co_return;
    if (end.result) {
      ui::showSnackbar(context.root,
                       ui::compose(launched, {bridge::dbClientLabel(end.result->client)}),
                       ui::Tone::success);
    }
  } else {
    // A failure to mark the profile used is shown only while the card is still shown, unlike a
    // launch failure.
    if (!stillShown()) co_return;
    common::showFailureSnackbar(context.root, ui::compose(failedPrefix, {failure}));
  }
  // Reached after a launch or after a failure to mark the profile used, and only while the card is
  // still shown.
  connecting_ = false;
  render();
}

async::Future<void> ProfileCard::deleteProfile() {
  // The id and context are copied before the confirmation await, because the removal after it must
  // not read the card.
  const std::string id = profile_.id;
  const ScreenContext context = context_;
  const std::string question = ui::compose(
      // TRANSLATORS: %1 is the name of the saved database connection.
      ui::trc("database profile", "Are you sure you want to delete \"%1\"?"), {profile_.name});
  const bool confirmed = co_await ui::confirm(context_.root, tr("Delete Profile"), question,
                                              tr("Cancel"), tr("Delete"), ui::Accent::error);
  // The user's answer holds also when the panel has closed meanwhile.
  if (!confirmed) co_return;
  // Removal goes through the copied id; tellStoreFailure is given the prefix for the message about
  // a removal that could not be stored.
  co_await common::tellStoreFailure(
      context.root, tr("Could not delete the profile: "),
      context.container.notifier(state::dbProfilesProvider).removeProfile(id));
}

}  // namespace torvane::app::features::database_connection_panel
