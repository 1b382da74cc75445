#include "app/src/features/tunnel_manager/tunnel_error_message.h"

#include "platform/ui/texts.h"

namespace torvane::app {

std::string tunnelErrorMessage(std::string_view code) {
  using ui::tr;
  if (code == "not_authenticated") {
    return tr("Not signed in to Google Cloud. Run 'gcloud auth login'.",
              "No hay sesión iniciada en Google Cloud. Ejecute 'gcloud auth login'.");
  }
  if (code == "permission_denied") {
    return tr("Permission denied. The account needs the IAP-secured Tunnel User role.",
              "Permiso denegado. La cuenta necesita el rol de usuario de túnel protegido por IAP.");
  }
  if (code == "instance_not_found") {
    return tr("The instance no longer exists in this project and zone.",
              "La instancia ya no existe en este proyecto y zona.");
  }
  if (code == "instance_not_running") {
    return tr("The instance is not running.", "La instancia no está en ejecución.");
  }
  if (code == "firewall_blocked") {
    return tr("A firewall rule is blocking IAP. Allow ingress from 35.235.240.0/20.",
              "Una regla de firewall está bloqueando IAP. Permita el tráfico de entrada desde "
              "35.235.240.0/20.");
  }
  if (code == "relay_unreachable") {
    return tr("Could not reach the IAP relay. Check the network or proxy settings.",
              "No se pudo contactar con el relay de IAP. Compruebe la red o la configuración del "
              "proxy.");
  }
  if (code == "protocol_error") {
    return tr("Unexpected response from the IAP relay.", "Respuesta inesperada del relay de IAP.");
  }
  if (code == "local_port_unavailable") {
    return tr("No local port available for the tunnel.",
              "No hay ningún puerto local disponible para el túnel.");
  }
  return tr("The tunnel could not be established.", "No se pudo establecer el túnel.");
}

}  // namespace torvane::app
