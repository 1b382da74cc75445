// The tunnel table's value: an insertion-ordered map from tunnel key to state. Writing an existing
// key replaces it in place; a removed key written again goes to the end.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/src/state/tunnels/tunnel_state.h"

namespace torvane::app::state {

class TunnelTable {
 public:
  using Entry = std::pair<std::string, TunnelStatePtr>;

  const std::vector<Entry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  TunnelStatePtr find(const std::string& key) const;

  // Copies with one change: the table itself never changes once published.
  TunnelTable with(const std::string& key, TunnelState state) const;
  TunnelTable without(const std::string& key) const;

  // Tables compare by their entries' identities, so a changed entry is always a change.
  bool operator==(const TunnelTable& other) const { return entries_ == other.entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace torvane::app::state
