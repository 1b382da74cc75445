/*
 * Builds the settings dialog as a scrolled column of sections and keeps it in step with the state
 * container. The constructor watches every settings provider, and any change makes a render
 * request. render reads the current values and sets radios, switches and visibility in place; the
 * dependency and client sections are rebuilt only when their look-up values change. User choices
 * go to the providers' notifiers through store, and the rendering_ flag stops handlers fired
 * during render from writing back. A language change rebuilds all sections while keeping the
 * scroll position and the focused control.
 */
#include "app/src/features/settings/settings_dialog.h"

#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/separator.h>
#include <gtkmm/window.h>

#include <array>
#include <chrono>
#include <optional>
#include <utility>

#include "app/l10n/gen/app_localizations.h"
#include "app/src/bridge/api/rdp_client.h"
#include "app/src/bridge/api/vnc_client.h"
#include "app/src/features/common/store_failure.h"
#include "app/src/features/settings/about_block.h"
#include "app/src/features/settings/client_selector_block.h"
#include "app/src/features/settings/custom_seconds.h"
#include "app/src/features/settings/dependency_status_block.h"
#include "app/src/features/settings/settings_rows.h"
#include "app/src/features/settings/settings_texts.h"
#include "app/src/state/clients/client_availability_providers.h"
#include "app/src/state/settings/auto_refresh_setting_providers.h"
#include "app/src/state/settings/client_preference_providers.h"
#include "app/src/state/settings/locale_provider.h"
#include "app/src/state/settings/notifications_enabled_provider.h"
#include "app/src/state/settings/theme_mode_provider.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/after_layout.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/focus_keeper.h"
#include "platform/ui/language_change.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"
#include "platform/ui/widget_search.h"

#include <glibmm/main.h>
#include <sigc++/adaptors/track_obj.h>

namespace torvane::app::features::settings {

using ui::tr;

namespace {

constexpr char kCardName[] = "settings-dialog";
constexpr char kCloseName[] = "settings-close";
// How long the snackbar confirming a new RDP or VNC client stays up; the custom-interval snackbar
// uses showSnackbar's declared default.
constexpr std::chrono::milliseconds kClientSnackbarDuration{2000};

// These are functions rather than constants, so retranslateFrame can fetch the texts again in the
// new language.
std::string titleText() {
  return tr("Settings");
}

std::string closeText() {
  return tr("Close");
}

std::string themeIconName(state::AppThemeMode mode) {
  switch (mode) {
    case state::AppThemeMode::light:
      return "weather-clear-symbolic";
    case state::AppThemeMode::dark:
      return "weather-clear-night-symbolic";
    case state::AppThemeMode::system:
      return "display-brightness-symbolic";
  }
  // Reached only for a value outside the three listed cases, and then returns an empty name.
  return {};
}

// The value's own name, e.g. "medium60s".
std::string intervalName(state::RefreshInterval interval) {
  // Cuts off everything up to and including the first dot; with no dot, npos + 1 wraps to 0 and
  // the whole text is kept.
  const std::string printed = toString(interval);
  return printed.substr(printed.find('.') + 1);
}

Gtk::Label& makeSubheading(const std::string& text) {
  auto& label = ui::styled(*Gtk::manage(new Gtk::Label(text)), "subheading");
  label.set_xalign(0);
  return label;
}

// A section's content box that is built anew by itself, named for tests and the focus keeper.
Gtk::Box& makeHolder(const std::string& name) {
  return ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL)), name);
}

// Replaces what the holder shows.
void fill(Gtk::Box& holder, Gtk::Widget& content) {
  // All children are removed before packing, so the holder shows only the new content; as managed
  // widgets they go with their removal.
  for (Gtk::Widget* child : holder.get_children()) holder.remove(*child);
  holder.pack_start(content, Gtk::PACK_SHRINK);
  // show_all is needed because freshly built content starts hidden.
  holder.show_all();
}

