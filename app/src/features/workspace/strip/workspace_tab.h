// One labelled tab of the strip: its label (bold when active, the primary colour under it) and a
// compact close button.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

namespace torvane::app::features::workspace {

// Named "workspace-tab"; its parts "workspace-tab-label" and "workspace-tab-close".
class WorkspaceTab : public Gtk::EventBox {
 public:
  WorkspaceTab(const std::string& label, bool active, std::function<void()> onTap,
               std::function<void()> onClose, const std::string& closeTooltip);

  // What takes the clicks, the focus, the right-click and the drag.
  Gtk::Button& handle() { return handle_; }

 private:
  Gtk::Button handle_;
  Gtk::Label label_;
  Gtk::Button close_;
};

// Shows `tab` to screen readers as a page tab named `title`.
void markAsPageTab(Gtk::Widget& tab, const std::string& title);

// Runs `action` in a later turn of the main loop: an action that changes the workspace rebuilds
// the strip, which must not happen inside the handler of one of its own widgets.
void runSoon(Gtk::Widget& owner, std::function<void()> action);

}  // namespace torvane::app::features::workspace
