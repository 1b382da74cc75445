// What the CLI's own credential databases hold, read without running it.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace torvane::native::cli_files {

// The accounts credentials.db in `directory` holds credentials for, sorted; none when it cannot
// be read.
std::optional<std::vector<std::string>> storedAccounts(const std::filesystem::path& directory);

// An access token the CLI keeps for `account` in access_tokens.db, with the time it expires.
struct CachedToken {
  std::string token;
  std::chrono::system_clock::time_point expiry;
};
std::optional<CachedToken> cachedToken(const std::filesystem::path& directory,
                                       const std::string& account);

}  // namespace torvane::native::cli_files
