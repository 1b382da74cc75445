#include "native/src/gcloud/bounded_json.h"

namespace torvane::native::gcloud {
namespace {

std::string cutAtLimit(std::string text) {
  if (text.size() <= kLongestShownJson) return text;
  size_t cut = kLongestShownJson;
  // Never inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text + "\n… (cut at " + std::to_string(kLongestShownJson >> 10) + " KiB)";
}

}  // namespace

JsonTooDeep::JsonTooDeep()
    : std::runtime_error("JSON nested deeper than " + std::to_string(kDeepestJson) + " levels") {}

nlohmann::json parseBoundedJson(const std::string& text) {
  // The depth given is the one the value starts at: the outermost value starts at 0.
  const nlohmann::json::parser_callback_t refuseDeep =
      [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= kDeepestJson) throw JsonTooDeep();
        return true;
      };
  return nlohmann::json::parse(text, refuseDeep);
}

std::string shownJson(const nlohmann::json& value) {
  // Indenting multiplies a deep text's size: only a compact form within the limit is indented.
  std::string compact = value.dump();
  if (compact.size() > kLongestShownJson) return cutAtLimit(std::move(compact));
  return cutAtLimit(value.dump(2));
}

}  // namespace torvane::native::gcloud
