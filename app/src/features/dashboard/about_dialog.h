// The About dialog: the product, its edition and build, the edition scheme and what is new.
#pragma once

#include <gtkmm/label.h>

#include <string>

#include "app/src/features/screen_context.h"

namespace torvane::app {

// Shows the dialog (card "about-dialog") and returns without waiting for it to close.
void showAboutDialog(ScreenContext context);

// The small chip that shows the edition. Managed.
Gtk::Label& editionChip(const std::string& text);

}  // namespace torvane::app
