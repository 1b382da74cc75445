#include "native/src/windows_credentials/windows_user_name.h"

#include <regex>

#include "native/src/core/native_errors.h"

namespace torvane::native {

void requireWindowsUserName(const std::string& username) {
  static const std::regex rule("^[A-Za-z0-9_][A-Za-z0-9._-]{0,19}$");
  if (username.empty()) throw NativeErrorException("A Windows user name is required");
  if (!std::regex_match(username, rule)) {
    throw NativeErrorException("Invalid Windows user name '" + username +
                               "': 1 to 20 letters, digits, '.', '_' or '-', not starting with "
                               "'-' or '.'");
  }
}

}  // namespace torvane::native