// The client radios: built anew when the installed clients change, else only the preferred one
// chosen in place.
template <class Client, class Build>
void showClients(Gtk::Box& holder,
                 std::optional<torvane::state::AsyncValue<std::vector<Client>>>& shown,
                 const torvane::state::AsyncValue<std::vector<Client>>& installed, Client preferred,
                 const std::string& namePrefix, Build build) {
  // The whole async value is compared, so a change only in the preference never rebuilds; instead,
  // the radio named from the prefix and the client's value name is set active.
  if (shown == installed) {
    const std::string name = namePrefix + std::string(valueName(preferred));
    // A failure, spinner or warning card has no such radio, so the cast yields null and nothing is
    // set.
    if (auto* radio = dynamic_cast<Gtk::RadioButton*>(ui::findByName(holder, name))) {
      radio->set_active(true);
    }
    return;
  }
  // Remembered before building so the next render compares against what is now shown.
  shown = installed;
  fill(holder, build(installed, preferred));
}

Gtk::Box& makeSection(const std::string& heading, Gtk::Widget& content) {
  auto& section = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  section.pack_start(makeSectionHeading(heading), Gtk::PACK_SHRINK);
  section.pack_start(content, Gtk::PACK_SHRINK);
  return section;
}

}  // namespace

// Opens the dialog with a single Close button and completes when the dialog closes.
async::Future<void> showSettingsDialog(ScreenContext context) {
  auto control = std::make_shared<ui::DialogControl<bool>>();
  ui::DialogSpec<bool> spec;
  spec.frame.name = kCardName;
  spec.frame.title = titleText();
  spec.frame.iconName = "emblem-system-symbolic";
  // The control is shared with the content so retranslateFrame can reach the frame later.
  auto* content = Gtk::manage(new SettingsDialog(context, control));
  spec.frame.content = content;
  // The seconds field is the dialog's one text field.
  spec.frame.defaultAction = [content] {
    content->applyCustomInterval();
  };
  spec.control = control;
  spec.buttons.push_back(ui::DialogButton<bool>{closeText(), true, ui::Accent::none, kCloseName});
  async::Future<std::optional<bool>> closed = ui::showDialog(context.root, std::move(spec));
  // The dialog's answer is dropped; only the fact that it closed matters.
  co_await closed;
}

// Stores each watch's handle in subscriptions_; the delivered value is ignored because a render
// reads every provider itself.
template <class P>
void SettingsDialog::follow(const P& provider) {
  subscriptions_.push_back(context_.container.watch(
      provider, [this](const typename P::Value&) { renderer_.request(); }));
}

// build must run before render, since render dereferences the widget pointers that build sets.
SettingsDialog::SettingsDialog(ScreenContext context,
                               std::shared_ptr<ui::DialogControl<bool>> control)
    : context_(context),
      control_(std::move(control)),
      customIntervalController_(Gtk::EntryBuffer::create()),
      customIntervalField_(customIntervalController_) {
  // Scrolls only vertically; the dialog is 500 wide, and its height grows naturally up to 520
  // before scrolling starts.
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  set_size_request(500, -1);
  set_propagate_natural_height(true);
  set_max_content_height(520);
  // A scrollbar that shows only under the pointer hides that the content goes on below.
  set_overlay_scrolling(false);
  column_.set_spacing(16);
  column_.set_margin_end(12);
  add(column_);

  ui::named(customIntervalField_, "settings-custom-seconds");
  customIntervalField_.set_placeholder_text("30");
  customIntervalField_.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  customIntervalField_.set_width_chars(8);
  // Connected before the default handler (the false argument), so keepDigitsOnly sees inserted
  // text before the entry takes it and can stop it.
  digitsFilter_ = customIntervalField_.signal_insert_text().connect(
      sigc::mem_fun(*this, &SettingsDialog::keepDigitsOnly), false);

  follow(state::themeModeProvider);
  follow(state::localeProvider);
  follow(state::autoRefreshEnabledProvider);
  follow(state::autoRefreshIntervalProvider);
  follow(state::notificationsEnabledProvider);
  follow(state::rdpClientProvider);
  follow(state::vncClientProvider);
  follow(state::availableRdpClientsProvider);
  follow(state::availableVncClientsProvider);
  follow(state::dependencyStatusProvider);
  build();
  render();
  // Only a request is made here; the rebuild itself runs through languageRebuild_.
  ui::onLanguageChanged(*this, [this] { languageRebuild_.request(); });
}

