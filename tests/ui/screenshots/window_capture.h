// Pictures of a shown window, read back from the display.
#pragma once

#include <gtkmm/window.h>

#include <filesystem>

namespace torvane::app::features::accounts {

// Writes what the display shows of `window` as a PNG file; false when the window is not on
// screen or the file could not be written.
bool writeWindowPng(Gtk::Window& window, const std::filesystem::path& file);

}  // namespace torvane::app::features::accounts
