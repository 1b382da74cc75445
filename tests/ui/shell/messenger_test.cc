/*
 * Tests TorvaneMessenger, which routes each torvane_messenger_invoke on a channel to the handler
 * set for that channel, and routes the handler's answer back through a TorvaneMethodCall. The
 * tests fix the timing: dispatch and answers both happen in later main-loop turns, never inside
 * invoke or respond. Each call gets exactly one answer, which is a success, an explicit error,
 * not-implemented, no-response when the call is dropped, or handler-failed when the handler
 * throws. Answers keep invocation order, and handler data is released on replacement, removal and
 * dispose. TearDown unrefs the fixture's messenger and drains the loop so deferred work runs
 * before the next test.
 */
#include "torvane/engine/messenger.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/invoke_result.h"
#include "support/main_loop.h"

namespace {

using torvane::test::drain_main_loop;
using torvane::test::InvokeResult;

constexpr char kChannel[] = "test/channel";

class MessengerTest : public testing::Test {
 protected:
  void TearDown() override {
    g_object_unref(messenger_);
    drain_main_loop();
  }

  // Runs once per test, because gtest builds a fresh fixture for each test.
  TorvaneMessenger* messenger_ = torvane_messenger_new();
};

// Echoes its arguments back, after noting that the handler returned.
struct EchoHandler {
  std::vector<std::string> methods;
  bool returned = false;

