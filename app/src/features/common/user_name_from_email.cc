/*
 * Derives a user name from an e-mail address by cutting it at the first "@" and replacing every
 * dot with an underscore.
 */
#include "app/src/features/common/user_name_from_email.h"

#include <algorithm>

namespace torvane::app::features::common {

std::string userNameFromEmail(const std::string& email) {
  std::string name = email.substr(0, email.find('@'));
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

}  // namespace torvane::app::features::common
