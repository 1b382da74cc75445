/*
 * Reads typed values out of the cloud CLI's JSON without throwing: every accessor returns none,
 * false, a fallback or an empty array when the input is not an object, the key is missing or the
 * value has another type. Whole numbers are taken either as JSON integers or as decimal texts. It
 * also trims resource URLs to a name or path, and gives the current UTC time as text.
 */
#include "native/src/gcloud/json_fields.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>

namespace torvane::native::gcloud {

// A trailing slash gives an empty result: "zones/a/" -> "".
std::string lastPathSegment(const std::string& urlOrName) {
  const auto slash = urlOrName.find_last_of('/');
  return slash == std::string::npos ? urlOrName : urlOrName.substr(slash + 1);
}

std::string resourcePath(const std::string& url) {
  // The first occurrence counts, so a URL naming "projects/" twice keeps everything from the
  // earlier one.
  const auto start = url.find("projects/");
  return start == std::string::npos ? url : url.substr(start);
}

std::optional<std::string> optionalText(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::string textOr(const nlohmann::json& object, const char* key, std::string fallback) {
  return optionalText(object, key).value_or(std::move(fallback));
}

std::optional<uint64_t> optionalUnsigned(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  // Unsigned JSON numbers are checked first; signed ones pass only when not negative, and floating
  // numbers reach the string test and give none.
  if (it->is_number_unsigned()) return it->get<uint64_t>();
  if (it->is_number_integer()) {
    const auto value = it->get<int64_t>();
    return value < 0 ? std::nullopt : std::optional<uint64_t>(static_cast<uint64_t>(value));
  }
  if (!it->is_string()) return std::nullopt;
  const auto& text = it->get_ref<const std::string&>();
  uint64_t value = 0;
  // from_chars for an unsigned type takes no sign or spaces, so "-1", "+5" and " 5" fail, and
  // "18446744073709551616" fails as out of range.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing text: "12abc" parses 12 but stops early, so it gives none.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<uint32_t> optionalUnsigned32(const nlohmann::json& object, const char* key) {
  const auto value = optionalUnsigned(object, key);
  // 4294967296 is one past UINT32_MAX and gives none rather than a value cut to 32 bits.
  if (!value || *value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(*value);
}

bool flag(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return false;
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

const nlohmann::json& arrayAt(const nlohmann::json& object, const char* key) {
  // Static, so the reference handed back for a missing array stays valid after the call returns.
  static const nlohmann::json empty = nlohmann::json::array();
  if (!object.is_object()) return empty;
  const auto it = object.find(key);
  return it != object.end() && it->is_array() ? *it : empty;
}

wire::List<wire::StringPair> sortedLabels(const nlohmann::json& resource) {
  std::vector<wire::StringPair> labels;
  if (const auto it = resource.find("labels"); it != resource.end() && it->is_object()) {
    for (const auto& [key, value] : it->items()) {
      // Labels whose value is not a text are dropped.
      if (value.is_string()) labels.emplace_back(key, value.get<std::string>());
    }
  }
  // Sorted so the list comes out in the same order for the same labels.
  std::ranges::sort(labels);
  return wire::makeList(std::move(labels));
}

std::string utcNowIso8601() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  // gmtime_r fills the caller's struct, unlike gmtime's shared buffer, so concurrent calls do not
  // overwrite each other.
  gmtime_r(&now, &utc);
  // The formatted text is 20 characters plus its terminator, well within 32.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace torvane::native::gcloud
