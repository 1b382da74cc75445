// One desktop notification, as the application asks for it and the server shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace torvane::app::plugins {

struct DesktopNotification {
  // A notification whose id is still shown replaces it.
  std::int64_t id = 0;
  std::string title;
  std::string body;
  // Handed back when the notification is clicked.
  std::optional<std::string> payload;
  std::string category;
  // Label of the action taken when the notification itself is clicked; empty: the default one.
  std::string defaultActionLabel;
};

}  // namespace torvane::app::plugins
