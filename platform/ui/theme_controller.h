// Applies the style sheet and the theme's colours for the chosen scheme.
#pragma once

#include <gtkmm/cssprovider.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/colour_scheme.h"
#include "platform/ui/colour_scheme_source.h"

namespace torvane::ui {

// Keeps the application's style sheet on the default screen, its colours (themeColours) in the
// scheme the mode asks for: light, dark, or whatever the desktop prefers now and after each change.
class ThemeController {
 public:
  // `stylesheet` holds the rules; the colours they name are put before them.
  explicit ThemeController(std::string stylesheet,
                           std::unique_ptr<ColourSchemeSource> desktop = systemColourSchemeSource(),
                           ThemeMode mode = ThemeMode::system);
  // Takes the style sheet off the screen.
  ~ThemeController();

  ThemeController(const ThemeController&) = delete;
  ThemeController& operator=(const ThemeController&) = delete;

  void setMode(ThemeMode mode);
  ThemeMode mode() const { return mode_; }

  ColourScheme activeScheme() const { return active_; }
  const std::string& activeCss() const { return css_; }

  // Runs after the scheme in use has changed.
  void setOnSchemeChange(std::function<void(ColourScheme)> onChange);

 private:
  ColourScheme wantedScheme() const;
  void apply(bool force);

  std::string stylesheet_;
  std::unique_ptr<ColourSchemeSource> desktop_;
  ThemeMode mode_;
  ColourScheme active_ = ColourScheme::light;
  std::string css_;
  Glib::RefPtr<Gtk::CssProvider> provider_;
  bool onScreen_ = false;
  std::function<void(ColourScheme)> onSchemeChange_;
};

}  // namespace torvane::ui
