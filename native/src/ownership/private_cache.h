// Folders of this application's own in the user's cache, which only the user may enter.
#pragma once

#include <filesystem>
#include <string>

namespace torvane::native::ownership {

// $XDG_CACHE_HOME/torvane/<name> (XDG_CACHE_HOME defaulting to ~/.cache), created 0700 and
// checked to be the user's own directory. Throws NativeErrorException naming `purpose` when it
// cannot be made private.
std::filesystem::path privateCacheDirectory(const std::string& name, const std::string& purpose);

}  // namespace torvane::native::ownership
