#include "app/src/features/settings/settings_texts.h"

#include "platform/ui/texts.h"

namespace torvane::app {

using ui::tr;

std::string getThemeLabel(AppThemeMode mode) {
  switch (mode) {
    case AppThemeMode::light:
      return tr("Light", "Claro");
    case AppThemeMode::dark:
      return tr("Dark", "Oscuro");
    case AppThemeMode::system:
      return tr("System (Auto)", "Sistema (automático)");
  }
  return {};
}

std::string getThemeDescription(AppThemeMode mode) {
  switch (mode) {
    case AppThemeMode::light:
      return tr("Always use light theme", "Usar siempre el tema claro");
    case AppThemeMode::dark:
      return tr("Always use dark theme", "Usar siempre el tema oscuro");
    case AppThemeMode::system:
      return tr("Follow your system preference", "Seguir la preferencia del sistema");
  }
  return {};
}

std::string getIntervalLabel(RefreshInterval interval) {
  switch (interval) {
    case RefreshInterval::disabled:
      return tr("Disabled", "Deshabilitado");
    case RefreshInterval::fast10s:
      return tr("10 seconds", "10 segundos");
    case RefreshInterval::default30s:
      return tr("30 seconds", "30 segundos");
    case RefreshInterval::medium60s:
      return tr("1 minute", "1 minuto");
    case RefreshInterval::slow120s:
      return tr("2 minutes", "2 minutos");
    case RefreshInterval::verySlow300s:
      return tr("5 minutes", "5 minutos");
    case RefreshInterval::custom:
      return tr("Custom Interval", "Intervalo personalizado");
  }
  return {};
}

std::string rdpClientLabel(RdpClientType client) {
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

std::string getClientDescription(RdpClientType client) {
  switch (client) {
    case RdpClientType::remmina:
      return tr("Feature-rich, supports config files",
                "Completo, admite archivos de configuración");
    case RdpClientType::freeRdp:
      return tr("CLI-based, widely available",
                "Basado en línea de comandos, ampliamente disponible");
    case RdpClientType::krdc:
      return tr("KDE default remote desktop client",
                "Cliente de escritorio remoto predeterminado de KDE");
    case RdpClientType::gnomeConnections:
      return tr("Modern GNOME remote desktop app",
                "Aplicación moderna de escritorio remoto de GNOME");
    case RdpClientType::mstsc:
      return tr("Windows native remote desktop client",
                "Cliente de escritorio remoto nativo de Windows");
  }
  return {};
}

std::string vncClientLabel(VncClientType client) {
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

std::string getVncClientDescription(VncClientType client) {
  switch (client) {
    case VncClientType::remmina:
      return tr("Feature-rich, supports both RDP and VNC", "Completo, admite RDP y VNC");
    case VncClientType::tigerVnc:
      return tr("High-performance VNC viewer", "Visor VNC de alto rendimiento");
    case VncClientType::krdc:
      return tr("KDE VNC and RDP client", "Cliente VNC y RDP de KDE");
    case VncClientType::vinagre:
      return tr("GNOME VNC viewer", "Visor VNC de GNOME");
  }
  return {};
}

}  // namespace torvane::app
