// The list a native check gives, or an empty one when the check fails: no list means nothing
// to offer.
#pragma once

#include <vector>

#include "platform/async/future.h"
#include "torvane/schema/wire.h"

namespace torvane::app::state {

template <class T>
async::Future<std::vector<T>> listOrEmpty(async::Future<wire::List<T>> check) {
  try {
    const wire::List<T> listed = co_await check;
    co_return listed ? *listed : std::vector<T>{};
  } catch (...) {
    // Nothing listed.
  }
  co_return std::vector<T>{};
}

}  // namespace torvane::app::state
