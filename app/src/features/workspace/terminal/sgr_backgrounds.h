// Gives the backgrounds that programs pick by number (SGR 40-47, 100-107, 48;5;0-15) colours of
// their own. The view paints a numbered background in the same colour as the text of that
// number, and no one set of 16 colours both reads as text on the terminal's ground and carries
// those same colours as text (`ls` draws black on green, white on red). So such a background is
// given to the view as a direct colour (48;2;r;g;b) from a set made to carry every text colour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace torvane::app::features::workspace {

class SgrBackgrounds {
 public:
  // 0xAARRGGBB colours for the numbers 0 to 15 (black, red, ... then the bright forms), asked
  // for at every rewrite, so that output follows the theme on show when it arrives.
  using Colours = std::function<std::array<std::uint32_t, 16>()>;
  explicit SgrBackgrounds(Colours colours) : colours_(std::move(colours)) {}

  // What to feed the view for the next `size` bytes of output: the same bytes, with each
  // numbered background in a select-graphic-rendition sequence made direct. A sequence cut at
  // the end is held back until the rest of it comes; the view keeps no other state across feeds.
  std::string_view rewrite(const char* data, std::size_t size);

 private:
  std::string rewritten(std::string_view parameters) const;

  Colours colours_;
  std::array<std::uint32_t, 16> now_{};
  std::string held_;
  std::string out_;
};

}  // namespace torvane::app::features::workspace
