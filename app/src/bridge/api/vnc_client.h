// The VNC client records of the native core and the names the application shows for their values.
#pragma once

#include <string>
#include <utility>

#include "torvane/schema/records_vnc_client.h"

namespace torvane::bridge {

inline std::string vncClientLabel(VncClientType client) {
  switch (client) {
    case VncClientType::remmina: return "Remmina";
    case VncClientType::tigerVnc: return "TigerVNC";
    case VncClientType::krdc: return "KRDC";
    case VncClientType::vinagre: return "Vinagre";
  }
  return {};
}

// English first, Spanish second.
inline std::pair<std::string, std::string> vncQualityLabel(VncQuality quality) {
  switch (quality) {
    case VncQuality::high: return {"High Quality", "Alta calidad"};
    case VncQuality::medium: return {"Medium Quality", "Calidad media"};
    case VncQuality::low: return {"Low Quality (Faster)", "Baja calidad (más rápido)"};
    case VncQuality::auto_: return {"Auto (Recommended)", "Automática (recomendado)"};
  }
  return {};
}

}  // namespace torvane::bridge
