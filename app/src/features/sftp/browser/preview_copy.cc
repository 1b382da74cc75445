/*
 * Makes a fresh temporary folder by letting g_mkdtemp fill in the XXXXXX of the pattern in place,
 * returning no folder if that fails; each PreviewCopy holds a folder and file path and, when
 * destroyed, deletes the whole folder recursively, ignoring any error.
 */
#include "app/src/features/sftp/browser/preview_copy.h"

#include <glib.h>

#include <filesystem>
#include <utility>

#include "app/src/plugins/standard_directories/standard_directories.h"

namespace torvane::app::features::sftp {

std::optional<std::string> PreviewCopy::makeFolder() {
  std::string pattern = (plugins::temporaryDirectory() / "sftp_preview_XXXXXX").string();
  if (g_mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return pattern;
}

PreviewCopy::PreviewCopy(std::string folder, std::string file)
    : folder_(std::move(folder)), file_(std::move(file)) {}

PreviewCopy::~PreviewCopy() {
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

}  // namespace torvane::app::features::sftp
