/*
 * Maps a classified cloud error to a translated sentence through ui::tr. No class gives no
 * message, and the unknown class gets the generic sentence at the end.
 */
#include "app/src/features/common/gcp_error_message.h"

#include "platform/ui/texts.h"

namespace torvane::app::features::common {

std::optional<std::string> gcpErrorMessage(std::optional<state::GcpErrorType> errorType) {
  if (!errorType) return std::nullopt;
  switch (*errorType) {
    case state::GcpErrorType::permissionDenied:
      return ui::tr("Access denied. Check your GCP permissions.");
    case state::GcpErrorType::notFound:
      return ui::tr("Resource not found.");
    case state::GcpErrorType::unauthenticated:
      return ui::tr("Authentication required. Please re-login.");
    case state::GcpErrorType::quotaExceeded:
      return ui::tr("GCP quota exceeded.");
    case state::GcpErrorType::network:
      return ui::tr("Network error. Check your connection.");
    // The unknown class leaves the switch and falls through to the generic sentence below, as
    // would any value the switch does not list.
    case state::GcpErrorType::unknown:
      break;
  }
  return ui::tr("An error occurred. Please check your configuration.");
}

}  // namespace torvane::app::features::common
