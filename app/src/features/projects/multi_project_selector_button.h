// The button at the top of the resource tree that sums up the project selection and opens the
// project management dialog.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include "app/src/features/screen_context.h"
#include "app/src/state/projects/multi_project_state.h"
#include "platform/state/subscription.h"

namespace torvane::app::features::projects {

class MultiProjectSelectorButton : public Gtk::Button {
 public:
  explicit MultiProjectSelectorButton(ScreenContext context);

 private:
  void render(const state::MultiProjectState& state);

  ScreenContext context_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Spinner busy_;
  Gtk::Image folder_;
  Gtk::Label label_;
  Gtk::Image warning_;
  torvane::state::Subscription subscription_;
};

}  // namespace torvane::app::features::projects
