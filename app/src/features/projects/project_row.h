// One project of the project management dialog: a check box with the project's dot, name, id
// and load state.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/label.h>
#include <gtkmm/listboxrow.h>

#include <functional>
#include <optional>
#include <string>

#include "app/src/state/projects/multi_project_state.h"
#include "torvane/schema/records_gcloud.h"

namespace torvane::app::features::projects {

class ProjectRow : public Gtk::ListBoxRow {
 public:
  // `onToggled` is called with the project id when the user ticks or unticks the box.
  ProjectRow(GcpProject project, std::function<void(const std::string&)> onToggled);

  const GcpProject& project() const { return project_; }

  // Shows the project's part of the selection; never calls `onToggled`.
  void render(const state::MultiProjectState& state);

 private:
  // What the row's decorations show; they are rebuilt only when it changes.
  struct Look {
    bool selected = false;
    bool loading = false;
    std::optional<std::string> error;
    std::size_t instanceCount = 0;
    bool operator==(const Look&) const = default;
  };

  void decorate(const Look& look);

  GcpProject project_;
  Gtk::CheckButton check_;
  Gtk::Box lines_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Box titleLine_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Box dotSlot_;
  Gtk::Label title_;
  Gtk::Box subtitleLine_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label id_;
  Gtk::Box statusSlot_;
  sigc::connection toggled_;
  std::optional<Look> shown_;
};

}  // namespace torvane::app::features::projects
