// The state tests of the instance tools: the holders' fixture, operation numbers by name, and the
// arguments a call sent, decoded in wire order.
#pragma once

#include <string_view>
#include <tuple>

#include "tests/unit/accounts_state/state_fixture.h"
#include "torvane/schema/codec.h"

namespace torvane::app::testing {

// The number of a native operation, e.g. nativeOp("sshfsMount").
int32_t nativeOp(std::string_view name);

class ToolStateFixture : public StateFixture {
 protected:
  // The values call `index` of `operation` sent, read as the given types in their order.
  template <class... T>
  std::tuple<T...> sent(std::string_view operation, int index = 0) {
    const torvane::testing::Bytes bytes = core().callArguments(nativeOp(operation), index);
    wire::WireReader reader(bytes.data(), bytes.size());
    return std::tuple<T...>{wire::readValue(reader, wire::Tag<T>{})...};
  }

  int calls(std::string_view operation) { return core().callCount(nativeOp(operation)); }

  // What the operation answers from now on, whatever was programmed before.
  template <class T>
  void answer(std::string_view operation, const T& value) {
    core().clearReplies(nativeOp(operation));
    core().replyValue(nativeOp(operation), value);
  }
  void answerUnit(std::string_view operation) {
    core().clearReplies(nativeOp(operation));
    core().replyUnit(nativeOp(operation));
  }
  void answerError(std::string_view operation, const std::string& text) {
    core().clearReplies(nativeOp(operation));
    core().replyNativeError(nativeOp(operation), text);
  }
  // How an operation without an error type fails: "NativeFault(" + text + ")".
  void answerFault(std::string_view operation, const std::string& text) {
    core().clearReplies(nativeOp(operation));
    core().replyFault(nativeOp(operation), text);
  }
};

}  // namespace torvane::app::testing
