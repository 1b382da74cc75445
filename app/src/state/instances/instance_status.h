// How screens read an instance's power state.
#pragma once

#include <string_view>

namespace torvane::app::state {

// The cloud reports a stopped instance as "TERMINATED" ("STOPPED" only in some of its tools): both
// are stopped wherever a screen offers a start or filters the stopped instances.
inline bool isStoppedStatus(std::string_view status) {
  return status == "STOPPED" || status == "TERMINATED";
}

}  // namespace torvane::app::state