void SettingsDialog::build() {
  // The seconds field is a member reused across rebuilds, and it must have no parent before
  // buildCustomIntervalRow attaches it to the new grid.
  if (Gtk::Container* holder = customIntervalField_.get_parent()) {
    holder->remove(customIntervalField_);
  }
  // The sections are managed: taken out, they are gone.
  for (Gtk::Widget* child : column_.get_children()) column_.remove(*child);
  // Cleared so the first render after a rebuild fills the new, empty holders.
  shownDependencies_.reset();
  shownRdpClients_.reset();
  shownVncClients_.reset();
  dependencyHolder_ = &makeHolder("settings-dependencies-section");
  rdpHolder_ = &makeHolder("settings-rdp-section");
  vncHolder_ = &makeHolder("settings-vnc-section");

  // This order is the order on screen; the three holders start empty and are filled by render.
  const std::array<std::pair<std::string, Gtk::Widget*>, 8> sections{{
      {tr("Appearance"), &buildThemeSelector()},
      {tr("Language"), &buildLanguageSelector()},
      {tr("Auto-Refresh"), &buildAutoRefresh()},
      {tr("Notifications"), &buildNotifications()},
      {tr("System Dependencies"), dependencyHolder_},
      {tr("RDP Client"), rdpHolder_},
      {tr("VNC Client"), vncHolder_},
      {tr("About"), &buildAboutBlock()},
  }};
  bool first = true;
  for (const auto& [heading, content] : sections) {
    // Separators go only between sections, none before the first.
    if (!first) column_.pack_start(*Gtk::manage(new Gtk::Separator()), Gtk::PACK_SHRINK);
    first = false;
    column_.pack_start(makeSection(heading, *content), Gtk::PACK_SHRINK);
  }
  column_.show_all();
}

void SettingsDialog::rebuildInNewLanguage() {
  // The same place and the same control, in the new words.
  const double scrolled = get_vadjustment()->get_value();
  const std::string focusName = ui::focusedNameWithin(*this);
  // The scroll position and focus are read before this call because build replaces every widget
  // they refer to.
  build();
  render();
  retranslateFrame();
  // Restored after layout, when the new content has its size and the adjustment can reach the old
  // value; track_obj drops the call if the dialog is destroyed first.
  ui::afterLayout(sigc::track_obj(
      [this, scrolled, focusName] {
        if (!focusName.empty()) ui::refocusByName(*this, focusName);
        get_vadjustment()->set_value(scrolled);
      },
      *this));
}

// The frame's title and button were made in the language of the moment the dialog opened.
void SettingsDialog::retranslateFrame() {
  const std::shared_ptr<ui::DialogFrame> frame = control_->frame();
  if (!frame) return;
  frame->setTitle(titleText());
  frame->setButtonLabel(kCloseName, closeText());
}

void SettingsDialog::render() {
  // rendering_ stays true while widgets are being set, so their change handlers, which check it,
  // write nothing back to the providers.
  rendering_ = true;
  renderTheme();
  renderLanguage();
  renderAutoRefresh();
  renderNotifications();
  renderDependencies();
  renderRdpClients();
  renderVncClients();
  rendering_ = false;
}

Gtk::Widget& SettingsDialog::buildThemeSelector() {
  auto& block = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  block.pack_start(makeHint(tr("Choose your preferred theme:")), Gtk::PACK_SHRINK);
  // Each build makes a new group and clears the stored pointers, because the old widgets went away
  // with the old sections.
  themeGroup_ = std::make_unique<RadioGroup>(block);
  themeRadios_.clear();
  themeIcons_.clear();
  for (state::AppThemeMode mode :
       {state::AppThemeMode::light, state::AppThemeMode::dark, state::AppThemeMode::system}) {
    const std::string name = "settings-theme-" + state::storedText(mode);
    auto& body = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
    Gtk::Image& icon = ui::makeIcon(themeIconName(mode), 20);
    body.pack_start(ui::named(icon, name + "-icon"), Gtk::PACK_SHRINK);
    body.pack_start(
        makeTitleBlock(getThemeLabel(mode), getThemeDescription(mode), nullptr, "caption").box,
        Gtk::PACK_EXPAND_WIDGET);
    Gtk::RadioButton& radio = themeGroup_->add(name, body);
    block.pack_start(radio, Gtk::PACK_SHRINK);
    onChosen(radio, [this, mode] {
      if (rendering_) return;
      store(context_.container.notifier(state::themeModeProvider).setTheme(mode), "theme setting");
    });
    // Kept paired with their modes so renderTheme can select the radio and highlight the icon of
    // the current mode.
    themeRadios_.emplace_back(&radio, mode);
    themeIcons_.emplace_back(&icon, mode);
  }
  return block;
}

