// Where the application's own assets (its logo, its notification icon) are installed.
#pragma once

#include <string>
#include <string_view>

namespace torvane::app::plugins {

// Set once at start from the host; empty until then.
void setAssetsDirectory(std::string directory);

// The installed file of an asset named as in the sources, e.g. "assets/app_icon_transparent.png":
// asset names are relative to the application's root, which holds the assets directory.
std::string installedAssetPath(const std::string& directory, std::string_view asset);
std::string installedAssetPath(std::string_view asset);

}  // namespace torvane::app::plugins
