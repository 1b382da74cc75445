// One credential as both pages show it: the user name, and the password hidden or shown, each with
// a copy button. The password is never selectable, so it never reaches the primary selection.
#pragma once

#include <gtkmm/box.h>

#include <string>

#include "app/src/features/screen_context.h"
#include "app/src/features/windows_credentials_dialog/windows_dialog_shared.h"

namespace torvane::app::features::windows_credentials_dialog {

// Managed. Widget names start with `name`.
Gtk::Box& credentialCard(ScreenContext context, WindowsDialogShared& shared,
                         const WindowsCredential& credential, const std::string& name);

}  // namespace torvane::app::features::windows_credentials_dialog
