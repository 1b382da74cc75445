// The instance a diagnostics panel is about, made once per opening and handed to its pages.
#pragma once

#include <string>

namespace torvane::app {

struct DiagnosticsParams {
  std::string projectId;
  std::string zone;
  std::string instanceName;
};

}  // namespace torvane::app
