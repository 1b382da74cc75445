// The ground of the settings dialog's tests: the installed tools the fake native core reports,
// the language following the locale setting as the application root does, and the dialog's
// controls by name.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/switch.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/future.h"
#include "platform/state/subscription.h"
#include "tests/fixtures/screen_harness/screen_test.h"
#include "torvane/schema/records_db_client.h"
#include "torvane/schema/records_rdp_client.h"
#include "torvane/schema/records_vnc_client.h"

namespace torvane::app::features::settings {

struct InstalledTools {
  bool gcloud = true;
  std::vector<RdpClientType> rdp = {RdpClientType::remmina};
  std::vector<VncClientType> vnc = {VncClientType::remmina};
  std::vector<DbClientType> db = {};
  bool sshfs = true;
  // When given, the gcloud check fails with this native fault text.
  std::optional<std::string> gcloudFailure = std::nullopt;
};

class SettingsDialogTest : public testing::ScreenTest {
 protected:
  SettingsDialogTest();

  // What every look-up of the installed tools answers; once per test, before the first open.
  void install(const InstalledTools& tools);
  // Opens the dialog and lets the settings and look-ups arrive; the default tools are installed
  // unless the test installed its own.
  void open();
  bool dialogShown() { return byName("settings-dialog") != nullptr; }
  bool closed() const { return closed_ && closed_->isReady(); }

  // Changes a setting from code, as another screen would, and lets it arrive.
  template <class Future>
  void fromCode(Future change) {
    async::spawn(std::move(change), "test setting");
    settle();
  }

  Gtk::RadioButton& radio(std::string_view name);
  bool selected(std::string_view name) { return radio(name).get_active(); }
  // The user picks the radio.
  void choose(std::string_view name);
  Gtk::Switch& toggle(std::string_view name);
  void flip(std::string_view name, bool on);
  Gtk::Entry& secondsField();
  // Types the text into the seconds field and presses "Set".
  void setSeconds(const std::string& text);
  // The subtitle under a radio's title; none when it has no subtitle.
  std::optional<std::string> subtitleOf(std::string_view radioName);
  // Every text shown in a widget's subtree, in drawing order.
  std::vector<std::string> textsIn(std::string_view name);

  std::optional<std::string> storedText(const std::string& key) const;
  std::optional<std::int64_t> storedInt(const std::string& key) const;

 private:
  Gtk::Box content_;
  torvane::state::Subscription languageFollower_;
  std::optional<async::Future<void>> closed_;
  bool installed_ = false;
};

}  // namespace torvane::app::features::settings
