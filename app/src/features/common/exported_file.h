// Files the tools export for the user: safe names, whole-file writes, and showing them (or an
// address) with the desktop's own program.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace torvane::app::features::common {

// The text with every character other than A-Z, a-z, 0-9, "_" and "-" replaced by "_", so that
// a name taken from the cloud can never leave its folder or hide the file.
std::string safeFileNamePart(std::string_view text);

// Writes the whole text (UTF-8), replacing a file of that name without ever leaving a half-written
// one; fails with a GenericFailure that says why.
void writeTextFile(const std::filesystem::path& path, std::string_view text);

// Starts `xdg-open target` without a shell and without waiting; a failure to start is not
// reported.
void openWithDesktop(const std::string& target);

}  // namespace torvane::app::features::common
