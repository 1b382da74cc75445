// The diagnostics panel's first page: one serial port's output, filtered as the user types,
// refreshed on demand or every 5 seconds, copied or exported to a file.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/searchentry.h>
#include <gtkmm/togglebutton.h>

#include <memory>
#include <string>

#include "app/src/features/diagnostics_panel/serial_console_model.h"
#include "app/src/features/diagnostics_panel/serial_console_view.h"
#include "app/src/features/diagnostics_panel/serial_lines.h"
#include "app/src/features/screen_context.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/deferred_render.h"

namespace torvane::app::features::diagnostics_panel {

class SerialConsoleTab : public Gtk::Box {
 public:
  // Fetches port 1 at once.
  SerialConsoleTab(ScreenContext context, state::InstanceRef vm);

 private:
  void buildToolbar();
  void onFetched(bool newOutput);
  void render();
  void renderContent();
  void renderConsole();
  Gtk::Widget& errorView(const std::string& error);
  void exportLogs();

  ScreenContext context_;
  state::InstanceRef vm_;
  ui::AliveFlag alive_;

  Gtk::Box toolbar_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::MenuButton port_;
  Gtk::Menu portMenu_;
  Gtk::SearchEntry search_;
  Gtk::ToggleButton autoScroll_;
  Gtk::ToggleButton autoRefresh_;
  Gtk::Button refresh_;
  Gtk::Button export_;
  Gtk::Button copy_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box footer_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Label fetchedAt_;
  Gtk::Label lineCount_;

  // The console stays while an output is shown, so that its scroll position does too.
  std::unique_ptr<SerialConsoleView> console_;
  std::unique_ptr<Gtk::Box> other_;
  std::unique_ptr<SerialLines> lines_;
  std::string filter_;
  bool autoScrollOn_ = true;
  ui::DeferredRender renderer_{[this] {
    render();
  }};
  // Last: its first fetch starts as it is made.
  SerialConsoleModel model_;
};

}  // namespace torvane::app::features::diagnostics_panel
