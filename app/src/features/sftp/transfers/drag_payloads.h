// Drags between the panes of one application: the selection data carries only a token, by which
// the receiver finds the payload of the drag under way in this process.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "app/src/features/sftp/transfers/transfer_enqueue.h"

namespace torvane::app::features::sftp {

// The targets of rows of the local pane and of the remote browser, offered within the
// application only.
inline constexpr char kLocalEntryTarget[] = "application/x-torvane-local-entry";
inline constexpr char kRemoteEntryTarget[] = "application/x-torvane-remote-entry";

template <class Payload>
class DragSlot {
 public:
  // Held until withdrawn: from the start of the drag to its end.
  std::string offer(Payload payload) {
    const std::string token = std::to_string(++last_);
    held_.emplace(token, std::move(payload));
    return token;
  }
  std::optional<Payload> find(const std::string& token) const {
    const auto found = held_.find(token);
    if (found == held_.end()) return std::nullopt;
    return found->second;
  }
  void withdraw(const std::string& token) { held_.erase(token); }

 private:
  uint64_t last_ = 0;
  std::map<std::string, Payload> held_;
};

inline DragSlot<LocalDragPayload>& localDrags() {
  static DragSlot<LocalDragPayload> slot;
  return slot;
}

inline DragSlot<RemoteDragPayload>& remoteDrags() {
  static DragSlot<RemoteDragPayload> slot;
  return slot;
}

}  // namespace torvane::app::features::sftp
