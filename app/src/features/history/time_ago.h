// How long ago a connection was made, as the history dialog words it.
#pragma once

#include <chrono>
#include <string>

namespace torvane::app::features::history {

// Whole minutes, hours or days (cut towards zero) in the active localisation, "Just now" below
// a minute and for time stamps in the future, and from 7 days on the local date as day/month/year.
std::string formatTimeAgo(std::chrono::system_clock::time_point timestamp,
                          std::chrono::system_clock::time_point now);

}  // namespace torvane::app::features::history
