// The labels and descriptions the settings dialog shows for each choice, in the active language.
#pragma once

#include <string>

#include "app/src/state/settings/app_theme_mode.h"
#include "app/src/state/settings/refresh_interval.h"
#include "torvane/schema/records_rdp_client.h"
#include "torvane/schema/records_vnc_client.h"

namespace torvane::app::features::settings {

std::string getThemeLabel(state::AppThemeMode mode);
std::string getThemeDescription(state::AppThemeMode mode);
std::string getIntervalLabel(state::RefreshInterval interval);

// The client names (bridge::rdpClientLabel, bridge::vncClientLabel) read the same in every
// language; their descriptions are translated.
std::string getClientDescription(RdpClientType client);
std::string getVncClientDescription(VncClientType client);

}  // namespace torvane::app::features::settings
