#include "app/src/features/manual_instance/zone_suggestions.h"

#include "app/src/features/common/lower_cased.h"

namespace torvane::app {
bool zoneMatches(std::string_view zone, std::string_view typed) {
  if (typed.empty()) return true;
  return lowerCased(zone).find(lowerCased(typed)) != std::string::npos;
}

std::vector<std::string> zoneSuggestions(std::string_view typed) {
  std::vector<std::string> offered;
  for (std::string_view zone : kSuggestedZones) {
    if (zoneMatches(zone, typed)) offered.emplace_back(zone);
  }
  return offered;
}

}  // namespace torvane::app
