/*
 * Prepares the serial output once so that the filter can search every line without case. It keeps
 * the output next to a lower-cased copy, with each line's byte range in both. The constructor
 * lowers one character at a time and marks any line where lowering changed a character's byte
 * length. filtered searches the lower-cased line. For an unmarked line, the found offsets are used
 * as they are. For a marked line, originalRange walks the original line again to map the match
 * onto whole original characters. The filter is lowered by the same per-character rule, so it
 * lines up with the stored copy.
 */
#include "app/src/features/diagnostics_panel/serial_lines.h"

#include <glib.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include "app/src/features/common/utf8_text.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

// Appends the lower-case form of one character; lower-casing may change its length.
void appendLower(std::string& out, std::string_view character) {
  // Single bytes take a fast path: only A to Z change, each to one byte, so their offsets never
  // move.
  if (character.size() == 1) {
    const char c = character[0];
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return;
  }
  // g_utf8_strdown returns a new string that is freed right after; its byte length can differ from
  // the character's.
  gchar* lower = g_utf8_strdown(character.data(), static_cast<gssize>(character.size()));
  out += lower;
  g_free(lower);
}

// Lower-cased character by character, so that every character's lower-case form can be found
// again in the result.
std::string lowerEach(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Mirrors the constructor's loop, so the needle is lowered exactly as lower_ was.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = common::characterLengthAt(text, at);
    appendLower(out, text.substr(at, length));
    at += length;
  }
  return out;
}

}  // namespace

SerialLines::SerialLines(std::string contents) : contents_(std::move(contents)) {
  lower_.reserve(contents_.size());
  std::size_t begin = 0;
  while (true) {
    // find gives npos once no "\n" is left, and min turns that into the end. For "ab\n" this gives
    // [0,2), then begin 3 with end 3, a last empty line.
    const std::size_t end = std::min(contents_.find('\n', begin), contents_.size());
    // lowerEnd is filled in after the loop. sameOffsets starts true and is cleared by the first
    // character whose lowered length differs.
    Line line{begin, end, lower_.size(), 0, true};
    std::size_t characters = 0;
    // Counts characters rather than bytes, for longestLine.
    for (std::size_t at = begin; at < end; ++characters) {
      const std::size_t length = common::characterLengthAt(contents_, at);
      const std::size_t before = lower_.size();
      appendLower(lower_, std::string_view(contents_).substr(at, length));
      // One change is enough to mark the whole line: every later byte offset in lower_ is shifted
      // against contents_.
      if (lower_.size() - before != length) line.sameOffsets = false;
      at += length;
    }
    line.lowerEnd = lower_.size();
    longest_ = std::max(longest_, characters);
    lines_.push_back(line);
    // The break comes after the push, so an empty output still has one empty line.
    if (end == contents_.size()) break;
    begin = end + 1;
  }
}

std::vector<SerialLines::Shown> SerialLines::filtered(std::string_view filter) const {
  std::vector<Shown> shown;
  const std::string_view all(contents_);
  // An empty filter keeps the match range at 0..0, so no line is marked.
  if (filter.empty()) {
    shown.reserve(lines_.size());
    for (const Line& line : lines_)
      shown.push_back({all.substr(line.begin, line.end - line.begin)});
    return shown;
  }
  const std::string needle = lowerEach(filter);
  const std::string_view lower(lower_);
  for (const Line& line : lines_) {
    const std::string_view lowerLine =
        lower.substr(line.lowerBegin, line.lowerEnd - line.lowerBegin);
    // Only the first match in a line is marked.
    const std::size_t found = lowerLine.find(needle);
    if (found == std::string_view::npos) continue;
    Shown entry{all.substr(line.begin, line.end - line.begin)};
    if (line.sameOffsets) {
      entry.matchBegin = found;
      entry.matchEnd = found + needle.size();
    } else {
      std::tie(entry.matchBegin, entry.matchEnd) =
          originalRange(line, found, found + needle.size());
    }
    shown.push_back(entry);
  }
  return shown;
}

std::pair<std::size_t, std::size_t> SerialLines::originalRange(const Line& line,
                                                               std::size_t lowerBegin,
                                                               std::size_t lowerEnd) const {
  const std::string_view text =
      std::string_view(contents_).substr(line.begin, line.end - line.begin);
  // Both bounds start at the line's end, where they stay if the loop never reaches the range.
  std::size_t begin = text.size();
  std::size_t end = text.size();
  std::size_t lowerAt = 0;
  std::string piece;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = common::characterLengthAt(text, at);
    piece.clear();
    appendLower(piece, text.substr(at, length));
    const std::size_t lowerNext = lowerAt + piece.size();
    // The characters whose lower-case forms the match touches.
    if (begin == text.size() && lowerNext > lowerBegin) begin = at;
    if (lowerNext >= lowerEnd) {
      end = at + length;
      break;
    }
    lowerAt = lowerNext;
    at += length;
  }
  return {begin, end};
}

}  // namespace torvane::app::features::diagnostics_panel
