// The dialog of recent connections, from which an instance is selected again.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>
#include <string>

#include "app/src/features/screen_context.h"
#include "platform/state/subscription.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/deferred_render.h"
#include "platform/ui/dialog_host.h"

namespace torvane::app::features::history {

// Shows the dialog and returns without waiting for it to close.
void showConnectionHistoryDialog(ScreenContext context);

// The dialog's content. It follows the history and the loaded projects live; `control` closes
// the dialog it is shown in. Times are measured against the container's clock.
class ConnectionHistoryDialog : public Gtk::Box {
 public:
  ConnectionHistoryDialog(ScreenContext context, std::shared_ptr<ui::DialogControl<bool>> control);

  // "Clear", for the frame's title row; shown while there is history.
  Gtk::Widget& clearButton() { return clearButton_; }

 private:
  void render();
  // Selects the first loaded instance with that key and closes the dialog.
  void connectAgain(const std::string& instanceKey);
  void confirmClear();

  ScreenContext context_;
  std::shared_ptr<ui::DialogControl<bool>> control_;
  ui::AliveFlag alive_;
  // Changes are drawn once per burst, never while a handler of a row is running.
  ui::DeferredRender renderer_{[this] {
    render();
  }};

  Gtk::Button clearButton_;
  Gtk::Box emptyState_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::ScrolledWindow listScroll_;
  Gtk::ListBox list_;

  torvane::state::Subscription historyWatch_;
  torvane::state::Subscription projectsWatch_;
};

}  // namespace torvane::app::features::history
