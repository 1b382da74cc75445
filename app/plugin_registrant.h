// Registers the application's own plug-in implementations on the host's messenger, before the
// entry point runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "torvane/engine/app_abi.h"

namespace torvane::app {

struct PluginRegistration {
  std::string name;
  std::function<void()> registerPlugin;
};

// Registers each in order; a failure is logged with the plug-in's name and the next one goes on.
void registerEach(const std::vector<PluginRegistration>& registrations);

// The file dialog, the desktop notifications, the standard directories and the preference store,
// in that order. Also makes the host's messenger the services' default one.
void registerAppPlugins(const TorvaneHost& host);

}  // namespace torvane::app
