/*
 * Reads known-hosts lines one at a time, as views into the caller's line. fieldsOf splits a line
 * into its names field and the rest. namesHost decides whether the names cover a host, either by a
 * hashed name or by comma-separated glob patterns in which a matching negated pattern vetoes.
 * pinsHost also requires that the rest parses as a public key. withoutHost and pinLine are the
 * edits a store makes: taking a host out of a line, and writing a new plain pin.
 */
#include "native/src/host_keys/known_hosts_lines.h"

#include <vector>

#include "native/src/host_keys/key_digests.h"

namespace torvane::native::host_keys {
namespace {

// '\r' is a blank, so a line with a CRLF ending still splits into its fields.
constexpr std::string_view kBlanks = " \t\r";

struct Fields {
  std::string_view names;
  std::string_view key;  // the key's type, data and any comment
};

// The names and the key of a line that pins one; none for comments, blank and marked lines.
std::optional<Fields> fieldsOf(std::string_view line) {
  const size_t start = line.find_first_not_of(kBlanks);
  // Leading blanks are skipped before the comment and marker test.
  if (start == std::string_view::npos || line[start] == '#' || line[start] == '@') {
    return std::nullopt;
  }
  line.remove_prefix(start);
  const size_t end = line.find_first_of(kBlanks);
  // A line that has only a names field holds no key.
  if (end == std::string_view::npos) return std::nullopt;
  // The key keeps its leading blanks, which withoutHost relies on when it appends it to the new
  // names: "a,b ssh-ed25519 AAAA" gives names "a,b" and key " ssh-ed25519 AAAA".
  return Fields{line.substr(0, end), line.substr(end)};
}

std::vector<std::string_view> patternsOf(std::string_view names) {
  std::vector<std::string_view> patterns;
  // The loop runs up to names.size() so that the last piece is taken. Empty pieces are skipped, so
  // every pattern is non-empty, which lets callers read front(): "a,,b," gives [a, b].
  for (size_t at = 0; at <= names.size();) {
    const size_t comma = std::min(names.find(',', at), names.size());
    if (comma > at) patterns.push_back(names.substr(at, comma - at));
    at = comma + 1;
  }
  return patterns;
}

// "*" and "?" as ssh reads them.
bool globMatches(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern.front() == '*') {
    // '*' tries every rest of the text, the empty rest included.
    for (size_t skip = 0; skip <= text.size(); ++skip) {
      if (globMatches(pattern.substr(1), text.substr(skip))) return true;
    }
    return false;
  }
  if (text.empty()) return false;
  if (pattern.front() != '?' && pattern.front() != text.front()) return false;
  return globMatches(pattern.substr(1), text.substr(1));
}

bool namesHost(std::string_view names, std::string_view host) {
  if (hashedNameMatches(names, host)) return true;
  bool named = false;
  for (std::string_view pattern : patternsOf(names)) {
    const bool negated = pattern.front() == '!';
    if (negated) pattern.remove_prefix(1);
    if (!globMatches(pattern, host)) continue;
    // A matching negated pattern wins whatever its place: "!bad,*" does not name "bad".
    if (negated) return false;
    named = true;
  }
  return named;
}

}  // namespace

bool pinsHost(std::string_view line, std::string_view host) {
  const auto fields = fieldsOf(line);
  // A line that names the host but whose key does not parse pins nothing.
  return fields && namesHost(fields->names, host) && pinnedKeyOf(line).has_value();
}

std::optional<ssh_keys::PublicKey> pinnedKeyOf(std::string_view line) {
  const auto fields = fieldsOf(line);
  if (!fields) return std::nullopt;
  return ssh_keys::parsePublicKeyLine(fields->key);
}

std::optional<std::string> withoutHost(std::string_view line, std::string_view host) {
  // Comments, marker lines and other hosts' lines are kept as they are.
  if (!pinsHost(line, host)) return std::string(line);
  const auto fields = fieldsOf(line);
  // A hashed name is for nobody else.
  if (hashedNameMatches(fields->names, host)) return std::nullopt;
  std::string names;
  bool namesOthers = false;
  for (std::string_view pattern : patternsOf(fields->names)) {
    const bool negated = pattern.front() == '!';
    // Patterns that match the host go. Negated patterns stay, but they name no other host: for
    // "vm", "vm,other key" becomes "other key" and "vm,!x key" becomes none.
    if (!negated && globMatches(pattern, host)) continue;
    namesOthers = namesOthers || !negated;
    names += (names.empty() ? "" : ",") + std::string(pattern);
  }
  if (!namesOthers) return std::nullopt;
  // The key field brings its own leading blank.
  return names + std::string(fields->key);
}

// The pin is written under the plain name, never hashed.
std::string pinLine(std::string_view host, const ssh_keys::PublicKey& key) {
  return std::string(host) + " " + key.type + " " + key.blob;
}

}  // namespace torvane::native::host_keys
