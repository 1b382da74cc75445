// The single reply of one call. Every call posts exactly one: the dispatcher sends a fault when a
// handler leaves without replying.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "torvane/schema/wire.h"

namespace torvane::native::core {

class Reply {
 public:
  explicit Reply(int64_t port) : port_(port) {}

  void success(const std::function<void(wire::WireWriter&)>& encode);
  void error(const std::function<void(wire::WireWriter&)>& encode);
  void fault(const std::string& text);
  bool sent() const { return sent_; }

 private:
  int64_t port_;
  bool sent_ = false;
};

}  // namespace torvane::native::core
