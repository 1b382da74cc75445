#include "tests/unit/tool_state/tool_state_fixture.h"

#include <stdexcept>
#include <string>

#include "torvane/schema/operations.h"

namespace torvane::app::testing {

int32_t nativeOp(std::string_view name) {
  for (const auto& info : schema::kOperations) {
    if (name == info.name) return info.number;
  }
  throw std::invalid_argument("no native operation " + std::string(name));
}

}  // namespace torvane::app::testing
