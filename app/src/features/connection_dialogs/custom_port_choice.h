// What the custom tunnel dialog has chosen: a service preset or a typed port.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::app::features::connection_dialogs {

struct PortPreset {
  std::string name;
  int port = 0;
};

// RDP, SSH, PostgreSQL, MySQL/MariaDB, HTTP, HTTPS, MongoDB, Redis.
const std::vector<PortPreset>& portPresets();

// A port from 1 to 65535 written in decimal digits, blanks around it allowed.
std::optional<int> parsePort(std::string_view text);

class CustomPortChoice {
 public:
  std::optional<int> selectedPort() const { return selected_; }
  // The port came from the text field.
  bool isCustom() const { return custom_; }
  // Shown as chosen: the preset's port is selected and not typed.
  bool isChosen(const PortPreset& preset) const;

  // Choosing a preset empties the field: the caller does that, and the field's change then
  // leaves the preset chosen.
  void choose(const PortPreset& preset);
  void unchoose();
  // Every change of the field's text.
  void type(std::string_view text);

 private:
  std::optional<int> selected_;
  bool custom_ = false;
};

}  // namespace torvane::app::features::connection_dialogs
