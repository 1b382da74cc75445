// The user name with which this application's own SSH, SFTP and SSHFS connections log in.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace torvane::native::ssh_keys {

// The login name derived from an account's e-mail address: the part before the first "@" (the
// whole text without one), lower-cased, every character outside [a-z0-9_] replaced by "_".
// "Jane.Doe@example.com" gives "jane_doe".
std::string loginNameForAccount(const std::string& email);

// Throws NativeErrorException unless `name` is a plain login name: 1 to 64 letters, digits, "_",
// "." or "-", not starting with "-" or "." (so that no program can read it as an option).
void requireLoginName(const std::string& name);

// The name of an OS Login profile's primary POSIX account, else of its first one that has a name;
// none when none has. Not checked with requireLoginName.
std::optional<std::string> posixLoginName(const nlohmann::json& profile);

}  // namespace torvane::native::ssh_keys
