/*
 * Rewrites select-graphic-rendition sequences in terminal output so that the sixteen numbered
 * background colours become direct 24-bit colours, read from colours_ at the start of each call
 * that meets an escape. rewrite scans the output for escapes and passes every other byte or
 * sequence through unchanged. A sequence cut off at the end of a chunk is kept in held_ and joined
 * to the next chunk. rewritten handles the parameters of one plain 'm' sequence. The returned view
 * points into out_ or the caller's data, so it holds only until the next call.
 */
#include "app/src/features/workspace/terminal/sgr_backgrounds.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace torvane::app::features::workspace {
namespace {

constexpr char kEscape = '\x1b';
// A longer control sequence is no colour change: it goes to the view as it came.
constexpr std::size_t kLongestHeld = 256;

bool isParameterOrIntermediate(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x3F;
}

bool isFinal(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// Only digits and separators: no private marker ("?", ">") and no intermediate byte, so the
// sequence is a plain select-graphic-rendition.
bool isPlainRendition(std::string_view parameters) {
  return parameters.find_first_not_of("0123456789;:") == std::string_view::npos;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? text.npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

// The number a parameter holds; -1 for an empty or oversized one.
int numberOf(std::string_view parameter) {
  int value = -1;
  const auto [end, error] =
      std::from_chars(parameter.data(), parameter.data() + parameter.size(), value);
  // Trailing bytes or an out-of-range value give -1, and so does an empty parameter.
  if (error != std::errc() || end != parameter.data() + parameter.size()) return -1;
  return value;
}

std::string direct(std::uint32_t colour) {
  // The top byte is ignored; for example, 0x112233 gives "48;2;17;34;51".
  return "48;2;" + std::to_string((colour >> 16) & 0xFF) + ";" +
         std::to_string((colour >> 8) & 0xFF) + ";" + std::to_string(colour & 0xFF);
}

}  // namespace

std::string_view SgrBackgrounds::rewrite(const char* data, std::size_t size) {
  std::string_view input(data, size);
  // With nothing held and no escape, the input is returned as it is, without a copy.
  if (held_.empty() && input.find(kEscape) == std::string_view::npos) return input;
  now_ = colours_();
  // Bytes held from the last call come first, so a sequence split across two feeds is seen whole.
  std::string joined = std::move(held_);
  held_.clear();
  joined.append(input);
  input = joined;
  out_.clear();
  std::size_t at = 0;
  while (at < input.size()) {
    const std::size_t escape = input.find(kEscape, at);
    if (escape == std::string_view::npos) {
      out_.append(input.substr(at));
      break;
    }
    out_.append(input.substr(at, escape - at));
    std::size_t end = escape + 1;
    if (end < input.size() && input[end] == '[') {
      ++end;
      while (end < input.size() && isParameterOrIntermediate(input[end])) ++end;
    }
    // A sequence that reaches the end of the chunk is held for the next call when it is at most
    // kLongestHeld bytes long. For example, a chunk ending in ESC "[4" produces nothing for it
    // now.
    if (end >= input.size() && input.size() - escape <= kLongestHeld) {
      held_.assign(input.substr(escape));
      break;
    }
    // end only passes escape + 1 after a '[', so only CSI sequences with a final byte count here.
    const bool sequence = end > escape + 1 && end < input.size() && isFinal(input[end]);
    const std::string_view parameters =
        sequence ? input.substr(escape + 2, end - escape - 2) : std::string_view{};
    if (sequence && input[end] == 'm' && isPlainRendition(parameters)) {
      out_ += "\x1b[" + rewritten(parameters) + "m";
      at = end + 1;
    } else {
      // Not ours: everything up to where it stops being a control sequence, as it came.
      const std::size_t through = sequence ? end + 1 : std::max(end, escape + 1);
      out_.append(input.substr(escape, through - escape));
      at = through;
    }
  }
  return out_;
}

std::string SgrBackgrounds::rewritten(std::string_view parameters) const {
  const std::vector<std::string_view> parts = split(parameters, ';');
  std::string out;
  const auto add = [&out](std::string_view part) {
    if (!out.empty()) out += ';';
    out += part;
  };
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (part.find(':') != std::string_view::npos) {
      // "48:5:n" in the colon form; any other extended colour stays.
      const std::vector<std::string_view> sub = split(part, ':');
      // For example, "48:5:3" becomes the direct colour for index 3, while "48:5:20" stays as it
      // came.
      const int index = sub.size() == 3 && sub[0] == "48" && sub[1] == "5" ? numberOf(sub[2]) : -1;
      add(index >= 0 && index < 16 ? direct(now_[index]) : std::string(part));
      continue;
    }
    // An empty part gives -1 and is copied unchanged.
    const int code = numberOf(part);
    if ((code == 38 || code == 48) && i + 1 < parts.size()) {
      // An extended colour: its own numbers are no renditions of their own.
      const int kind = numberOf(parts[i + 1]);
      // An indexed colour spans 3 parts ("38;5;n"), a direct one spans 5 ("38;2;r;g;b"), and any
      // other kind spans the code and the kind.
      const std::size_t length = kind == 5 ? 3 : kind == 2 ? 5 : 2;
      // This is clipped to the parts present. "48;5" with no index ends at the kind, gets index -1
      // and passes through.
      const std::size_t last = std::min(parts.size(), i + length) - 1;
      const int index = kind == 5 && last == i + 2 ? numberOf(parts[last]) : -1;
      if (code == 48 && index >= 0 && index < 16) {
        add(direct(now_[index]));
      } else {
        for (std::size_t k = i; k <= last; ++k) add(parts[k]);
      }
      // Skipping the colour's own numbers keeps the 41 in "38;2;41;0;0" a red component rather
      // than a background.
      i = last;
    } else if (code >= 40 && code <= 47) {
      // For example, 41 maps to now_[1] and 103 to now_[11].
      add(direct(now_[code - 40]));
    } else if (code >= 100 && code <= 107) {
      add(direct(now_[code - 100 + 8]));
    } else {
      add(part);
    }
  }
  return out;
}

}  // namespace torvane::app::features::workspace
