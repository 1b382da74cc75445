// The VNC client records of the native core and the names the application shows for their values.
#pragma once

#include <string>

#include "torvane/schema/records_vnc_client.h"

namespace torvane::app::bridge {

inline std::string vncClientLabel(VncClientType client) {
  switch (client) {
    case VncClientType::remmina:
      return "Remmina";
    case VncClientType::tigerVnc:
      return "TigerVNC";
    case VncClientType::krdc:
      return "KRDC";
    case VncClientType::vinagre:
      return "Vinagre";
  }
  return {};
}

}  // namespace torvane::app::bridge
