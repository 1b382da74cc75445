#include "app/src/features/resource_tree/project_filter_label.h"

#include <cstddef>

namespace torvane::app::features::resource_tree {

namespace {

constexpr std::size_t kWholeUpTo = 20;
constexpr std::size_t kKeptWhenCut = 18;

bool startsCharacter(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// The byte offset where character number `count` starts, or the size when there are fewer.
std::size_t offsetOfCharacter(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!startsCharacter(text[i])) continue;
    if (seen == count) return i;
    ++seen;
  }
  return text.size();
}

}  // namespace

std::string projectFilterLabel(std::string_view projectId) {
  if (offsetOfCharacter(projectId, kWholeUpTo) == projectId.size()) return std::string(projectId);
  return std::string(projectId.substr(0, offsetOfCharacter(projectId, kKeptWhenCut))) + "...";
}

}  // namespace torvane::app::features::resource_tree
