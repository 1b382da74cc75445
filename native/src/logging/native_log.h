// The native core's own log: files under $XDG_STATE_HOME/torvane/logs/, readable by the user only.
// Never pass a secret (token, password) to these functions.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace torvane::native::logging {

// Opens today's log file, creating the directory (0700) and the file (0600). Throws
// NativeErrorException.
void initLogging();
std::filesystem::path logDirectory();
// Every log file of the native core ("native-YYYYMMDD.log"), oldest first.
std::vector<std::filesystem::path> logFiles();

void logInfo(std::string_view line);
void logWarning(std::string_view line);
void logError(std::string_view line);

}  // namespace torvane::native::logging
