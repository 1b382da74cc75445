// The words the screens show for a classified cloud error.
#pragma once

#include <optional>
#include <string>

#include "app/src/state/accounts/gcp_error_type.h"

namespace torvane::app::features::common {

// The message for the error's class in the active localisation; none without a class, so the
// caller shows the error text itself.
std::optional<std::string> gcpErrorMessage(std::optional<state::GcpErrorType> errorType);

}  // namespace torvane::app::features::common
