/*
 * Keeps the installed assets directory in a function-local static and joins it with asset names to
 * give installed file paths. An "assets/" prefix is dropped first, so "assets/logo.png" under
 * directory D becomes D/logo.png.
 */
#include "app/src/plugins/app_assets.h"

#include <glib.h>

namespace torvane::app::plugins {
namespace {

std::string& directoryValue() {
  static std::string directory;
  return directory;
}

}  // namespace

void setAssetsDirectory(std::string directory) {
  directoryValue() = std::move(directory);
}

std::string installedAssetPath(const std::string& directory, std::string_view asset) {
  constexpr std::string_view kAssetsPrefix = "assets/";
  if (asset.starts_with(kAssetsPrefix)) asset.remove_prefix(kAssetsPrefix.size());
  // The joined path is copied into the returned string, then freed by g_autofree.
  g_autofree gchar* path = g_build_filename(directory.c_str(), std::string(asset).c_str(), nullptr);
  return path;
}

// Uses whatever setAssetsDirectory stored last.
std::string installedAssetPath(std::string_view asset) {
  return installedAssetPath(directoryValue(), asset);
}

}  // namespace torvane::app::plugins
