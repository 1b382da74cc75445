/*
 * Builds the form for a new database connection and keeps it in step with the chosen type.
 * Choosing a type resets the client choice, puts back that type's default port and subscribes to
 * that type's installed clients, whose list is redrawn as chips, a spinner, a warning or a
 * failure. Connect and Save both read the form through entries(), which refuses an out-of-range
 * port. The results are two detached coroutines: connect() runs the tunnel and client launch, and
 * saveProfile() stores a profile. Each takes an alive token first and touches the tab after an
 * await only if shown() still holds.
 */
#include "app/src/features/database_connection_panel/new_connection_tab.h"

#include <gtkmm/grid.h>
#include <gtkmm/separator.h>

#include <utility>

#include "app/src/features/common/failure_snackbar.h"
#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/services/trimmed_text.h"
#include "app/src/state/database_profiles/db_profiles_notifier.h"
#include "app/src/state/database_profiles/remote_port.h"
#include "platform/async/failure.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/colour.h"
#include "platform/ui/language_change.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::database_connection_panel {
namespace {

using ui::tr;

// A listing failure's words in a few lines; its raw text is under "Details".
constexpr int kFailureLines = 4;

std::string valueNameOf(DatabaseType type) {
  return std::string(valueName(type));
}

// Left-aligns and bolds a section heading, and hands back the same label so it can be packed in
// one expression.
Gtk::Label& heading(Gtk::Label& label) {
  label.set_xalign(0);
  ui::addStyleClasses(label, "bold");
  return label;
}

}  // namespace

