// The application's preferences, the installed outside tools, and the edition and build.
#pragma once

#include <glibmm/refptr.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/entrybuffer.h>
#include <gtkmm/scrolledwindow.h>

#include <gtkmm/image.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/switch.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/src/features/screen_context.h"
#include "app/src/features/settings/settings_rows.h"
#include "app/src/state/clients/client_availability_providers.h"
#include "app/src/state/settings/app_theme_mode.h"
#include "app/src/state/settings/refresh_interval.h"
#include "platform/async/future.h"
#include "platform/state/async_value.h"
#include "platform/state/subscription.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/deferred_render.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/field_problem.h"
#include "platform/ui/snackbar_host.h"
#include "torvane/schema/records_rdp_client.h"
#include "torvane/schema/records_vnc_client.h"

namespace torvane::app::features::settings {

// Completes when the dialog closes.
async::Future<void> showSettingsDialog(ScreenContext context);

// The dialog's scrolling content. Every control shows a settings holder's value and calls its
// setter without waiting. The sections are built once and a change of a watched value updates
// them in place, so the view keeps its place and the keyboard its control; a change of language
// builds them again in the new one, at the same place.
class SettingsDialog : public Gtk::ScrolledWindow {
 public:
  // `control` answers the dialog the content is shown in.
  SettingsDialog(ScreenContext context, std::shared_ptr<ui::DialogControl<bool>> control);

  // Sets the interval typed in the seconds field ("Set", or Enter in the field).
  void applyCustomInterval();

  SettingsDialog(const SettingsDialog&) = delete;
  SettingsDialog& operator=(const SettingsDialog&) = delete;

 private:
  template <class P>
  void follow(const P& provider);
  // All sections, in the active language.
  void build();
  void rebuildInNewLanguage();
  void retranslateFrame();
  // Shows the holders' values in the built sections; nothing it sets calls a setter.
  void render();
  void renderTheme();
  void renderLanguage();
  void renderAutoRefresh();
  void renderNotifications();
  void renderDependencies();
  void renderRdpClients();
  void renderVncClients();

  Gtk::Widget& buildThemeSelector();
  Gtk::Widget& buildLanguageSelector();
  Gtk::Widget& buildAutoRefresh();
  Gtk::Widget& buildCustomIntervalRow();
  Gtk::Widget& buildNotifications();

  void keepDigitsOnly(const Glib::ustring& text, int* position);
  void chooseRdpClient(RdpClientType client);
  void chooseVncClient(VncClientType client);
  // Runs a setter's change; when the store does not take it, a red snackbar says so and the
  // holder's value, shown again, is what is stored.
  void store(async::Future<void> change, const char* what);
  void showSnackbar(const std::string& text,
                    std::chrono::milliseconds duration = ui::kDefaultSnackbarDuration);

  ScreenContext context_;
  std::shared_ptr<ui::DialogControl<bool>> control_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL};
  // What is typed in the seconds field; it starts empty and never shows the stored value.
  Glib::RefPtr<Gtk::EntryBuffer> customIntervalController_;
  Gtk::Entry customIntervalField_;
  // Under the field, in the row built with it.
  ui::FieldProblem* customIntervalProblem_ = nullptr;
  sigc::connection digitsFilter_;
  // True once "Custom Interval" was chosen, until a fixed interval is.
  bool showCustomInterval_ = false;
  // Set while render() shows values, so the controls' handlers call no setter.
  bool rendering_ = false;

  // The built controls that render() updates; all belong to the column.
  std::unique_ptr<RadioGroup> themeGroup_;
  std::vector<std::pair<Gtk::RadioButton*, state::AppThemeMode>> themeRadios_;
  std::vector<std::pair<Gtk::Image*, state::AppThemeMode>> themeIcons_;
  std::unique_ptr<RadioGroup> languageGroup_;
  std::vector<std::pair<Gtk::RadioButton*, std::string>> languageRadios_;
  Gtk::Switch* autoRefreshSwitch_ = nullptr;
  Gtk::Widget* intervalBlock_ = nullptr;
  std::unique_ptr<RadioGroup> intervalGroup_;
  std::vector<std::pair<Gtk::RadioButton*, state::RefreshInterval>> intervalRadios_;
  Gtk::RadioButton* customRadio_ = nullptr;
  Gtk::Label* customSubtitle_ = nullptr;
  Gtk::Widget* customRow_ = nullptr;
  Gtk::Switch* notificationsSwitch_ = nullptr;
  Gtk::Widget* notificationsNote_ = nullptr;
  // Sections whose content follows what a look-up found: built anew only when that changes.
  Gtk::Box* dependencyHolder_ = nullptr;
  Gtk::Box* rdpHolder_ = nullptr;
  Gtk::Box* vncHolder_ = nullptr;
  std::optional<torvane::state::AsyncValue<state::DependencyStatus>> shownDependencies_;
  std::optional<torvane::state::AsyncValue<std::vector<RdpClientType>>> shownRdpClients_;
  std::optional<torvane::state::AsyncValue<std::vector<VncClientType>>> shownVncClients_;

  std::vector<torvane::state::Subscription> subscriptions_;
  ui::AliveFlag alive_;
  // Once per burst of changes, in a later turn: a change often comes from inside a handler of a
  // control that render() updates.
  ui::DeferredRender renderer_{[this] {
    render();
  }};
  // The language is often changed from this dialog's own language radio.
  ui::DeferredRender languageRebuild_{[this] {
    rebuildInNewLanguage();
  }};
};

}  // namespace torvane::app::features::settings
