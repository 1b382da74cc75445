/*
 * Checks the project id rule: 6 to 30 characters and a lowercase first letter.
 */
#include "app/src/services/project_id.h"

namespace torvane::app::services {

bool isValidProjectId(std::string_view id) {
  if (id.size() < 6 || id.size() > 30) return false;
  const auto lowerOrDigit = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  };
  if (id.front() < 'a' || id.front() > 'z' || !lowerOrDigit(id.back())) return false;
  // The size is at least 6 here, so trimming both ends is in range.
  for (char c : id.substr(1, id.size() - 2)) {
    if (!lowerOrDigit(c) && c != '-') return false;
  }
  return true;
}

}  // namespace torvane::app::services
