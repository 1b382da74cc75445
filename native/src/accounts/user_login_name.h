// The one user name under which the application's own SSH, SFTP and SSHFS connections log in,
// and under which the user's key is authorised on instances.
#pragma once

#include <string>

namespace torvane::native {

// The OS Login POSIX user name of `account` when its profile has one (the name OS Login
// instances accept), otherwise loginNameForAccount(account). The first answer for an account is
// kept for the whole run, so that every connection of the run uses the same name.
std::string userLoginName(const std::string& account);

}  // namespace torvane::native
