// The directories the application keeps and finds files in, read from the environment each time
// (so a changed XDG variable is seen at once).
#pragma once

#include <filesystem>
#include <optional>

namespace torvane::app::plugins {

// $XDG_DATA_HOME/com.torvane (else ~/.local/share/com.torvane).
std::filesystem::path applicationSupportDirectory();
// The XDG user directories, or none when the user has not set them up.
std::optional<std::filesystem::path> documentsDirectory();
std::optional<std::filesystem::path> downloadsDirectory();
std::filesystem::path temporaryDirectory();

}  // namespace torvane::app::plugins
