/*
 * A copy-on-write tunnel table searched linearly. Each write returns a new table that shares the
 * unchanged state pointers with the old one.
 */
#include "app/src/state/tunnels/tunnel_table.h"

#include <algorithm>

namespace torvane::app::state {

TunnelStatePtr TunnelTable::find(const std::string& key) const {
  for (const auto& [k, state] : entries_) {
    if (k == key) return state;
  }
  return nullptr;
}

TunnelTable TunnelTable::with(const std::string& key, TunnelState state) const {
  TunnelTable copy = *this;
  // The state gets a fresh pointer even when it equals the old one in value, so operator== always
  // sees the write.
  auto value = std::make_shared<const TunnelState>(std::move(state));
  for (auto& [k, s] : copy.entries_) {
    if (k == key) {
      s = std::move(value);
      return copy;
    }
  }
  copy.entries_.emplace_back(key, std::move(value));
  return copy;
}

TunnelTable TunnelTable::without(const std::string& key) const {
  TunnelTable copy = *this;
  // Removes every entry with this key; an absent key yields a copy equal to the original.
  std::erase_if(copy.entries_, [&](const Entry& e) { return e.first == key; });
  return copy;
}

}  // namespace torvane::app::state