  static void handle(const gchar* method, GVariant* args, TorvaneMethodCall* call, gpointer data) {
    auto* self = static_cast<EchoHandler*>(data);
    self->methods.emplace_back(method);
    // returned is false while respond runs and true once it has come back, so the invoke callback
    // can tell whether it was called from inside respond.
    self->returned = false;
    // A null argument is passed on as null, and a non-null one gets an extra reference before
    // respond receives it.
    torvane_method_call_respond_success(call, args != nullptr ? g_variant_ref(args) : nullptr);
    self->returned = true;
  }
};

TEST_F(MessengerTest, AnswersWithTheHandlersResultInALaterTurn) {
  EchoHandler handler;
  torvane_messenger_set_method_handler(messenger_, kChannel, EchoHandler::handle, &handler,
                                       nullptr);
  bool handler_returned_before_callback = false;
  struct Probe {
    EchoHandler* handler;
    bool* seen;
    InvokeResult answer;
  } probe{&handler, &handler_returned_before_callback, {}};
  torvane_messenger_invoke(
      messenger_, kChannel, "echo", g_variant_new_string("payload"),
      [](GVariant* result, const gchar* code, const gchar* message, gpointer data) {
        auto* probe = static_cast<Probe*>(data);
        *probe->seen = probe->handler->returned;
        InvokeResult::collect(result, code, message, &probe->answer);
      },
      &probe);

  // Checked right after invoke: an empty list means the handler has not run yet, so dispatch
  // happens in a later turn.
  EXPECT_TRUE(handler.methods.empty()) << "dispatched inside invoke";
  EXPECT_EQ(probe.answer.calls, 0);
  ASSERT_TRUE(probe.answer.wait());
  // Draining after wait lets any further queued callback run before calls is checked, so a second
  // answer would be counted.
  drain_main_loop();

  EXPECT_EQ(handler.methods, std::vector<std::string>{"echo"});
  EXPECT_TRUE(handler_returned_before_callback) << "callback ran inside respond";
  EXPECT_EQ(probe.answer.calls, 1);
  EXPECT_FALSE(probe.answer.error_code.has_value());
  ASSERT_NE(probe.answer.result, nullptr);
  EXPECT_STREQ(g_variant_get_string(probe.answer.result, nullptr), "payload");
}

TEST_F(MessengerTest, HandlerCanAnswerAfterReturning) {
  TorvaneMethodCall* kept = nullptr;
  torvane_messenger_set_method_handler(
      messenger_, kChannel,
      [](const gchar*, GVariant*, TorvaneMethodCall* call, gpointer data) {
        *static_cast<TorvaneMethodCall**>(data) = TORVANE_METHOD_CALL(g_object_ref(call));
      },
      &kept, nullptr);
  InvokeResult answer;
  torvane_messenger_invoke(messenger_, kChannel, "later", nullptr, InvokeResult::collect, &answer);
  // Once the handler has stored the call, draining and still seeing zero calls shows that no
  // answer comes just because the handler returned.
  ASSERT_TRUE(torvane::test::spin_until([&] { return kept != nullptr; }));
  drain_main_loop();
  EXPECT_EQ(answer.calls, 0);

  EXPECT_STREQ(torvane_method_call_get_channel(kept), kChannel);
  EXPECT_STREQ(torvane_method_call_get_method(kept), "later");
  torvane_method_call_respond_success(kept, g_variant_new_int32(7));
  // The test drops its reference right after responding, and the answer still arrives in a later
  // turn.
  g_object_unref(kept);
  ASSERT_TRUE(answer.wait());
  drain_main_loop();
  EXPECT_EQ(answer.calls, 1);
  EXPECT_EQ(g_variant_get_int32(answer.result), 7);
}

TEST_F(MessengerTest, UnservedChannelAnswersNotImplemented) {
  InvokeResult answer;
  torvane_messenger_invoke(messenger_, "nobody/here", "anything", nullptr, InvokeResult::collect,
                           &answer);
  // Even for a channel without a handler, the answer is deferred and not delivered inside invoke.
  EXPECT_EQ(answer.calls, 0) << "answered inside invoke";
  ASSERT_TRUE(answer.wait());
  drain_main_loop();
  EXPECT_EQ(answer.calls, 1);
  EXPECT_EQ(answer.error_code, TORVANE_ERROR_NOT_IMPLEMENTED);
  EXPECT_EQ(answer.result, nullptr);
}

struct ErrorCase {
  const char* name;
  void (*handler)(const gchar*, GVariant*, TorvaneMethodCall*, gpointer);
  const char* expected_code;
  const char* expected_message_part;
};

// Builds on MessengerTest so each parameter gets its own messenger and the same TearDown.
class MessengerErrorTest : public MessengerTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(MessengerErrorTest, InvokerGetsExactlyOneErrorAnswer) {
  // No user data and no destroy notify are given, because these handlers ignore data.
  torvane_messenger_set_method_handler(messenger_, kChannel, GetParam().handler, nullptr, nullptr);
  InvokeResult answer;
  torvane_messenger_invoke(messenger_, kChannel, "fails", nullptr, InvokeResult::collect, &answer);
  ASSERT_TRUE(answer.wait());
  drain_main_loop();
  EXPECT_EQ(answer.calls, 1);
  EXPECT_EQ(answer.error_code, GetParam().expected_code);
  EXPECT_NE(answer.error_message.find(GetParam().expected_message_part), std::string::npos)
      << answer.error_message;
  EXPECT_EQ(answer.result, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MessengerErrorTest,
    testing::Values(ErrorCase{"explicit_error",
                              [](const gchar*, GVariant*, TorvaneMethodCall* call, gpointer) {
                                // The code and message given here are expected to reach the
                                // invoker unchanged.
                                torvane_method_call_respond_error(call, "locked",
                                                                  "keyring is locked");
                              },
                              "locked", "keyring is locked"},
                    ErrorCase{"not_implemented",
                              [](const gchar*, GVariant*, TorvaneMethodCall* call, gpointer) {
                                torvane_method_call_respond_not_implemented(call);
                              },
                              TORVANE_ERROR_NOT_IMPLEMENTED, "fails"},
                    ErrorCase{"dropped_unanswered",
                              [](const gchar*, GVariant*, TorvaneMethodCall*, gpointer) {},
                              TORVANE_ERROR_NO_RESPONSE, kChannel},
                    ErrorCase{"answered_twice",
                              [](const gchar*, GVariant*, TorvaneMethodCall* call, gpointer) {
                                torvane_method_call_respond_error(call, "first", "first answer");
                                // The second answer must be ignored: the invoker sees only the
                                // first error, and calls stays 1.
                                torvane_method_call_respond_success(call, g_variant_new_int32(2));
                              },
                              "first", "first answer"},
                    ErrorCase{"handler_throws",
                              [](const gchar*, GVariant*, TorvaneMethodCall*, gpointer) {
                                // The exception must not leave the messenger; it becomes
                                // TORVANE_ERROR_HANDLER_FAILED carrying the exception's text.
                                throw std::runtime_error("handler broke");
                              },
                              TORVANE_ERROR_HANDLER_FAILED, "handler broke"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST_F(MessengerTest, AnswersArriveInInvocationOrder) {
  EchoHandler handler;
  torvane_messenger_set_method_handler(messenger_, kChannel, EchoHandler::handle, &handler,
                                       nullptr);
  std::vector<int> order;
  // Reads each result as an int32, which holds because EchoHandler sends back the int32 argument
  // it was given.
  auto record = [](GVariant* result, const gchar*, const gchar*, gpointer data) {
    static_cast<std::vector<int>*>(data)->push_back(g_variant_get_int32(result));
  };
  for (int i = 0; i < 5; ++i) {
    // All five calls are queued before the loop runs, so the results must come back as 0, 1, 2, 3,
    // 4.
    torvane_messenger_invoke(messenger_, kChannel, "n", g_variant_new_int32(i), record, &order);
  }
  ASSERT_TRUE(torvane::test::spin_until([&] { return order.size() == 5; }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(MessengerTest, HandlerDataIsReleasedWhenReplacedRemovedOrDisposed) {
  std::vector<std::string> released;
  // Each entry points to released and carries its own name; release appends the name and deletes
  // the entry, so released records which data went away and in what order.
  auto* first = new std::pair<std::vector<std::string>*, std::string>(&released, "first");
  auto* second = new std::pair<std::vector<std::string>*, std::string>(&released, "second");
  auto* third = new std::pair<std::vector<std::string>*, std::string>(&released, "third");
  auto release = [](gpointer data) {
    auto* entry = static_cast<std::pair<std::vector<std::string>*, std::string>*>(data);
    entry->first->push_back(entry->second);
    delete entry;
  };
  auto noop = [](const gchar*, GVariant*, TorvaneMethodCall* call, gpointer) {
    torvane_method_call_respond_success(call, nullptr);
  };
  torvane_messenger_set_method_handler(messenger_, kChannel, noop, first, release);
  // Replacing the handler on the same channel must release the previous data at once.
  torvane_messenger_set_method_handler(messenger_, kChannel, noop, second, release);
  EXPECT_EQ(released, std::vector<std::string>{"first"});
  // A null handler removes the channel's handler and releases its data; later calls on the channel
  // then answer not implemented.
  torvane_messenger_set_method_handler(messenger_, kChannel, nullptr, nullptr, nullptr);
  EXPECT_EQ(released, (std::vector<std::string>{"first", "second"}));

  InvokeResult answer;
  torvane::test::invoke_and_wait(messenger_, kChannel, "gone", nullptr, answer);
  EXPECT_EQ(answer.error_code, TORVANE_ERROR_NOT_IMPLEMENTED);

  torvane_messenger_set_method_handler(messenger_, "other/channel", noop, third, release);
  // Disposing the messenger releases the data of handlers still set on any channel; g_clear_object
  // also nulls messenger_.
  g_clear_object(&messenger_);
  EXPECT_EQ(released, (std::vector<std::string>{"first", "second", "third"}));
  // TearDown unrefs messenger_, so it must point to a live messenger again.
  messenger_ = torvane_messenger_new();
}

TEST_F(MessengerTest, HandlerThatRemovesItselfKeepsItsDataUntilItReturns) {
  struct SelfRemoving {
    TorvaneMessenger* messenger;
    bool released = false;
    bool alive_after_removal = false;
  } state{messenger_};
  torvane_messenger_set_method_handler(
      messenger_, kChannel,
      [](const gchar*, GVariant*, TorvaneMethodCall* call, gpointer data) {
        auto* self = static_cast<SelfRemoving*>(data);
        // The handler removes its own registration while it runs; its data must stay unreleased
        // until it returns.
        torvane_messenger_set_method_handler(self->messenger, kChannel, nullptr, nullptr, nullptr);
        self->alive_after_removal = !self->released;
        torvane_method_call_respond_success(call, nullptr);
      },
      &state, [](gpointer data) { static_cast<SelfRemoving*>(data)->released = true; });
  InvokeResult answer;
  torvane::test::invoke_and_wait(messenger_, kChannel, "remove", nullptr, answer);
  EXPECT_TRUE(state.alive_after_removal);
  // By the time invoke_and_wait returns, the removal has taken effect and the data has been
  // released.
  EXPECT_TRUE(state.released);
  EXPECT_FALSE(answer.error_code.has_value());
}

}  // namespace
