/*
 * Checks a proposed snapshot or disk name against the cloud's naming rule and reports the first
 * rule it breaks.
 */
#include "app/src/state/snapshots/resource_name_rule.h"

#include <glib.h>

#include <algorithm>

namespace torvane::app::state {
namespace {

bool isLowerLetter(char c) {
  return c >= 'a' && c <= 'z';
}

bool isNameCharacter(char c) {
  return isLowerLetter(c) || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

std::optional<ResourceNameProblem> resourceNameProblem(std::string_view name) {
  if (name.empty()) return ResourceNameProblem::missing;
  // Length counts characters for valid UTF-8 and bytes otherwise, so "é" counts as one character
  // though it is two bytes; a short non-ASCII name still fails later at the character test.
  const glong characters = g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)
                               ? g_utf8_strlen(name.data(), static_cast<gssize>(name.size()))
                               : static_cast<glong>(name.size());
  if (static_cast<std::size_t>(characters) > kMaxResourceNameCharacters)
    return ResourceNameProblem::tooLong;
  if (!isLowerLetter(name.front())) return ResourceNameProblem::badFirstCharacter;
  if (!std::all_of(name.begin(), name.end(), isNameCharacter))
    return ResourceNameProblem::badCharacter;
  if (name.back() == '-') return ResourceNameProblem::endsWithHyphen;
  return std::nullopt;
}

}  // namespace torvane::app::state
