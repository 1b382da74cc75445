// The ground of the instance tools' dialog tests: a screen test with replies programmed by
// operation name, the values a call sent, and the texts and entries of shown widgets.
#pragma once

#include <gtkmm/entry.h>

#include <string>
#include <string_view>
#include <tuple>

#include "tests/fixtures/screen_harness/screen_test.h"
#include "torvane/schema/codec.h"

namespace torvane::app::features::database_connection_panel {

class ToolDialogTest : public testing::ScreenTest {
 protected:
  ToolDialogTest();

  int32_t nativeOp(std::string_view name) { return testing::op(name); }
  int calls(std::string_view operation) { return core().callCount(testing::op(operation)); }

  // What the operation answers from now on, whatever was programmed before.
  template <class T>
  void answer(std::string_view operation, const T& value) {
    core().clearReplies(testing::op(operation));
    core().replyValue(testing::op(operation), value);
  }
  void answerUnit(std::string_view operation);
  void answerError(std::string_view operation, const std::string& text);
  void answerFault(std::string_view operation, const std::string& text);

  // The values call `index` of `operation` sent, read as the given types in their order.
  template <class... T>
  std::tuple<T...> sent(std::string_view operation, int index = 0) {
    const torvane::testing::Bytes bytes = core().callArguments(testing::op(operation), index);
    wire::WireReader reader(bytes.data(), bytes.size());
    return std::tuple<T...>{wire::readValue(reader, wire::Tag<T>{})...};
  }

  template <class T>
  T await(async::Future<T> future) {
    if constexpr (std::is_void_v<T>) {
      torvane::testing::awaitFuture(future).value();
    } else {
      return torvane::testing::awaitFuture(future).value();
    }
  }

  // The shown widget's text, or a text saying it is not shown.
  std::string textOf(const std::string& name);
  // The shown entry of that name; fails the test when there is none.
  Gtk::Entry& entry(const std::string& name);

  Gtk::Box page_;
};

}  // namespace torvane::app::features::database_connection_panel
