// The application's preferences, the installed outside tools, and the edition and build.
#pragma once

#include <glibmm/refptr.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/entrybuffer.h>
#include <gtkmm/scrolledwindow.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/src/features/build_context.h"
#include "platform/async/future.h"
#include "platform/state/subscription.h"
#include "platform/ui/deferred_render.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/snackbar_host.h"
#include "torvane/schema/records_rdp_client.h"
#include "torvane/schema/records_vnc_client.h"

namespace torvane::app {

// Completes when the dialog closes.
async::Future<void> showSettingsDialog(BuildContext context);

// The dialog's scrolling content. Every control shows a settings holder's value and calls its
// setter without waiting. Any change of a watched value rebuilds the sections, so texts follow
// the language and colours the theme; the seconds field is the one widget kept throughout.
class SettingsDialog : public Gtk::ScrolledWindow {
 public:
  // `control` answers the dialog the content is shown in.
  SettingsDialog(BuildContext context, std::shared_ptr<ui::DialogControl<bool>> control);

  // Sets the interval typed in the seconds field ("Set", or Enter in the field).
  void applyCustomInterval();

  SettingsDialog(const SettingsDialog&) = delete;
  SettingsDialog& operator=(const SettingsDialog&) = delete;

 private:
  template <class P>
  void follow(const P& provider);
  void render();
  void retranslateFrame();

  Gtk::Widget& buildThemeSelector();
  Gtk::Widget& buildLanguageSelector();
  Gtk::Widget& buildAutoRefresh();
  Gtk::Widget& buildCustomIntervalRow();
  Gtk::Widget& buildNotifications();
  Gtk::Widget& buildRdpClientSelector();
  Gtk::Widget& buildVncClientSelector();

  void keepDigitsOnly(const Glib::ustring& text, int* position);
  void chooseRdpClient(RdpClientType client);
  void chooseVncClient(VncClientType client);
  void showSnackbar(const std::string& text,
                    std::chrono::milliseconds duration = ui::kDefaultSnackbarDuration);

  BuildContext context_;
  std::shared_ptr<ui::DialogControl<bool>> control_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL};
  // What is typed in the seconds field; it starts empty and never shows the stored value.
  Glib::RefPtr<Gtk::EntryBuffer> customIntervalController_;
  Gtk::Entry customIntervalField_;
  sigc::connection digitsFilter_;
  // True once "Custom Interval" was chosen, until a fixed interval is.
  bool showCustomInterval_ = false;
  std::vector<state::Subscription> subscriptions_;
  // Rebuilds once, in a later turn: a change often comes from inside a handler of the very
  // widget a rebuild replaces.
  ui::DeferredRender renderer_{[this] {
    render();
  }};
};

}  // namespace torvane::app
