/*
 * Folds text to lower case for searching and maps matches found in the folded text back onto the
 * original bytes. fold() lowers either byte by byte, for ASCII or invalid UTF-8, or one character
 * at a time through GLib. It can also record, for each output byte, the span of the original
 * character it came from. foldedForSearch() gives the keys the rows are filtered on. markMatches()
 * searches the folded name for the folded query and uses the recorded spans to cut the original
 * name into plain and marked runs.
 */
#include "app/src/features/sftp/browser/search_match.h"

#include <glib.h>

#include <algorithm>

namespace torvane::app::features::sftp {
namespace {

// origin is filled only when fold() is asked for it, and then it holds exactly one entry per byte
// of text.
struct Folded {
  std::string text;
  // For each byte of `text`, where the character it belongs to begins and ends in the original.
  std::vector<std::pair<size_t, size_t>> origin;
};

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

Folded fold(std::string_view text, bool withOrigin) {
  Folded folded;
  folded.text.reserve(text.size());
  // Text that is not UTF-8 is taken byte by byte.
  if (isAscii(text) || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    // On this path each byte maps to itself, so origin[i] is (i, i+1) and the folded text is as
    // long as the input.
    for (size_t i = 0; i < text.size(); ++i) {
      folded.text += asciiLower(text[i]);
      if (withOrigin) folded.origin.emplace_back(i, i + 1);
    }
    return folded;
  }
  const char* start = text.data();
  const char* end = start + text.size();
  // A character's lowered form can take more or fewer bytes than the original. So every byte
  // written for it maps to the whole original character, [begin, next).
  for (const char* at = start; at < end; at = g_utf8_next_char(at)) {
    // Six bytes is the most g_unichar_to_utf8 writes for one character.
    char bytes[6];
    const gint length = g_unichar_to_utf8(g_unichar_tolower(g_utf8_get_char(at)), bytes);
    folded.text.append(bytes, static_cast<size_t>(length));
    if (!withOrigin) continue;
    const auto begin = static_cast<size_t>(at - start);
    const auto next = static_cast<size_t>(g_utf8_next_char(at) - start);
    for (gint i = 0; i < length; ++i) folded.origin.emplace_back(begin, next);
  }
  return folded;
}

}  // namespace

std::string foldedForSearch(std::string_view text) {
  return fold(text, false).text;
}

std::vector<MarkedRun> markMatches(std::string_view name, std::string_view query) {
  const std::string foldedQuery = foldedForSearch(query);
  // A query that folds to nothing gives the whole name as one plain run, and fold() is not run at
  // all.
  if (foldedQuery.empty()) return {{std::string(name), false}};
  const Folded folded = fold(name, true);
  std::vector<MarkedRun> runs;
  size_t plainFrom = 0;   // in the original
  size_t searchFrom = 0;  // in the folded text
  // Matches are taken left to right, and each search resumes after the previous match. For "aa" in
  // "aaa", the match at 0 marks bytes 0–1, the search restarts at 2 and finds nothing, and "a" is
  // left plain.
  while (searchFrom < folded.text.size()) {
    const size_t found = folded.text.find(foldedQuery, searchFrom);
    if (found == std::string::npos) break;
    const size_t last = found + foldedQuery.size() - 1;
    // Mapping through origin widens a match to whole original characters, so two matches can reach
    // into one character. Raising begin to plainFrom, and never moving plainFrom back, keeps the
    // runs from overlapping.
    const size_t begin = std::max(folded.origin[found].first, plainFrom);
    const size_t end = std::min(folded.origin[last].second, name.size());
    if (begin > plainFrom)
      runs.push_back({std::string(name.substr(plainFrom, begin - plainFrom)), false});
    if (end > begin) runs.push_back({std::string(name.substr(begin, end - begin)), true});
    plainFrom = std::max(plainFrom, end);
    searchFrom = found + foldedQuery.size();
  }
  // Whatever follows the last match, or the whole name when nothing matched, becomes the final
  // plain run.
  if (plainFrom < name.size()) runs.push_back({std::string(name.substr(plainFrom)), false});
  return runs;
}

}  // namespace torvane::app::features::sftp