NewConnectionTab::NewConnectionTab(ScreenContext context, state::InstanceRef vm,
                                   std::shared_ptr<ui::DialogControl<bool>> control)
    : ToolPage("database-new-connection-tab", 12),
      context_(context),
      vm_(std::move(vm)),
      control_(std::move(control)) {
  // The type chips share one radio group and are drawn as toggle buttons, so exactly one type is
  // pressed at a time.
  column().pack_start(heading(typeHeading_), Gtk::PACK_SHRINK);
  auto& types = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  Gtk::RadioButton::Group typeGroup;
  for (DatabaseType type : kDatabaseTypeValues) {
    auto& chip =
        ui::named(*Gtk::manage(new Gtk::RadioButton(typeGroup, bridge::databaseTypeLabel(type))),
                  "database-type-" + valueNameOf(type));
    chip.set_mode(false);
    ui::addStyleClasses(chip, "tool-chip");
    // Only the chip for the starting type, MySQL, starts pressed.
    chip.set_active(type == selectedType_);
    // A radio button also toggles when it is released, so only the chip becoming active changes
    // the type. The chip is managed by its box and lives as long as this handler.
    chip.signal_toggled().connect([this, &chip, type] {
      if (chip.get_active()) chooseType(type);
    });
    typeChips_.push_back(&chip);
    types.pack_start(chip, Gtk::PACK_SHRINK);
  }
  column().pack_start(types, Gtk::PACK_SHRINK);

  column().pack_start(heading(portHeading_), Gtk::PACK_SHRINK);
  // The check box beside the field, and a refused port said under the field itself.
  auto& portRow = *Gtk::manage(new Gtk::Grid());
  portRow.set_column_spacing(12);
  portRow.set_row_spacing(4);
  ui::named(customPort_, "database-custom-port");
  // The port field can be edited only while the box is ticked. Unticking it throws away whatever
  // was typed and puts back the type's default port.
  customPort_.signal_toggled().connect([this] {
    port_.set_sensitive(customPort_.get_active());
    if (!customPort_.get_active()) updateDefaultPort();
  });
  ui::named(port_, "database-port");
  port_.set_width_chars(7);
  port_.set_size_request(100, -1);
  // Asks for a digit keyboard where the platform offers one; entries() still checks what was
  // typed.
  port_.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  port_.set_sensitive(false);
  port_.set_halign(Gtk::ALIGN_START);
  portRow.attach(customPort_, 0, 0);
  portRow.attach(port_, 1, 0);
  portRow.attach(portProblem_, 1, 1);
  column().pack_start(portRow, Gtk::PACK_SHRINK);

  auto& names = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  names.set_homogeneous(true);
  names.pack_start(databaseName_, Gtk::PACK_EXPAND_WIDGET);
  names.pack_start(username_, Gtk::PACK_EXPAND_WIDGET);
  column().pack_start(names, Gtk::PACK_SHRINK);

  column().pack_start(heading(clientHeading_), Gtk::PACK_SHRINK);
  ui::named(clients_, "database-clients");
  column().pack_start(clients_, Gtk::PACK_SHRINK);

  ui::addStyleClasses(connect_, "tool-filled-deep-purple");
  connect_.signal_clicked().connect([this] {
    // A port that entries() refuses stops here, and its reason is shown under the field.
    if (std::optional<DatabaseLaunch> launch = entries()) {
      // The launch runs detached, so the click handler returns at once and connect() then owns the
      // DatabaseLaunch.
      async::spawn(connect(std::move(*launch)), "database client launch");
    }
  });
  column().pack_start(connect_, Gtk::PACK_SHRINK);

  column().pack_start(*Gtk::manage(new Gtk::Separator()), Gtk::PACK_SHRINK);
  column().pack_start(heading(saveHeading_), Gtk::PACK_SHRINK);
  auto& saveRow = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  saveRow.pack_start(profileName_, Gtk::PACK_EXPAND_WIDGET);
  save_ = &common::labelledButton("document-save-symbolic", "", "database-save-profile");
  save_->set_valign(Gtk::ALIGN_END);
  save_->signal_clicked().connect([this] {
    // Surrounding blanks are trimmed, so a name made only of spaces counts as empty.
    const std::string name = services::trimmedText(profileName_.entry().get_text().raw());
    if (profileName_.problem().refuse(
            name.empty() ? std::optional(tr("Please enter a profile name")) : std::nullopt)) {
      return;
    }
    if (std::optional<DatabaseLaunch> launch = entries()) {
      async::spawn(saveProfile(std::move(*launch), name), "database profile save");
    }
  });
  saveRow.pack_start(*save_, Gtk::PACK_SHRINK);
  // Enter saves from the name field and connects from the others.
  profileName_.entry().signal_activate().connect([this] { save_->clicked(); });
  // Enter here is ignored while a launch is running or when no client is installed, because the
  // button is then insensitive.
  for (Gtk::Entry* field : {&port_, &databaseName_.entry(), &username_.entry()}) {
    field->signal_activate().connect([this] {
      if (connect_.is_sensitive()) connect_.clicked();
    });
  }
  column().pack_start(saveRow, Gtk::PACK_SHRINK);
  // Said under the row, so that the button stays beside the field.
  profileName_.remove(profileName_.problem());
  column().pack_start(profileName_.problem(), Gtk::PACK_SHRINK);
  column().show_all();

  // relabel() dereferences save_, so it must run after save_ is set above. The client list is
  // watched last, once the type and the button exist.
  updateDefaultPort();
  relabel();
  watchClients();
  // Both steps run again because the client list's texts, "Auto" and the messages, are built at
  // render time and would otherwise keep the old language.
  ui::onLanguageChanged(*this, [this] {
    relabel();
    watchClients();
  });
}

// Every visible text is set here rather than in the constructor, so one call retranslates the
// whole tab.
void NewConnectionTab::relabel() {
  typeHeading_.set_text(tr("Database Type"));
  portHeading_.set_text(tr("Remote Port"));
  ui::captionField(portHeading_, port_);
  customPort_.set_label(tr("Custom port"));
  databaseName_.setLabel(tr("Database Name (optional)"));
  username_.setLabel(tr("Username (optional)"));
  clientHeading_.set_text(tr("SQL Client"));
  saveHeading_.set_text(tr("Save as Profile"));
  profileName_.setLabel(tr("Profile Name"));
  profileName_.setHint(tr("e.g., Production MySQL"));
  save_->set_label(tr("Save"));
  renderButton();
}

void NewConnectionTab::renderButton() {
  connect_.setText(connecting_ ? tr("Connecting…") : tr("Connect & Launch"));
  connect_.setBusy(connecting_);
  // The button is off while a launch runs, and also when the type's clients are known and none is
  // installed.
  connect_.set_sensitive(!connecting_ && !noClient_);
}

void NewConnectionTab::chooseType(DatabaseType type) {
  // Pressing the already-selected chip keeps the client choice and the typed port.
  if (type == selectedType_) return;
  selectedType_ = type;
  // A client chosen for the old type may not fit the new one, so the choice goes back to Auto.
  selectedClient_.reset();
  updateDefaultPort();
  watchClients();
}

