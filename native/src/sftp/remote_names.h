// Paths as the application sends them (the escaped form of native/src/text/shown_names.h) and as
// the server has them, and the names a server may list.
#pragma once

#include <string>
#include <string_view>

namespace torvane::native::sftp {

// The server's bytes of a path the application sent (escapes undone; any other text as it is).
std::string rawRemotePath(std::string_view shown);

// Whether a name the server listed may stand in a listing: not empty, not "." or "..", and
// without "/" or NUL (which would make a path other than the listed folder's child).
bool acceptableRemoteName(std::string_view raw);

}  // namespace torvane::native::sftp
