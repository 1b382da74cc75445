// The local paths of a dropped URI list.
#pragma once

#include <string>
#include <vector>

namespace torvane::plugins::file_drop {

// The local file paths named by a dropped URI list (NULL-terminated), in order. URIs of other
// schemes, of other hosts, or with broken escapes are left out.
std::vector<std::string> local_paths_from_uris(const char* const* uris);

}  // namespace torvane::plugins::file_drop