void SettingsDialog::renderTheme() {
  const state::AppThemeMode current = context_.container.read(state::themeModeProvider);
  for (const auto& [radio, mode] : themeRadios_) {
    if (mode == current) radio->set_active(true);
  }
  for (const auto& [icon, mode] : themeIcons_) {
    // The current mode's icon gets the accent and every other icon the secondary colour; both
    // classes are set each time, so switching modes leaves no stale class.
    ui::setStyleClass(*icon, "accent-primary", mode == current);
    ui::setStyleClass(*icon, "secondary", mode != current);
  }
}

Gtk::Widget& SettingsDialog::buildLanguageSelector() {
  auto& block = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  languageGroup_ = std::make_unique<RadioGroup>(block);
  languageRadios_.clear();
  // Every language under the name it gives itself, whatever the active one.
  std::vector<std::pair<std::string, std::string>> languages{{"system", tr("System default")}};
  for (const std::string& code : AppLocalizations::supportedLocales()) {
    languages.emplace_back(code, ui::languageName(code));
  }
  for (const auto& [code, label] : languages) {
    auto& text = *Gtk::manage(new Gtk::Label(label));
    text.set_xalign(0);
    Gtk::RadioButton& radio = languageGroup_->add("settings-language-" + code, text);
    block.pack_start(radio, Gtk::PACK_SHRINK);
    onChosen(radio, [this, code = code] {
      if (rendering_) return;
      std::optional<std::string> chosen;
      // Choosing "system" stores an empty optional, which renderLanguage shows as the system radio
      // again.
      if (code != "system") chosen = code;
      store(context_.container.notifier(state::localeProvider).setLocale(std::move(chosen)),
            "language setting");
    });
    languageRadios_.emplace_back(&radio, code);
  }
  return block;
}

void SettingsDialog::renderLanguage() {
  const std::optional<std::string> locale = context_.container.read(state::localeProvider);
  // A language the dialog does not offer leaves every radio clear.
  const std::string selected =
      locale ? AppLocalizations::supportedLocaleOf(*locale).value_or("") : std::string("system");
  // An unsupported locale falls back to a code no radio carries, so shown stays false and the
  // group is cleared below.
  bool shown = false;
  for (const auto& [radio, code] : languageRadios_) {
    if (code != selected) continue;
    radio->set_active(true);
    shown = true;
  }
  if (!shown) languageGroup_->selectNone();
}

