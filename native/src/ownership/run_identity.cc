/*
 * Tags runs of this process as "<pid>.<start time>", reading the start time from field 22 of
 * /proc/<pid>/stat. A tag names a live run only when that pid's current start time still matches,
 * so a reused pid does not match.
 */
#include "native/src/ownership/run_identity.h"

#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace torvane::native::ownership {
namespace {

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Field 22 of /proc/PID/stat: when the process started, in clock ticks after boot.
std::optional<std::string> startTimeOf(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::stringstream text;
  text << in.rdbuf();
  const std::string stat = text.str();
  // The command name before the fields may hold blanks and parentheses: read after the last ")".
  const auto nameEnd = stat.rfind(')');
  if (!in || nameEnd == std::string::npos) return std::nullopt;
  // The token after ")" is field 3. For "1234 (a b) S 1 ...", "S" gets index 3 and the loop stops
  // at index 22, the start time.
  std::istringstream fields(stat.substr(nameEnd + 1));
  std::string field;
  for (int index = 3; index <= 22 && fields >> field; ++index) {
    if (index == 22) return allDigits(field) ? std::optional(field) : std::nullopt;
  }
  return std::nullopt;
}

bool isRunTag(std::string_view tag) {
  const auto point = tag.find('.');
  return point != std::string_view::npos && allDigits(tag.substr(0, point)) &&
         allDigits(tag.substr(point + 1));
}

}  // namespace

const std::string& thisRunTag() {
  static const std::string tag = [] {
    const std::string pid = std::to_string(::getpid());
    // Computed once per process. When the stat file cannot be read, the start time becomes "0".
    return pid + "." + startTimeOf(pid).value_or("0");
  }();
  return tag;
}

bool runIsAlive(std::string_view tag) {
  if (!isRunTag(tag)) return false;
  const auto point = tag.find('.');
  const auto running = startTimeOf(std::string(tag.substr(0, point)));
  // For the tag "1234.5678", this reads /proc/1234/stat and returns true only if field 22 is
  // "5678". A process that has ended, or a pid that was reused, gives false.
  return running && *running == tag.substr(point + 1);
}

std::string_view leadingRunTag(std::string_view text, char separator) {
  const auto end = text.find(separator);
  // isRunTag requires digits on both sides of the first point, so "12." and "12.3.4" are rejected.
  // The returned view points into `text` and is only valid while `text` lives.
  if (end == std::string_view::npos || !isRunTag(text.substr(0, end))) return {};
  return text.substr(0, end);
}

}  // namespace torvane::native::ownership
