/*
 * Keeps one CSS provider on the default screen, loaded with the palette for the wanted scheme
 * followed by the application's style sheet. It reloads when the mode changes or, in system mode,
 * when the desktop's scheme changes. The constructor hooks the desktop source, installs the
 * provider and forces a first load. The destructor unhooks the source first, so a later desktop
 * change cannot reach a destroyed controller.
 */
#include "platform/ui/theme_controller.h"

#include <gtkmm/settings.h>
#include <gtkmm/stylecontext.h>

#include <utility>

#include "platform/async/unhandled_error.h"
#include "platform/ui/theme_css.h"

namespace torvane::ui {

ThemeController::ThemeController(std::string stylesheet,
                                 std::unique_ptr<ColourSchemeSource> desktop, ThemeMode mode)
    : stylesheet_(std::move(stylesheet)),
      desktop_(desktop ? std::move(desktop) : std::make_unique<FixedColourSchemeSource>()),
      mode_(mode),
      provider_(Gtk::CssProvider::create()) {
  // Only system mode follows the desktop; in light or dark mode a desktop change is ignored.
  desktop_->setOnChange([this](ColourScheme) {
    if (mode_ == ThemeMode::system) apply(false);
  });
  if (Glib::RefPtr<Gdk::Screen> screen = Gdk::Screen::get_default()) {
    Gtk::StyleContext::add_provider_for_screen(screen, provider_,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    onScreen_ = true;
  }
  // Forced because active_ starts as light, and a light wanted scheme would otherwise return
  // before any CSS is loaded; a forced apply also skips the listener.
  apply(true);
}

ThemeController::~ThemeController() {
  desktop_->setOnChange(nullptr);
  // The provider is removed only if the constructor found a screen to add it to.
  if (!onScreen_) return;
  if (Glib::RefPtr<Gdk::Screen> screen = Gdk::Screen::get_default()) {
    Gtk::StyleContext::remove_provider_for_screen(screen, provider_);
  }
}

void ThemeController::setMode(ThemeMode mode) {
  mode_ = mode;
  apply(false);
}

void ThemeController::setOnSchemeChange(std::function<void(ColourScheme)> onChange) {
  onSchemeChange_ = std::move(onChange);
}

ColourScheme ThemeController::wantedScheme() const {
  switch (mode_) {
    case ThemeMode::light:
      return ColourScheme::light;
    case ThemeMode::dark:
      return ColourScheme::dark;
    case ThemeMode::system:
      return desktop_->current();
  }
  return ColourScheme::light;
}

void ThemeController::apply(bool force) {
  const ColourScheme wanted = wantedScheme();
  // E.g. setMode(dark) while dark is already active returns here without reloading or notifying.
  if (!force && wanted == active_) return;
  active_ = wanted;
  css_ = paletteCss(wanted) + "\n" + stylesheet_;
  try {
    // A refused sheet only logs a warning; active_ and css_ already hold the new scheme.
    provider_->load_from_data(css_);
  } catch (const Glib::Error& error) {
    g_warning("The theme style sheet was refused: %s", error.what().c_str());
  }
  // GTK's own widgets follow too.
  if (Glib::RefPtr<Gtk::Settings> settings = Gtk::Settings::get_default()) {
    settings->property_gtk_application_prefer_dark_theme() = wanted == ColourScheme::dark;
  }
  if (force || !onSchemeChange_) return;
  try {
    // A throwing listener is logged, so the error never escapes into the desktop's change
    // callback.
    onSchemeChange_(wanted);
  } catch (...) {
    async::logUnhandledError("theme change", std::current_exception());
  }
}

}  // namespace torvane::ui