Gtk::Widget& SettingsDialog::buildAutoRefresh() {
  auto& block = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  const SwitchRow enable = makeSwitchRow(
      "settings-auto-refresh-switch", tr("Enable Auto-Refresh"),
      tr("Automatically refresh instance list"),
      context_.container.read(state::autoRefreshEnabledProvider), [this](bool on) {
        if (rendering_) return;
        store(context_.container.notifier(state::autoRefreshEnabledProvider).setEnabled(on),
              "auto-refresh setting");
      });
  // Kept so renderAutoRefresh can set the switch from the provider on each render.
  autoRefreshSwitch_ = &enable.toggle;
  block.pack_start(enable.row, Gtk::PACK_SHRINK);

  auto& intervals = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  intervalBlock_ = &intervals;
  auto& subheading = makeSubheading(tr("Refresh Interval"));
  subheading.set_margin_top(8);
  intervals.pack_start(subheading, Gtk::PACK_SHRINK);
  intervalGroup_ = std::make_unique<RadioGroup>(intervals);
  intervalRadios_.clear();
  for (state::RefreshInterval interval :
       {state::RefreshInterval::disabled, state::RefreshInterval::fast10s,
        state::RefreshInterval::default30s, state::RefreshInterval::medium60s,
        state::RefreshInterval::slow120s, state::RefreshInterval::verySlow300s}) {
    // Intervals whose seconds are 0 get no subtitle; 60, for example, gives "Update every 60
    // seconds", with the count also choosing the plural form.
    const auto n = static_cast<unsigned long>(state::seconds(interval));
    const std::string subtitle =
        // TRANSLATORS: %1 is the auto-refresh interval in seconds.
        n > 0 ? ui::compose(ui::trn("Update every %1 second", "Update every %1 seconds", n),
                            {std::to_string(n)})
              : std::string();
    Gtk::RadioButton& radio =
        intervalGroup_->add("settings-interval-" + intervalName(interval),
                            makeTitleBlock(getIntervalLabel(interval), subtitle).box);
    intervals.pack_start(radio, Gtk::PACK_SHRINK);
    onChosen(radio, [this, interval] {
      if (rendering_) return;
      // Picking a preset hides the custom row again, and the render request brings the widgets in
      // line.
      showCustomInterval_ = false;
      store(context_.container.notifier(state::autoRefreshIntervalProvider).setInterval(interval),
            "refresh interval setting");
      renderer_.request();
    });
    intervalRadios_.emplace_back(&radio, interval);
  }
  const TitleBlock custom = makeTitleBlock(getIntervalLabel(state::RefreshInterval::custom),
                                           tr("Specify a custom interval (5-600s)"));
  customSubtitle_ = custom.subtitle;
  // With no_show_all, later show_all calls leave this subtitle's visibility to renderAutoRefresh.
  customSubtitle_->set_no_show_all(true);
  customRadio_ = &intervalGroup_->add("settings-interval-custom", custom.box);
  intervals.pack_start(*customRadio_, Gtk::PACK_SHRINK);
  onChosen(*customRadio_, [this] {
    if (rendering_) return;
    // Only the flag changes here; no interval is stored until applyCustomInterval runs.
    showCustomInterval_ = true;
    renderer_.request();
  });
  customRow_ = &buildCustomIntervalRow();
  // The row's children are shown first and no_show_all is set afterwards, so later show_all calls
  // leave the row's own visibility to renderAutoRefresh while its contents are ready to appear.
  customRow_->show_all();
  customRow_->set_no_show_all(true);
  intervals.pack_start(*customRow_, Gtk::PACK_SHRINK);
  intervals.show_all();
  intervals.set_no_show_all(true);
  block.pack_start(intervals, Gtk::PACK_SHRINK);
  return block;
}

void SettingsDialog::renderAutoRefresh() {
  const bool enabled = context_.container.read(state::autoRefreshEnabledProvider);
  autoRefreshSwitch_->set_active(enabled);
  intervalBlock_->set_visible(enabled);
  const state::RefreshInterval current =
      context_.container.read(state::autoRefreshIntervalProvider);
  // The custom radio is active either after the user picked it or when the stored interval is
  // already custom.
  const bool customShown = showCustomInterval_ || current == state::RefreshInterval::custom;
  if (customShown) {
    customRadio_->set_active(true);
  } else {
    for (const auto& [radio, interval] : intervalRadios_) {
      if (interval == current) radio->set_active(true);
    }
  }
  // The hint subtitle is hidden once the user has opened the custom row, whose own hint gives the
  // range.
  customSubtitle_->set_visible(!showCustomInterval_);
  customRow_->set_visible(customShown);
}

