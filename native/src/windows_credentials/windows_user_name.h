// The check of a Windows account name typed by the user.
#pragma once

#include <string>

namespace torvane::native::windows_credentials {

// A Windows account name as typed by the user: 1 to 20 letters, digits, ".", "_" or "-", not
// starting with "-" or "."; throws NativeErrorException saying what is wrong.
void requireWindowsUserName(const std::string& username);

}  // namespace torvane::native::windows_credentials
