// The user's home directory.
#pragma once

#include <filesystem>

namespace torvane::native::ssh_keys {

// The user's home directory: $HOME when it is an absolute path, else the password database's.
std::filesystem::path userHome();

}  // namespace torvane::native::ssh_keys