Gtk::Widget& SettingsDialog::buildCustomIntervalRow() {
  // The button beside the field; a refused number is said under the field, then the hint.
  auto& row = *Gtk::manage(new Gtk::Grid());
  row.set_margin_start(32);
  row.set_margin_top(4);
  row.set_column_spacing(12);
  row.set_row_spacing(2);
  auto& label = ui::styled(*Gtk::manage(new Gtk::Label(tr("Seconds"))), "small");
  label.set_xalign(0);
  // Column 0 holds the label (row 0), field (row 1), problem text (row 2) and range hint (row 3);
  // the Set button sits in column 1, row 1, beside the field.
  row.attach(label, 0, 0);
  ui::captionField(label, customIntervalField_);
  row.attach(customIntervalField_, 0, 1);
  customIntervalProblem_ =
      Gtk::manage(new ui::FieldProblem(customIntervalField_, "settings-custom-seconds-problem"));
  // The problem text and the hint span both columns, so long messages can run under the button
  // too.
  row.attach(*customIntervalProblem_, 0, 2, 2, 1);
  row.attach(makeHint(tr("Min: 5, Max: 600"), "caption"), 0, 3, 2, 1);

  // TRANSLATORS: a button that applies the typed refresh interval.
  auto& set = ui::named(*Gtk::manage(new Gtk::Button(tr("Set"))), "settings-custom-set");
  ui::fillWithAccent(set, ui::Accent::primary);
  set.set_valign(Gtk::ALIGN_CENTER);
  // The button and the dialog's default action both go through applyCustomInterval.
  set.signal_clicked().connect(sigc::mem_fun(*this, &SettingsDialog::applyCustomInterval));
  row.attach(set, 1, 1);
  return row;
}

Gtk::Widget& SettingsDialog::buildNotifications() {
  auto& block = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  const SwitchRow enable = makeSwitchRow(
      "settings-notifications-switch", tr("Enable Desktop Notifications"),
      tr("Get notified about VM state changes and events"),
      context_.container.read(state::notificationsEnabledProvider), [this](bool on) {
        if (rendering_) return;
        store(context_.container.notifier(state::notificationsEnabledProvider).setEnabled(on),
              "notifications setting");
      });
  notificationsSwitch_ = &enable.toggle;
  block.pack_start(enable.row, Gtk::PACK_SHRINK);

  auto& note = ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2)),
                         "settings-notifications-note");
  note.set_margin_start(16);
  note.pack_start(makeHint(tr("You will be notified about:"), "small"), Gtk::PACK_SHRINK);
  for (const std::string& line :
       {tr("• VM state changes (RUNNING ↔ STOPPED)"), tr("• IAP tunnel failures"),
        tr("• Lifecycle operation results (start/stop/reset)")}) {
    note.pack_start(makeHint(line, "small"), Gtk::PACK_SHRINK);
  }
  note.show_all();
  // The note's visibility is left to renderNotifications, which follows the switch.
  note.set_no_show_all(true);
  notificationsNote_ = &note;
  block.pack_start(note, Gtk::PACK_SHRINK);
  return block;
}

void SettingsDialog::renderNotifications() {
  const bool enabled = context_.container.read(state::notificationsEnabledProvider);
  notificationsSwitch_->set_active(enabled);
  notificationsNote_->set_visible(enabled);
}

void SettingsDialog::renderDependencies() {
  const torvane::state::AsyncValue<state::DependencyStatus> status =
      context_.container.read(state::dependencyStatusProvider);
  // Rebuilds only when the look-up value has changed, so repeated renders keep the existing rows.
  if (shownDependencies_ == status) return;
  shownDependencies_ = status;
  fill(*dependencyHolder_, buildDependencyStatus(status));
}

void SettingsDialog::renderRdpClients() {
  showClients(
      *rdpHolder_, shownRdpClients_, context_.container.read(state::availableRdpClientsProvider),
      context_.container.read(state::rdpClientProvider), "settings-rdp-",
      [this](const auto& installed, RdpClientType preferred) -> Gtk::Widget& {
        return settings::buildRdpClientSelector(installed, preferred, [this](RdpClientType client) {
          // Needed because showClients sets the preferred radio active in place during render,
          // which fires the chosen handler.
          if (!rendering_) chooseRdpClient(client);
        });
      });
}

