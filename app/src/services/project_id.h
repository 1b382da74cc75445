// The project id rule: ids that fail it are dropped wherever project lists are read or written.
#pragma once

#include <string_view>

namespace torvane::app::services {

// ^[a-z][a-z0-9-]{4,28}[a-z0-9]$
bool isValidProjectId(std::string_view id);

}  // namespace torvane::app::services
