/*
 * Turns a GCP error kind into a message for the user in the active language. No kind gives no
 * message, each known kind gives its own sentence, and `unknown` shares the generic sentence at
 * the end.
 */
#include "app/src/features/accounts/gcp_error_message.h"

#include "platform/ui/texts.h"

namespace torvane::app {

std::optional<std::string> gcpErrorMessage(std::optional<GcpErrorType> errorType) {
  if (!errorType) return std::nullopt;
  switch (*errorType) {
    case GcpErrorType::permissionDenied:
      return ui::tr("Access denied. Check your GCP permissions.",
                    "Acceso denegado. Verifique sus permisos de GCP.");
    case GcpErrorType::notFound:
      return ui::tr("Resource not found.", "Recurso no encontrado.");
    case GcpErrorType::unauthenticated:
      return ui::tr("Authentication required. Please re-login.",
                    "Se requiere autenticación. Vuelva a iniciar sesión.");
    case GcpErrorType::quotaExceeded:
      return ui::tr("GCP quota exceeded.", "Cuota de GCP excedida.");
    case GcpErrorType::network:
      return ui::tr("Network error. Check your connection.",
                    "Error de red. Verifique su conexión.");
    // Breaks out of the switch so that `unknown` reaches the generic text below, as any value not
    // listed here also does.
    case GcpErrorType::unknown:
      break;
  }
  return ui::tr("An error occurred. Please check your configuration.",
                "Se produjo un error. Verifique su configuración.");
}

}  // namespace torvane::app