void SettingsDialog::renderVncClients() {
  showClients(
      *vncHolder_, shownVncClients_, context_.container.read(state::availableVncClientsProvider),
      context_.container.read(state::vncClientProvider), "settings-vnc-",
      [this](const auto& installed, VncClientType preferred) -> Gtk::Widget& {
        return settings::buildVncClientSelector(installed, preferred, [this](VncClientType client) {
          if (!rendering_) chooseVncClient(client);
        });
      });
}

// Filters typed or pasted text. All-digit text passes untouched. Otherwise the original insert is
// stopped, and any remaining digits are inserted alone with the filter blocked, so this handler
// does not run on its own insertion; e.g. pasting "1a2" inserts "12".
void SettingsDialog::keepDigitsOnly(const Glib::ustring& text, int* position) {
  Glib::ustring digits;
  for (gunichar c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  // Both sizes count characters, so equal sizes mean every character was a digit.
  if (digits.size() == text.size()) return;
  customIntervalField_.signal_insert_text().emission_stop();
  if (digits.empty()) return;
  digitsFilter_.block();
  // insert_text takes a byte length, hence bytes(), and moves *position past the inserted digits.
  customIntervalField_.insert_text(digits, static_cast<int>(digits.bytes()), *position);
  digitsFilter_.unblock();
}

// Reads the field and shows a problem under it for text that is not a number (e.g. an empty field
// or "abc") or a number outside the notifier's bounds; otherwise it stores the interval and
// confirms it in a snackbar.
void SettingsDialog::applyCustomInterval() {
  const std::optional<std::int64_t> parsed =
      parseCustomSeconds(std::string(customIntervalController_->get_text()));
  const bool inRange = parsed && *parsed >= state::AutoRefreshIntervalNotifier::kMinCustomSeconds &&
                       *parsed <= state::AutoRefreshIntervalNotifier::kMaxCustomSeconds;
  // refuse gets the problem text or none; when it reports a refusal, nothing is stored.
  if (customIntervalProblem_->refuse(
          !parsed    ? std::optional(tr("Please enter a valid number"))
          : !inRange ? std::optional(tr("Interval must be between 5 and 600 seconds"))
                     : std::nullopt)) {
    return;
  }
  store(context_.container.notifier(state::autoRefreshIntervalProvider).setCustomInterval(*parsed),
        "refresh interval setting");
  // The value has passed the range check by now, and the cast gives the plural form its count.
  const auto n = static_cast<unsigned long>(*parsed);
  showSnackbar(ui::compose(
      // TRANSLATORS: %1 is the new interval of the automatic refresh, in seconds.
      ui::trn("Refresh interval set to %1 second", "Refresh interval set to %1 seconds", n),
      {std::to_string(n)}));
}

// Stores the new client and confirms it with the client's display label for
// kClientSnackbarDuration.
void SettingsDialog::chooseRdpClient(RdpClientType client) {
  store(context_.container.notifier(state::rdpClientProvider).setClient(client),
        "RDP client setting");
  const std::string label = bridge::rdpClientLabel(client);
  // TRANSLATORS: %1 is the name of a remote desktop program.
  showSnackbar(ui::compose(tr("RDP client set to %1"), {label}), kClientSnackbarDuration);
}

void SettingsDialog::chooseVncClient(VncClientType client) {
  store(context_.container.notifier(state::vncClientProvider).setClient(client),
        "VNC client setting");
  const std::string label = bridge::vncClientLabel(client);
  // TRANSLATORS: %1 is the name of a VNC viewer program.
  showSnackbar(ui::compose(tr("VNC client set to %1"), {label}), kClientSnackbarDuration);
}

// The save runs as a spawned task wrapped by common::tellStoreFailure with the root and a "Could
// not save the setting" prefix; `what` labels the task, and the caller does not wait.
void SettingsDialog::store(async::Future<void> change, const char* what) {
  async::spawn(common::tellStoreFailure(context_.root, tr("Could not save the setting: "),
                                        std::move(change)),
               what);
}

void SettingsDialog::showSnackbar(const std::string& text, std::chrono::milliseconds duration) {
  ui::SnackbarSpec spec;
  spec.text = text;
  spec.duration = duration;
  context_.root.snackbars().show(std::move(spec));
}

}  // namespace torvane::app::features::settings
