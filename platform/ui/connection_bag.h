// A holder of signal connections that disconnects them together.
#pragma once

#include <sigc++/connection.h>

#include <vector>

namespace torvane::ui {

// Holds signal connections and disconnects them all when cleared or destroyed, so a handler
// never outlives the object it belongs to.
class ConnectionBag {
 public:
  ConnectionBag() = default;
  ~ConnectionBag();

  ConnectionBag(const ConnectionBag&) = delete;
  ConnectionBag& operator=(const ConnectionBag&) = delete;

  void add(sigc::connection connection);
  ConnectionBag& operator+=(sigc::connection connection);
  void clear();

 private:
  std::vector<sigc::connection> connections_;
};

}  // namespace torvane::ui
