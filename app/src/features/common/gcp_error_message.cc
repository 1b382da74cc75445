#include "app/src/features/common/gcp_error_message.h"

#include "platform/ui/texts.h"

namespace torvane::app {

std::optional<std::string> gcpErrorMessage(std::optional<GcpErrorType> errorType) {
  if (!errorType) return std::nullopt;
  switch (*errorType) {
    case GcpErrorType::permissionDenied:
      return ui::tr("Access denied. Check your GCP permissions.");
    case GcpErrorType::notFound:
      return ui::tr("Resource not found.");
    case GcpErrorType::unauthenticated:
      return ui::tr("Authentication required. Please re-login.");
    case GcpErrorType::quotaExceeded:
      return ui::tr("GCP quota exceeded.");
    case GcpErrorType::network:
      return ui::tr("Network error. Check your connection.");
    case GcpErrorType::unknown:
      break;
  }
  return ui::tr("An error occurred. Please check your configuration.");
}

}  // namespace torvane::app
