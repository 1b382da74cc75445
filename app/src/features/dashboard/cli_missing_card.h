// The body shown while the cloud CLI is not installed: where to get it, and a check again.
#pragma once

#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <string>

#include "app/src/features/screen_context.h"

namespace torvane::app::features::dashboard {

inline constexpr char kCliInstallPage[] = "https://cloud.google.com/sdk/docs/install";

// Opens an address in the desktop's browser.
using UrlOpener = std::function<void(const std::string& url)>;

// Starts `xdg-open url` and neither waits for it nor looks at how it went.
void openInBrowser(const std::string& url);

// Named "cli-missing-card"; "Check Again" ("check-again-button") finds the status again.
class CliMissingCard : public Gtk::ScrolledWindow {
 public:
  CliMissingCard(ScreenContext context, UrlOpener openUrl);
};

}  // namespace torvane::app::features::dashboard