void NewConnectionTab::updateDefaultPort() {
  // The default also becomes the placeholder, so the field shows it even after it is cleared.
  const std::string port = std::to_string(bridge::defaultRemotePort(selectedType_));
  port_.set_text(port);
  port_.set_placeholder_text(port);
  // The type's own port replaces what was refused.
  portProblem_.say(std::nullopt);
}

void NewConnectionTab::watchClients() {
  const auto& provider = state::availableClientsForDbProvider(selectedType_);
  // Remembered so that the "no clients" message names the type whose list is being watched.
  clientsType_ = selectedType_;
  // Replacing the subscription stops updates for the previous type's list from reaching this tab.
  clientsWatch_ = context_.container.watch(
      provider, [this](const torvane::state::AsyncValue<std::vector<DbClientType>>& clients) {
        renderClients(clients);
      });
  // The provider's current value is drawn straight away instead of waiting for its next change.
  renderClients(context_.container.read(provider));
}

void NewConnectionTab::renderClients(
    const torvane::state::AsyncValue<std::vector<DbClientType>>& clients) {
  // A list still loading or one that failed leaves Connect enabled; only a loaded, empty list
  // disables it.
  noClient_ = clients.hasValue() && !clients.hasError() && clients.value().empty();
  renderButton();
  // Deleting each old child also takes it out of the box, so every state is drawn into an empty
  // box.
  for (Gtk::Widget* child : clients_.get_children()) delete child;
  if (clients.hasError()) {
    ui::LimitedText& failure = common::failureText(
        // TRANSLATORS: %1 is the error message of why the installed database clients could not be
        // found.
        ui::compose(tr("Error loading clients: %1"), {async::printedForm(clients.error())}),
        kFailureLines, "database-clients-error");
    ui::addStyleClasses(failure.summary(), ui::hueClassOf(ui::palette::red));
    clients_.pack_start(failure, Gtk::PACK_SHRINK);
  } else if (!clients.hasValue()) {
    auto& spinner = ui::named(*Gtk::manage(new Gtk::Spinner()), "database-clients-loading");
    spinner.start();
    clients_.pack_start(spinner, Gtk::PACK_SHRINK);
  } else if (clients.value().empty()) {
    auto& none = *Gtk::manage(new common::MessageBox("dialog-warning-symbolic", ui::palette::orange,
                                                     "database-no-clients"));
    // TRANSLATORS: %1 is a database type, e.g. "PostgreSQL".
    none.setText(ui::compose(tr("No compatible clients found for %1.\nPlease install one of the "
                                "supported clients."),
                             {bridge::databaseTypeLabel(clientsType_)}));
    clients_.pack_start(none, Gtk::PACK_EXPAND_WIDGET);
  } else {
    Gtk::RadioButton::Group group;
    // The lambda is called in place for every chip and captures the group and the box by
    // reference.
    const auto addChip = [&](std::optional<DbClientType> client, const std::string& label,
                             const std::string& name) {
      auto& chip = ui::named(*Gtk::manage(new Gtk::RadioButton(group, label)), name);
      chip.set_mode(false);
      ui::addStyleClasses(chip, "tool-chip");
      // The chip matching the current choice starts pressed; a choice of none matches the Auto
      // chip.
      chip.set_active(client == selectedClient_);
      chip.signal_toggled().connect([this, &chip, client] {
        // Only the chip becoming active writes the choice, so the chip being released cannot
        // overwrite it.
        if (chip.get_active()) selectedClient_ = client;
      });
      clients_.pack_start(chip, Gtk::PACK_SHRINK);
    };
    // TRANSLATORS: the database client is chosen automatically.
    addChip(std::nullopt, tr("Auto"), "database-client-auto");
    for (DbClientType client : clients.value()) {
      addChip(client, bridge::dbClientLabel(client),
              "database-client-" + std::string(valueName(client)));
    }
  }
  clients_.show_all();
}

std::optional<DatabaseLaunch> NewConnectionTab::entries() {
  // The typed text is read again at each press. If remotePortOf gives 70000 or 0, isTcpPort fails
  // and the reason appears under the field; a value such as 5432 clears any earlier reason and
  // passes.
  const long port = state::remotePortOf(port_.get_text(), selectedType_);
  if (portProblem_.refuse(state::isTcpPort(port)
                              ? std::nullopt
                              : std::optional(tr("The port must be a number from 1 to 65535")))) {
    return std::nullopt;
  }
  return DatabaseLaunch{vm_,
                        selectedType_,
                        port,
                        optionalEntry(databaseName_.entry().get_text()),
                        optionalEntry(username_.entry().get_text()),
                        selectedClient_};
}

