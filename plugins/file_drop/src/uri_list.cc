/*
 * Turns a NULL-terminated URI list into local paths with g_filename_from_uri, keeping only URIs
 * with no host, "localhost" or this machine's host name.
 */
#include "uri_list.h"

#include <glib.h>

namespace torvane::plugins::file_drop {

std::vector<std::string> local_paths_from_uris(const char* const* uris) {
  std::vector<std::string> paths;
  // A null list gives an empty result.
  for (size_t i = 0; uris != nullptr && uris[i] != nullptr; ++i) {
    g_autofree gchar* hostname = nullptr;
    g_autofree gchar* path = g_filename_from_uri(uris[i], &hostname, nullptr);
    // Null for non-file URIs and broken escapes.
    if (path == nullptr) continue;
    if (hostname != nullptr && g_strcmp0(hostname, "localhost") != 0 &&
        g_strcmp0(hostname, g_get_host_name()) != 0) {
      continue;
    }
    paths.emplace_back(path);
  }
  return paths;
}

}  // namespace torvane::plugins::file_drop
