// The RDP client records of the native core and the names the application shows for the clients.
#pragma once

#include <string>

#include "torvane/schema/records_rdp_client.h"

namespace torvane::app::bridge {

inline std::string rdpClientLabel(RdpClientType client) {
  switch (client) {
    case RdpClientType::remmina:
      return "Remmina";
    case RdpClientType::freeRdp:
      return "FreeRDP (xfreerdp)";
    case RdpClientType::krdc:
      return "KRDC";
    case RdpClientType::gnomeConnections:
      return "GNOME Connections";
    case RdpClientType::mstsc:
      return "Windows Remote Desktop";
  }
  return {};
}

}  // namespace torvane::app::bridge