bool NewConnectionTab::shown(const ui::AliveToken& alive) const {
  // Both must hold: the tab still exists and its dialog has not been closed.
  return ui::isAlive(alive) && control_->isOpen();
}

async::Future<void> NewConnectionTab::connect(DatabaseLaunch launch) {
  // The token is taken before the first suspension; after any await, only shown() may decide
  // whether members can still be touched.
  const ui::AliveToken alive = alive_.token();
  // TRANSLATORS: %1 is the error message of why the database connection could not be opened.
  const std::string failedPrefix = tr("Connection failed: %1");
  // TRANSLATORS: %1 is the database client program that was started, e.g. "psql".
  const std::string launched = tr("Launched %1");
  // TRANSLATORS: %1 is a database client program; "fallback": not the chosen one, which is not
  // installed.
  const std::string launchedFallback = tr("Launched %1 (fallback)");
  // Disables the button at once, so a second press cannot start a second launch while this one
  // runs.
  connecting_ = true;
  renderButton();
  // TRANSLATORS: %1 is the VM's port number the tunnel leads to.
  ui::showSnackbar(context_.root, ui::compose(tr("Creating tunnel to port %1…"),
                                              {std::to_string(launch.remotePort)}));
  // Told whether or not the panel is still open.
  const common::FailureTeller tell = common::failureTellerOn(context_.root);
  const async::Future<DatabaseLaunchEnd> launching =
      launchDatabaseClient(context_.container, std::move(launch));
  // The tab can be destroyed while this waits. Locals and the captured container reference are all
  // that the next line uses.
  const DatabaseLaunchEnd end = co_await launching;
  // A failure is told before the shown() check, so it reaches the user even when the panel has
  // closed.
  if (!end.result) tell(ui::compose(failedPrefix, {end.failure}));
  // When the tab is gone, returning here keeps away from members; connecting_ needs no reset
  // because nothing is left to draw it.
  if (!shown(alive)) co_return;
  if (end.result) {
    const std::string client = bridge::dbClientLabel(end.result->client);
    // usedFallback chooses the wording: for example, a launch that started another installed
    // program than the chosen one says "Launched %1 (fallback)".
    ui::showSnackbar(context_.root,
                     ui::compose(end.result->usedFallback ? launchedFallback : launched, {client}),
                     ui::Tone::success);
  }
  connecting_ = false;
  renderButton();
}

async::Future<void> NewConnectionTab::saveProfile(DatabaseLaunch launch, std::string name) {
  const ui::AliveToken alive = alive_.token();
  // TRANSLATORS: %1 is the name the user gave the saved connection.
  const std::string saved = ui::compose(tr("Profile \"%1\" saved"), {name});
  // TRANSLATORS: %1 is the name the user gave the connection; the reason it was not saved follows.
  const std::string notSaved = ui::compose(tr("Could not save profile \"%1\": "), {name});
  state::DbProfilesNotifier& profiles = context_.container.notifier(state::dbProfilesProvider);
  // The same time fills both time fields of the new profile.
  const state::DbConnectionProfile::Time now = state::profileTime(context_.container.clock().now());
  state::DbConnectionProfile profile{profiles.newProfileId(),
                                     name,
                                     launch.type,
                                     static_cast<int>(launch.remotePort),
                                     launch.databaseName,
                                     launch.username,
                                     launch.client,
                                     now,
                                     now};
  // A failure is told on the window, also once the panel is closed.
  const common::FailureTeller tell = common::failureTellerOn(context_.root);
  std::string failure;
  try {
    // Any exception from storing is turned into text rather than leaving the coroutine.
    co_await profiles.addProfile(std::move(profile));
  } catch (...) {
    failure = async::printedForm(std::current_exception());
  }
  if (!failure.empty()) {
    // The name stays typed for another try; the saved list shows only what was stored.
    tell(notSaved + failure);
    co_return;
  }
  // The success note and the clearing of the name touch the tab, so they wait for this check; a
  // failure above has already been told either way.
  if (!shown(alive)) co_return;
  ui::showSnackbar(context_.root, saved, ui::Tone::success);
  // Cleared only after a successful save, so the next profile needs a new name to be typed.
  profileName_.entry().set_text("");
}

}  // namespace torvane::app::features::database_connection_panel
