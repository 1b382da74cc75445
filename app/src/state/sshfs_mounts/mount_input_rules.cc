/*
 * Rejects mount input that sshfs could read as an option, an extra host or a mount-option
 * separator, and returns the first broken rule as text for the user.
 */
#include "app/src/state/sshfs_mounts/mount_input_rules.h"

#include <glib.h>

namespace torvane::app::state {
namespace {

bool holdsForbiddenUserCharacter(const std::string& username) {
  const char* text = username.c_str();
  // Bytes that are not valid UTF-8 count as forbidden; control characters such as a tab or newline
  // are rejected too.
  if (!g_utf8_validate(text, static_cast<gssize>(username.size()), nullptr)) return true;
  for (const char* at = text; *at != '\0'; at = g_utf8_next_char(at)) {
    const gunichar c = g_utf8_get_char(at);
    if (c == '@' || c == ':' || g_unichar_isspace(c) || g_unichar_iscntrl(c)) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> mountInputProblem(const std::string& username,
                                             const std::string& remotePath,
                                             const std::string& localPath) {
  // For example "-oProxyCommand=x" and "me@host" both fail here, while an empty user name passes.
  if (username.starts_with("-") || holdsForbiddenUserCharacter(username)) {
    return "The user name must not start with \"-\" nor contain \"@\", \":\" or white space";
  }
  if (remotePath.starts_with("-")) return "The remote path must not start with \"-\"";
  if (!localPath.starts_with("/")) return "The local mount point must be an absolute path";
  return std::nullopt;
}

}  // namespace torvane::app::state
