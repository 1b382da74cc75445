/*
 * Encodes and decodes two stored text layouts: the project ids of each account and the fields of a
 * manual instance. Decoding splits on separators, skips parts with no usable "=", and merges
 * repeated keys in place through putInPlace. parseWholeNumber decides which field values come back
 * as integers.
 */
#include "app/src/services/storage_codecs.h"

#include <glib.h>

#include <limits>

#include "app/src/services/trimmed_text.h"
#include "app/src/services/uri_component.h"

namespace torvane::app::services {

namespace {

// Empty parts are kept. For example, "a,,b" gives "a", "", "b", and an empty text gives one empty
// part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

template <class Value>
void putInPlace(std::vector<std::pair<std::string, Value>>& entries, std::string key, Value value) {
  for (auto& entry : entries) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  entries.emplace_back(std::move(key), std::move(value));
}

}  // namespace

std::string encodeAccountProjects(const AccountProjects& accounts) {
  std::string text;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const auto& [account, ids] = accounts[i];
    if (i > 0) text += ';';
    text += encodeUriComponent(account);
    text += '=';
    bool first = true;
    for (const std::string& id : ids) {
      // Valid ids are only lowercase letters, digits and hyphens, so they need no encoding. An
      // account whose ids are all invalid is written as "name=".
      if (!isValidProjectId(id)) continue;
      if (!first) text += ',';
      text += id;
      first = false;
    }
  }
  return text;
}

AccountProjects decodeAccountProjects(std::string_view text) {
  AccountProjects accounts;
  if (text.empty()) return accounts;
  for (const std::string_view part : split(text, ';')) {
    const auto equals = part.find('=');
    // equals at 0 means an empty account name, and that part is skipped.
    if (equals == std::string_view::npos || equals == 0) continue;
    std::vector<std::string> ids;
    for (const std::string_view id : split(part.substr(equals + 1), ',')) {
      if (!id.empty() && isValidProjectId(id)) ids.emplace_back(id);
    }
    putInPlace(accounts, decodeUriComponent(part.substr(0, equals)), std::move(ids));
  }
  return accounts;
}

std::string encodeManualFields(const ManualFields& fields) {
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += '&';
    const auto& [name, value] = fields[i];
    text += name;
    text += '=';
    // A missing value writes nothing after "=", so {"port", missing} comes back from decoding as
    // the empty text, not as missing.
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
      text += std::to_string(*number);
    } else if (const auto* words = std::get_if<std::string>(&value)) {
      text += encodeUriComponent(*words);
    }
  }
  return text;
}

ManualFields decodeManualFields(std::string_view text) {
  ManualFields fields;
  for (const std::string_view pair : split(text, '&')) {
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    std::string value = decodeUriComponent(pair.substr(equals + 1));
    ManualFieldValue typed;
    // Any value that parses as a whole number becomes an integer. For example, a saved text "0x1F"
    // comes back as 31.
    if (const auto number = parseWholeNumber(value)) {
      typed = *number;
    } else {
      typed = std::move(value);
    }
    putInPlace(fields, std::string(pair.substr(0, equals)), std::move(typed));
  }
  return fields;
}

std::optional<std::int64_t> parseWholeNumber(std::string_view whole) {
  const std::string trimmed = trimmedText(whole);
  std::string_view text = trimmed;
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  unsigned base = 10;
  // The size must exceed 2, so a lone "0x" stays decimal and then fails on the "x".
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  // The magnitude may reach 2^63 only for the most negative number.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  std::uint64_t magnitude = 0;
  for (const char c : text) {
    const int digit = base == 16 ? g_ascii_xdigit_value(c) : g_ascii_digit_value(c);
    if (digit < 0) return std::nullopt;
    // This is magnitude*base+digit ≤ limit rearranged so that it cannot overflow. For example, at
    // magnitude 922337203685477580 with base 10, a digit of 8 passes only when the sign is
    // negative.
    if (magnitude > (limit - static_cast<std::uint64_t>(digit)) / base) return std::nullopt;
    magnitude = magnitude * base + static_cast<std::uint64_t>(digit);
  }
  if (!negative) return static_cast<std::int64_t>(magnitude);
  // The magnitude can equal the limit only with a minus sign. Negating 2^63 as a signed value
  // would overflow, so the minimum is returned directly.
  return magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                            : -static_cast<std::int64_t>(magnitude);
}

}  // namespace torvane::app::services
