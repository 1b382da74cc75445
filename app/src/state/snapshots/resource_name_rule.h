// The cloud's rule for the names of snapshots and disks, checked before a name reaches a command
// (a name starting with "-" would be read as a flag).
#pragma once

#include <optional>
#include <string_view>

namespace torvane::app::state {

enum class ResourceNameProblem {
  missing,
  tooLong,
  badFirstCharacter,
  badCharacter,
  endsWithHyphen
};

inline constexpr std::size_t kMaxResourceNameCharacters = 63;

// The first rule the name breaks, tested in the order of the enumeration, on the text exactly as
// given; none for a valid name. Several hyphens in a row are valid.
std::optional<ResourceNameProblem> resourceNameProblem(std::string_view name);

}  // namespace torvane::app::state
