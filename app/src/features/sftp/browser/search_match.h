// The browser's search: names and search texts are lower-cased one character at a time, so that
// a character never changes how many characters the text has ("İstanbul" stays eight), and a
// match found in the lower-cased name marks the same characters of the name as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane::app::features::sftp {

std::string foldedForSearch(std::string_view text);

struct MarkedRun {
  std::string text;
  bool marked = false;
};

// The name in runs, every match of the search text marked, without overlaps, from the start; one
// plain run for an empty search text.
std::vector<MarkedRun> markMatches(std::string_view name, std::string_view query);

}  // namespace torvane::app::features::sftp
