// The button at the top of the resource tree that sums up the project selection and opens the
// project management dialog.
#pragma once

#include <gtkmm/button.h>

#include "app/src/features/build_context.h"

namespace torvane::app {

class MultiProjectSelectorButton : public Gtk::Button {
 public:
  explicit MultiProjectSelectorButton(BuildContext context);
};

}  // namespace torvane::app
