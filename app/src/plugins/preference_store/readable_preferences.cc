#include "app/src/plugins/preference_store/readable_preferences.h"

#include <glib.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "app/src/plugins/preference_store/preference_keys.h"

namespace torvane::app::plugins {

namespace {

namespace keys = preference_keys;

// Stands for a byte that is not UTF-8. An escaped NUL parses inside any JSON string, and no text
// of the store holds a NUL of its own: the channel's strings cannot carry one.
constexpr std::string_view kBrokenByte = "\\u0000";

// The text with every byte that is not UTF-8 (a NUL included) written as kBrokenByte.
std::string withBrokenBytesMarked(const std::string& text) {
  std::string marked;
  marked.reserve(text.size());
  const char* rest = text.data();
  const char* const end = text.data() + text.size();
  while (rest < end) {
    const gchar* validEnd = nullptr;
    g_utf8_validate_len(rest, static_cast<gsize>(end - rest), &validEnd);
    marked.append(rest, validEnd);
    if (validEnd == end) break;
    marked.append(kBrokenByte);
    rest = validEnd + 1;
  }
  return marked;
}

bool isBroken(const std::string& text) {
  return text.find('\0') != std::string::npos;
}

bool hasKind(const nlohmann::json& value, keys::Kind kind) {
  switch (kind) {
    case keys::Kind::text:
      return value.is_string();
    case keys::Kind::textList:
      return value.is_array();
    case keys::Kind::integer:
      return value.is_number_integer();
    case keys::Kind::boolean:
      return value.is_boolean();
  }
  return false;
}

bool fitsItsKey(const std::string& key, const nlohmann::json& value) {
  for (const keys::KeyKind& known : keys::kKinds) {
    if (key == known.key) return hasKind(value, known.kind);
  }
  return true;
}

// True for the kinds of value the store keeps.
bool isPreferenceValue(const nlohmann::json& value) {
  if (value.is_string() || value.is_boolean() || value.is_number_integer()) return true;
  if (!value.is_array()) return false;
  for (const auto& element : value) {
    if (!element.is_string()) return false;
  }
  return true;
}

struct Verdict {
  bool kept;
  // What was lost; empty when nothing was.
  std::string lost;
};

// Whether the value stays under its key; a list that stays loses only its broken texts.
Verdict judge(const std::string& key, nlohmann::json& value) {
  if (isBroken(key)) return {false, "a key held bytes that are not UTF-8"};
  const std::string quoted = "\"" + key + "\"";
  if (!isPreferenceValue(value)) return {false, quoted + " held a value of an unknown kind"};
  if (!fitsItsKey(key, value))
    return {false, quoted + " held a value of another kind than its own"};
  if (value.is_string() && isBroken(value.get_ref<const std::string&>())) {
    return {false, quoted + " held bytes that are not UTF-8"};
  }
  if (!value.is_array()) return {true, {}};
  const std::size_t before = value.size();
  value.erase(std::remove_if(value.begin(), value.end(),
                             [](const nlohmann::json& element) {
                               return isBroken(element.get_ref<const std::string&>());
                             }),
              value.end());
  if (value.size() == before) return {true, {}};
  return {true, "texts of " + quoted + " held bytes that are not UTF-8"};
}

}  // namespace

std::optional<ReadablePreferences> readablePreferences(const std::string& text) {
  nlohmann::json parsed = nlohmann::json::parse(withBrokenBytesMarked(text), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  ReadablePreferences readable;
  for (auto& [key, value] : parsed.items()) {
    Verdict verdict = judge(key, value);
    if (!verdict.lost.empty()) {
      readable.dropped += (readable.dropped.empty() ? "" : "; ") + verdict.lost;
    }
    if (verdict.kept) readable.preferences[key] = std::move(value);
  }
  return readable;
}

}  // namespace torvane::app::plugins
