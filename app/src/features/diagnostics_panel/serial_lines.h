// The serial console's output split into lines, prepared once per output so that the filter can
// run on every keystroke.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::app::features::diagnostics_panel {

class SerialLines {
 public:
  // Split at every "\n": a final line break gives a last, empty line; a "\r" stays in its line.
  explicit SerialLines(std::string contents);

  SerialLines(const SerialLines&) = delete;
  SerialLines& operator=(const SerialLines&) = delete;

  std::size_t size() const { return lines_.size(); }
  // The length of the longest line, in characters.
  std::size_t longestLine() const { return longest_; }

  struct Shown {
    std::string_view text;
    // The first match, as a byte range of `text` on whole characters; empty when none is marked.
    std::size_t matchBegin = 0;
    std::size_t matchEnd = 0;
  };

  // The lines whose lower-case form contains the filter's lower-case form, in order, each with
  // its first match marked; every line, unmarked, for an empty filter.
  std::vector<Shown> filtered(std::string_view filter) const;

 private:
  struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t lowerBegin;
    std::size_t lowerEnd;
    // Lower-casing kept every byte where it was.
    bool sameOffsets;
  };

  // The range of the line's original text whose lower-case form holds the lower-case range.
  std::pair<std::size_t, std::size_t> originalRange(const Line& line, std::size_t lowerBegin,
                                                    std::size_t lowerEnd) const;

  std::string contents_;
  std::string lower_;
  std::vector<Line> lines_;
  std::size_t longest_ = 0;
};

}  // namespace torvane::app::features::diagnostics_panel
