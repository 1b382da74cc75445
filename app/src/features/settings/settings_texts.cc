/*
 * Maps each theme mode, refresh interval and remote desktop client to the text the settings dialog
 * shows for it. Every function passes English text to tr on each call and keeps nothing, so
 * calling it again after a change of language gives the text anew.
 */
#include "app/src/features/settings/settings_texts.h"

#include "platform/ui/texts.h"

namespace torvane::app::features::settings {

using ui::tr;

std::string getThemeLabel(state::AppThemeMode mode) {
  // The cases name every theme mode; the return after the switch is reached only by a value
  // outside them, which then gets an empty label.
  switch (mode) {
    case state::AppThemeMode::light:
      return tr("Light");
    case state::AppThemeMode::dark:
      return tr("Dark");
    case state::AppThemeMode::system:
      return tr("System (Auto)");
  }
  return {};
}

std::string getThemeDescription(state::AppThemeMode mode) {
  switch (mode) {
    case state::AppThemeMode::light:
      return tr("Always use light theme");
    case state::AppThemeMode::dark:
      return tr("Always use dark theme");
    case state::AppThemeMode::system:
      return tr("Follow your system preference");
  }
  return {};
}

// Covers the fixed intervals and custom alike; the custom entry's label is the same for any number
// of seconds, which this function never sees.
std::string getIntervalLabel(state::RefreshInterval interval) {
  switch (interval) {
    case state::RefreshInterval::disabled:
      return tr("Disabled");
    case state::RefreshInterval::fast10s:
      return tr("10 seconds");
    case state::RefreshInterval::default30s:
      return tr("30 seconds");
    case state::RefreshInterval::medium60s:
      return tr("1 minute");
    case state::RefreshInterval::slow120s:
      return tr("2 minutes");
    case state::RefreshInterval::verySlow300s:
      return tr("5 minutes");
    case state::RefreshInterval::custom:
      return tr("Custom Interval");
  }
  return {};
}

std::string getClientDescription(RdpClientType client) {
  switch (client) {
    case RdpClientType::remmina:
      return tr("Feature-rich, supports config files");
    case RdpClientType::freeRdp:
      return tr("CLI-based, widely available");
    case RdpClientType::krdc:
      return tr("KDE default remote desktop client");
    case RdpClientType::gnomeConnections:
      return tr("Modern GNOME remote desktop app");
    case RdpClientType::mstsc:
      return tr("Windows native remote desktop client");
  }
  return {};
}

// remmina and krdc appear in both client enumerations but get different descriptions here, so the
// RDP list and the VNC list each show their own text.
std::string getVncClientDescription(VncClientType client) {
  switch (client) {
    case VncClientType::remmina:
      return tr("Feature-rich, supports both RDP and VNC");
    case VncClientType::tigerVnc:
      return tr("High-performance VNC viewer");
    case VncClientType::krdc:
      return tr("KDE VNC and RDP client");
    case VncClientType::vinagre:
      return tr("GNOME VNC viewer");
  }
  return {};
}

}  // namespace torvane::app::features::settings
