/*
 * Collects sigc connections and disconnects every one on clear or destruction; clear also empties
 * the list, so the bag can be filled again.
 */
#include "platform/ui/connection_bag.h"

#include <utility>

namespace torvane::ui {

ConnectionBag::~ConnectionBag() {
  clear();
}

void ConnectionBag::add(sigc::connection connection) {
  connections_.push_back(std::move(connection));
}

ConnectionBag& ConnectionBag::operator+=(sigc::connection connection) {
  add(std::move(connection));
  return *this;
}

void ConnectionBag::clear() {
  for (sigc::connection& connection : connections_) connection.disconnect();
  connections_.clear();
}

}  // namespace torvane::ui
