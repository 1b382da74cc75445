// The remote user name the tools suggest for the cloud CLI's account: the e-mail's part before the
// first "@" (the whole text without one), every "." made "_".
#pragma once

#include <string>

namespace torvane::app::features::common {

std::string userNameFromEmail(const std::string& email);

}  // namespace torvane::app::features::common
