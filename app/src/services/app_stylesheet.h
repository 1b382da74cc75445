// The application's style sheet (app/assets/style/torvane.css), compiled into the library as a
// resource, so every window that shows the screens gets the same rules.
#pragma once

#include <string>

namespace torvane::app::services {

std::string appStylesheet();

}  // namespace torvane::app::services
