/*
 * Keeps the tunnel dialog's choice as one optional port plus a flag saying whether the text field
 * supplied it. Presets and typing both write the same port. The flag decides which chip shows as
 * chosen and whether unreadable text clears the port, so garbage typed after picking a preset
 * keeps the preset.
 */
#include "app/src/features/connection_dialogs/custom_port_choice.h"

#include <charconv>

namespace torvane::app::features::connection_dialogs {

const std::vector<PortPreset>& portPresets() {
  static const std::vector<PortPreset> presets{
      {"RDP (Remote Desktop)", 3389},
      {"SSH", 22},
      {"PostgreSQL", 5432},
      {"MySQL/MariaDB", 3306},
      {"HTTP", 8080},
      {"HTTPS", 443},
      {"MongoDB", 27017},
      {"Redis", 6379},
  };
  return presets;
}

std::optional<int> parsePort(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  int port = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  // Anything left after the digits, as in "80x" or "8 0", refuses the whole text; from_chars takes
  // no leading '+', and a number too big for int fails here too.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

bool CustomPortChoice::isChosen(const PortPreset& preset) const {
  return !custom_ && selected_ == preset.port;
}

void CustomPortChoice::choose(const PortPreset& preset) {
  selected_ = preset.port;
  custom_ = false;
}

void CustomPortChoice::unchoose() {
  selected_.reset();
}

void CustomPortChoice::type(std::string_view text) {
  // A readable port wins even over a chosen preset. Unreadable text clears the port only when the
  // port had been typed.
  if (const std::optional<int> port = parsePort(text)) {
    selected_ = port;
    custom_ = true;
  } else if (custom_) {
    selected_.reset();
  }
}

}  // namespace torvane::app::features::connection_dialogs
