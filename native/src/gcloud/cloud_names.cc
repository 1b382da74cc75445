/*
 * Checks project ids, zones, resource names and accounts against the cloud's naming rules. Each
 * check bounds the length first and then makes one pass over the characters. The public require
 * functions turn a failed check into a NativeErrorException that names the kind of value, shows
 * the value and states the rule. isWord is the shared shape: a lower-case letter first, a letter
 * or digit last, and every character admitted by the given predicate.
 */
#include "native/src/gcloud/cloud_names.h"

#include <algorithm>
#include <string_view>

#include "native/src/core/native_errors.h"
#include "native/src/text/shown_value.h"

namespace torvane::native::gcloud {
namespace {

// Checked by hand, one pass each, after the length: a regular expression engine that recurses
// per character would overflow the stack on a long value.

// A domain of up to 253 characters, ":" and a 30-character project id.
constexpr size_t kLongestProjectId = 284;
// This bound applies to both zones and resource names.
constexpr size_t kLongestName = 63;
// 64 characters before the "@", 255 after it.
constexpr size_t kLongestAccount = 320;

bool isLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool isLowerOrDigit(char c) {
  return isLower(c) || (c >= '0' && c <= '9');
}
bool isNameCharacter(char c) {
  return isLowerOrDigit(c) || c == '-';
}
// Blank covers the space and the ASCII controls from tab to carriage return.
bool isBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// A letter first, a letter or digit last, `inner` characters between.
template <class Inner>
bool isWord(std::string_view text, Inner inner) {
  // all_of tests every character, including the first and last, so the inner predicate must admit
  // letters and digits too. An empty text fails.
  return !text.empty() && isLower(text.front()) && isLowerOrDigit(text.back()) &&
         std::all_of(text.begin(), text.end(), inner);
}

bool isPlainProjectId(std::string_view id) {
  // "my-project-1" (12 characters) passes; "my-proj-" fails on its last character and "abc" on its
  // length.
  return id.size() >= 6 && id.size() <= 30 && isWord(id, isNameCharacter);
}

bool isProjectId(std::string_view id) {
  // Bounding the length first limits the scan for ":" to 284 characters.
  if (id.size() > kLongestProjectId) return false;
  const auto colon = id.find(':');
  if (colon == std::string_view::npos) return isPlainProjectId(id);
  // "example.com:my-project" splits into the domain "example.com" and "my-project". A second colon
  // fails the plain-id test, since ":" is not a name character.
  const auto domain = id.substr(0, colon);
  return domain.size() >= 2 &&
         isWord(domain, [](char c) { return isNameCharacter(c) || c == '.'; }) &&
         isPlainProjectId(id.substr(colon + 1));
}

bool isZone(std::string_view zone) {
  if (zone.size() > kLongestName) return false;
  const auto dash = zone.find('-');
  // For "europe-west1-b" the first dash is at index 6 and "europe" is all letters. A leading dash
  // or no dash at all is rejected.
  if (dash == 0 || dash == std::string_view::npos) return false;
  if (!std::all_of(zone.begin(), zone.begin() + static_cast<long>(dash), isLower)) return false;
  // Then one or more "-" with letters or digits, none empty.
  for (size_t i = dash; i < zone.size(); ++i) {
    const bool dashHere = zone[i] == '-';
    // A trailing or doubled dash fails, so "europe-" and "europe--b" are refused while "us-a"
    // passes.
    if (dashHere && (i + 1 == zone.size() || zone[i + 1] == '-')) return false;
    if (!dashHere && !isLowerOrDigit(zone[i])) return false;
  }
  return true;
}

bool isResourceName(std::string_view name) {
  if (name.size() > kLongestName) return false;
  if (name.size() == 1) return isLower(name.front());
  // An empty name fails inside isWord.
  return isWord(name, isNameCharacter);
}

bool isAccount(std::string_view account) {
  if (account.size() > kLongestAccount) return false;
  const auto at = account.find('@');
  // Exactly one "@" is required, neither first nor last, with no leading dash and no blank
  // anywhere: "a@b" passes, "-x@y" and "a@b@c" fail.
  return at != 0 && at != std::string_view::npos && at + 1 < account.size() &&
         account.find('@', at + 1) == std::string_view::npos && account.front() != '-' &&
         std::none_of(account.begin(), account.end(), isBlank);
}

void require(bool ok, const std::string& what, const std::string& value, const std::string& rule) {
  if (ok) return;
  throw core::NativeErrorException("Invalid " + what + " '" + text::shownValue(value) +
                                   "': " + rule);
}

}  // namespace

void requireProjectId(const std::string& projectId) {
  require(isProjectId(projectId), "project id", projectId,
          "6 to 30 lower-case letters, digits or hyphens, starting with a letter");
}

void requireZone(const std::string& zone) {
  require(isZone(zone), "zone", zone, "a zone name such as europe-west1-b");
}

void requireResourceName(const std::string& what, const std::string& name) {
  require(isResourceName(name), what, name,
          "1 to 63 lower-case letters, digits or hyphens, starting with a letter and not ending "
          "with a hyphen");
}

void requireInstance(const std::string& projectId, const std::string& zone,
                     const std::string& instanceName) {
  requireProjectId(projectId);
  requireZone(zone);
  // The checks run in this order, so the first invalid value is the one reported.
  requireResourceName("instance name", instanceName);
}

void requireAccount(const std::string& account) {
  require(isAccount(account), "account", account, "an e-mail address");
}

}  // namespace torvane::native::gcloud
