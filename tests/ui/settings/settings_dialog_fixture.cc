/*
 * Implements the settings dialog fixture. The constructor shows an empty content box and
 * subscribes to the locale provider, so the active UI language follows the stored setting. install
 * scripts the fake core's reply to each tool look-up, and open falls back to the default tools
 * when the test scripted none, then shows the dialog and keeps its future so closed() can tell
 * when it ended. The control look-ups find a widget by name, cast it and throw when it is absent
 * or of another kind. The actions settle after acting, and the stored-value readers answer only
 * when the preference holds the expected type.
 */
#include "tests/ui/settings/settings_dialog_fixture.h"

#include <gtkmm/label.h>

#include "app/src/features/settings/settings_dialog.h"
#include "app/src/state/settings/locale_provider.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_search.h"
#include "torvane/schema/records_sshfs_mount.h"

namespace torvane::app::features::settings {

SettingsDialogTest::SettingsDialogTest() {
  show(content_);
  // The application root switches the language when the setting changes; these tests have none.
  languageFollower_ =
      container().watch(state::localeProvider, [](const std::optional<std::string>& language) {
        // A cleared setting (nullopt) falls back to the source language, so a test that resets the
        // locale reads untranslated texts.
        ui::setActiveLanguage(language.value_or(std::string(ui::kSourceLanguage)));
      });
}

void SettingsDialogTest::install(const InstalledTools& tools) {
  // Marked before the replies are scripted, so a later open() does not overwrite this test's tools
  // with the defaults.
  installed_ = true;
  // A given failure replaces the gcloud answer entirely; the check either faults or returns the
  // flag, never both.
  if (tools.gcloudFailure) {
    core().replyFault(testing::op("checkGcloudInstalled"), *tools.gcloudFailure);
  } else {
    core().replyValue(testing::op("checkGcloudInstalled"), tools.gcloud);
  }
  core().replyValue(testing::op("getAvailableRdpClients"),
                    wire::makeList<RdpClientType>(tools.rdp));
  core().replyValue(testing::op("getAvailableVncClients"),
                    wire::makeList<VncClientType>(tools.vnc));
  core().replyValue(testing::op("getAvailableDbClients"), wire::makeList<DbClientType>(tools.db));
  SshfsStatus sshfs;
  sshfs.available = tools.sshfs;
  // The message list is set explicitly to an empty list alongside the availability flag.
  sshfs.messages = wire::makeList<std::string>();
  core().replyValue(testing::op("getSshfsStatus"), sshfs);
}

void SettingsDialogTest::open() {
  // Only the first open() of a test without its own install() scripts the default InstalledTools.
  if (!installed_) install(InstalledTools{});
  // The dialog's future is kept so closed() can later report whether it has completed.
  closed_ = showSettingsDialog(context());
  settle();
}

Gtk::RadioButton& SettingsDialogTest::radio(std::string_view name) {
  auto* found = dynamic_cast<Gtk::RadioButton*>(byName(name));
  // Throwing with the name makes a missing or differently typed control fail the test with a
  // readable message instead of a null dereference.
  if (found == nullptr) throw std::runtime_error("no shown radio " + std::string(name));
  return *found;
}

void SettingsDialogTest::choose(std::string_view name) {
  radio(name).clicked();
  settle();
}

Gtk::Switch& SettingsDialogTest::toggle(std::string_view name) {
  auto* found = dynamic_cast<Gtk::Switch*>(byName(name));
  if (found == nullptr) throw std::runtime_error("no shown switch " + std::string(name));
  return *found;
}

void SettingsDialogTest::flip(std::string_view name, bool on) {
  toggle(name).set_active(on);
  settle();
}

Gtk::Entry& SettingsDialogTest::secondsField() {
  auto* found = dynamic_cast<Gtk::Entry*>(byName("settings-custom-seconds"));
  if (found == nullptr) throw std::runtime_error("no shown seconds field");
  return *found;
}

void SettingsDialogTest::setSeconds(const std::string& text) {
  secondsField().set_text(text);
  press("settings-custom-set");
}

std::optional<std::string> SettingsDialogTest::subtitleOf(std::string_view radioName) {
  std::vector<std::string> texts = textsIn(radioName);
  // The first label under a radio is its title and the second its subtitle, so a radio with fewer
  // than two labels has no subtitle.
  if (texts.size() < 2) return std::nullopt;
  return texts[1];
}

std::vector<std::string> SettingsDialogTest::textsIn(std::string_view name) {
  std::vector<std::string> texts;
  Gtk::Widget* within = byName(name);
  // Unlike the typed look-ups, an absent widget is not an error here: it yields an empty list.
  if (within == nullptr) return texts;
  for (Gtk::Widget* label : ui::findAll(*within, [](Gtk::Widget& widget) {
         return dynamic_cast<Gtk::Label*>(&widget) != nullptr;
       })) {
    texts.push_back(ui::textOf(*label));
  }
  return texts;
}

std::optional<std::string> SettingsDialogTest::storedText(const std::string& key) const {
  const std::optional<services::Preferences::Value> value = store_.stored(key);
  // A missing key and a value of another type both give nullopt; for example, an int 30 stored
  // under a key reads as nullopt through storedText.
  if (!value || !std::holds_alternative<std::string>(*value)) return std::nullopt;
  return std::get<std::string>(*value);
}

std::optional<std::int64_t> SettingsDialogTest::storedInt(const std::string& key) const {
  const std::optional<services::Preferences::Value> value = store_.stored(key);
  if (!value || !std::holds_alternative<std::int64_t>(*value)) return std::nullopt;
  return std::get<std::int64_t>(*value);
}

}  // namespace torvane::app::features::settings
