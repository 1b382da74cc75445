// JSON from outside (the CLI's output, the API's answers) taken within limits: no answer of the
// cloud's nests deeply, and a deeper text would exhaust the stack where values are copied.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace torvane::native::gcloud {

inline constexpr int kDeepestJson = 128;
// A nested value shown as text (an audit entry's request, say) is cut after this many bytes.
inline constexpr size_t kLongestShownJson = 64 << 10;

// Thrown by parseBoundedJson for a text nested deeper than kDeepestJson levels; what() says so.
class JsonTooDeep : public std::runtime_error {
 public:
  JsonTooDeep();
};

// nlohmann::json::parse, refusing nesting deeper than kDeepestJson (JsonTooDeep); a text that
// is not JSON throws nlohmann::json::parse_error as parse does.
nlohmann::json parseBoundedJson(const std::string& text);

// The value as text indented by two spaces, cut after kLongestShownJson bytes with a note that
// says so.
std::string shownJson(const nlohmann::json& value);

}  // namespace torvane::native::gcloud
