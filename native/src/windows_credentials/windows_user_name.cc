/*
 * Checks a typed Windows user name and throws NativeErrorException when it fails; an empty name
 * gets its own message, and any other rejected name gets one that quotes it through shownValue.
 */
#include "native/src/windows_credentials/windows_user_name.h"

#include <regex>

#include "native/src/core/native_errors.h"
#include "native/src/text/shown_value.h"

namespace torvane::native::windows_credentials {

namespace {

constexpr size_t kLongest = 20;

}  // namespace

void requireWindowsUserName(const std::string& username) {
  // Static, so the pattern is compiled once, on the first call; the first character class leaves
  // out '.' and '-'.
  static const std::regex rule("^[A-Za-z0-9_][A-Za-z0-9._-]{0,19}$");
  if (username.empty()) throw core::NativeErrorException("A Windows user name is required");
  if (username.size() > kLongest || !std::regex_match(username, rule)) {
    throw core::NativeErrorException(
        "Invalid Windows user name '" + text::shownValue(username) +
        "': 1 to 20 letters, digits, '.', '_' or '-', not starting with "
        "'-' or '.'");
  }
}

}  // namespace torvane::native::windows_credentials
