// The VNC client records of the native core and the names the application shows for their values.
#pragma once

#include <string>

#include "platform/ui/texts.h"
#include "torvane/schema/records_vnc_client.h"

namespace torvane::bridge {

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

// The English message id; screens show it through ui::tr.
inline const char* vncQualityLabel(VncQuality quality) {
  switch (quality) {
    case VncQuality::high:
      return ui::N_("High Quality");
    case VncQuality::medium:
      return ui::N_("Medium Quality");
    case VncQuality::low:
      return ui::N_("Low Quality (Faster)");
    case VncQuality::auto_:
      return ui::N_("Auto (Recommended)");
  }
  return "";
}

}  // namespace torvane::bridge
