/*
 * Picks which suggested zones the zone field offers. An empty entry matches every zone; otherwise
 * it is a case-insensitive substring test, so "WEST1" matches "us-west1-b".
 */
#include "app/src/features/manual_instance/zone_suggestions.h"

#include <string>

#include "app/src/features/common/lower_cased.h"

namespace torvane::app::features::manual_instance {

bool zoneMatches(std::string_view zone, std::string_view typed) {
  if (typed.empty()) return true;
  return common::lowerCased(zone).find(common::lowerCased(typed)) != std::string::npos;
}

}  // namespace torvane::app::features::manual_instance
