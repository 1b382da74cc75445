// What the Windows credentials tool knows: the credentials the native core stores, and how the
// last action went.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/src/bridge/api/windows_credentials/storage.h"

namespace torvane::app::state {

struct WindowsCredentialsState {
  // In the native core's order, of every VM.
  std::vector<WindowsCredential> credentials;
  // A generate, reset, delete or clear-all is under way.
  bool isLoading = false;
  std::optional<std::string> error;

  // What a copy changes: the list and the flag stay when not given; the error becomes what is
  // given, so a copy that does not name it clears it.
  struct Change {
    std::optional<std::vector<WindowsCredential>> credentials = std::nullopt;
    std::optional<bool> isLoading = std::nullopt;
    std::optional<std::string> error = std::nullopt;
  };
  WindowsCredentialsState copyWith(Change change) const;

  bool operator==(const WindowsCredentialsState&) const = default;
};

}  // namespace torvane::app::state
