/*
 * Maps a tunnel failure code to a translated explanation through a chain of exact string
 * comparisons. Each match returns at once, and no input can match two codes, so the order of the
 * checks does not change the result.
 */
#include "app/src/features/tunnel_manager/tunnel_error_message.h"

#include "platform/ui/texts.h"

namespace torvane::app::features::tunnel_manager {

std::string tunnelErrorMessage(std::string_view code) {
  using ui::tr;
  if (code == "not_authenticated") {
    return tr("Not signed in to Google Cloud. Run 'gcloud auth login'.");
  }
  if (code == "permission_denied") {
    return tr("Permission denied. The account needs the IAP-secured Tunnel User role.");
  }
  if (code == "instance_not_found") {
    return tr("The instance no longer exists in this project and zone.");
  }
  if (code == "instance_not_running") {
    return tr("The instance is not running.");
  }
  if (code == "firewall_blocked") {
    return tr(
        "The VM did not accept IAP's connection to this port: nothing may listen on it, or a "
        "firewall rule may keep IAP out (allow ingress from 35.235.240.0/20).");
  }
  if (code == "relay_unreachable") {
    return tr("Could not reach the IAP relay. Check the network or proxy settings.");
  }
  if (code == "protocol_error") {
    return tr("Unexpected response from the IAP relay.");
  }
  if (code == "local_port_unavailable") {
    return tr("No local port available for the tunnel.");
  }
  // Reached for any code not matched above, such as an unknown or misspelled kind, so every
  // failure still gets a readable text.
  return tr("The tunnel could not be established.");
}

}  // namespace torvane::app::features::tunnel_manager
