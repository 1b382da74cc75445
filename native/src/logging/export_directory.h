// Where a log export is written: never into the log directory, whose files an export joins.
#pragma once

#include <filesystem>

namespace torvane::native::logging {

// The user's download directory: $XDG_DOWNLOAD_DIR, else the one user-dirs.dirs names (a
// desktop in another language calls it otherwise), else ~/Downloads when it exists; without
// one, the home directory. Throws NativeErrorException when none of them is usable.
std::filesystem::path logExportDirectory();

}  // namespace torvane::native::logging
