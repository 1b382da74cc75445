#include "app/src/features/manual_instance/zone_suggestions.h"

#include <string>

#include "app/src/features/common/lower_cased.h"

namespace torvane::app {

bool zoneMatches(std::string_view zone, std::string_view typed) {
  if (typed.empty()) return true;
  return lowerCased(zone).find(lowerCased(typed)) != std::string::npos;
}

}  // namespace torvane::app
