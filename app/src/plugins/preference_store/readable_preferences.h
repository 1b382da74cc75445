// What of a preference file's text can be used: every value that reads as what its key holds.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace torvane::app::plugins {

struct ReadablePreferences {
  nlohmann::json preferences = nlohmann::json::object();
  // Which keys lost a value or some of a list's texts, and why; empty when nothing was lost.
  std::string dropped;
};

// None when the text is no JSON object at all. A byte that is not UTF-8 spoils only the text it
// is in: a key, a value or one text of a list, which is left out with nothing else. A value of a
// kind the store does not keep, or of another kind than the application keeps under its key, is
// left out too.
std::optional<ReadablePreferences> readablePreferences(const std::string& text);

}  // namespace torvane::app::plugins
