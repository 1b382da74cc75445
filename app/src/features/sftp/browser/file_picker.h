// The native file dialogs the browser asks for a local file or folder.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/async/future.h"

namespace torvane::app::features::sftp {

class FilePicker {
 public:
  virtual ~FilePicker() = default;
  // The chosen path; none when the dialog was closed without a choice.
  virtual async::Future<std::optional<std::string>> pickFile() = 0;
  virtual async::Future<std::optional<std::string>> pickDirectory() = 0;
};

// The application's file dialog plug-in (a GtkFileChooserNative), reached through its channel.
std::shared_ptr<FilePicker> nativeFilePicker();

}  // namespace torvane::app::features::sftp
