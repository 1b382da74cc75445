/*
 * Writes and reads the source name that tags each SSHFS mount with its run, VM, tunnel port, user
 * and remote path. formatMountSource joins the fields with fixed separators. parseMountSource
 * takes the fields off the front in the same order with takeUntil, which stops at the first
 * separator each time. The remote path is whatever is left at the end, so it alone may hold any
 * character.
 */
#include "native/src/sshfs/mount_source.h"

#include <charconv>
#include <vector>

namespace torvane::native::sshfs {
namespace {

constexpr std::string_view kPrefix = "torvane:";

// The text up to the next `separator`, taken off the front of `rest`; none without one.
std::optional<std::string_view> takeUntil(std::string_view& rest, char separator) {
  // When the separator is missing, `rest` is left untouched.
  const auto end = rest.find(separator);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view part = rest.substr(0, end);
  rest.remove_prefix(end + 1);
  return part;
}

}  // namespace

std::string formatMountSource(const MountSource& source) {
  return std::string(kPrefix) + source.runTag + ":" + source.projectId + "/" + source.zone + "/" +
         source.instanceName + ":" + std::to_string(source.tunnelPort) + ":" + source.username +
         "@" + source.remotePath;
}

std::optional<MountSource> parseMountSource(std::string_view text) {
  if (!text.starts_with(kPrefix)) return std::nullopt;
  std::string_view rest = text.substr(kPrefix.size());
  // The instance part runs to the next ":" and is split into project, zone and name afterwards.
  // "torvane:r1:p/z/vm:2222:user@/home/user" gives run "r1", project "p", zone "z", instance "vm",
  // port 2222, user "user" and path "/home/user".
  const auto run = takeUntil(rest, ':');
  const auto instance = takeUntil(rest, ':');
  const auto port = takeUntil(rest, ':');
  const auto user = takeUntil(rest, '@');
  if (!run || !instance || !port || !user || run->empty() || user->empty() ||
      !rest.starts_with('/')) {
    return std::nullopt;
  }
  std::string_view names = *instance;
  const auto project = takeUntil(names, '/');
  const auto zone = takeUntil(names, '/');
  // Exactly three slash-separated names are accepted. A further slash in the name part rejects the
  // whole text.
  if (!project || !zone || project->empty() || zone->empty() || names.empty() ||
      names.find('/') != std::string_view::npos) {
    return std::nullopt;
  }
  uint16_t number = 0;
  const auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), number);
  // The port must be digits only, fit 16 bits and not be zero. "70000" overflows and "22x" leaves
  // text behind, so both are rejected.
  if (error != std::errc() || end != port->data() + port->size() || number == 0) {
    return std::nullopt;
  }
  return MountSource{
      std::string(*run),  std::string(*project), std::string(*zone), std::string(names), number,
      std::string(*user), std::string(rest)};
}

}  // namespace torvane::native::sshfs
