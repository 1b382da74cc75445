// The local copy of a previewed file in a temporary folder of its own ("sftp_preview_…"): both go
// when the copy does, whether the preview was shown, failed or never opened.
#pragma once

#include <optional>
#include <string>

namespace torvane::app::features::sftp {

class PreviewCopy {
 public:
  // A new empty folder in the temporary directory; none when it cannot be made.
  static std::optional<std::string> makeFolder();

  PreviewCopy(std::string folder, std::string file);
  ~PreviewCopy();
  PreviewCopy(const PreviewCopy&) = delete;
  PreviewCopy& operator=(const PreviewCopy&) = delete;

  const std::string& path() const { return file_; }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::string file_;
};

}  // namespace torvane::app::features::sftp
