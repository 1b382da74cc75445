// Loads the application library and runs its two entry points.
#pragma once

#include <string>

#include "torvane/engine/app_abi.h"

namespace torvane::engine {

struct AppEntryPoints {
  TorvaneAppRegisterPluginsFunc register_plugins = nullptr;
  TorvaneAppMainFunc main = nullptr;
};

struct AppLoadResult {
  AppEntryPoints entry_points;
  // Empty when the library and both symbols were found.
  std::string error;
};

// The library stays loaded for the life of the process: its code runs until exit.
AppLoadResult load_app_library(const std::string& path);

// Runs the plug-in registration and then the entry point with `arguments` (NULL-terminated,
// without the program name). Returns the reason of a failure, or an empty string.
std::string run_app(const AppEntryPoints& entry_points, const TorvaneHost* host,
                    const char* const* arguments);

}  // namespace torvane::engine
