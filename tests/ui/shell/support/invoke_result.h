/*
 * Gathers what a messenger invocation answers so tests can assert on it. collect is passed as the
 * reply callback with the struct as its data: it counts calls, keeps its own reference to the
 * result and records any error code and message. wait spins the default main context until the
 * first answer has come, and invoke_and_wait ties the two together.
 */
#pragma once

// Collects the answers of torvane_messenger_invoke for assertions.

#include <glib.h>

#include <optional>
#include <string>

#include "main_loop.h"
#include "torvane/engine/messenger.h"

namespace torvane::test {

struct InvokeResult {
  int calls = 0;
  GVariant* result = nullptr;
  std::optional<std::string> error_code;
  std::string error_message;

  InvokeResult() = default;
  InvokeResult(const InvokeResult&) = delete;
  InvokeResult& operator=(const InvokeResult&) = delete;
  ~InvokeResult() { g_clear_pointer(&result, g_variant_unref); }

  static void collect(GVariant* result, const gchar* code, const gchar* message, gpointer data) {
    auto* self = static_cast<InvokeResult*>(data);
    ++self->calls;
    // A later answer replaces the earlier result, dropping the held reference first. An
    // error_code, once set, stays through later answers that carry no code.
    g_clear_pointer(&self->result, g_variant_unref);
    if (result != nullptr) self->result = g_variant_ref(result);
    if (code != nullptr) self->error_code = code;
    self->error_message = message != nullptr ? message : "";
  }

  bool wait() {
    return spin_until([this] { return calls > 0; });
  }
};

// Invokes and waits for the answer.
inline void invoke_and_wait(TorvaneMessenger* messenger, const char* channel, const char* method,
                            GVariant* args, InvokeResult& answer) {
  torvane_messenger_invoke(messenger, channel, method, args, InvokeResult::collect, &answer);
  answer.wait();
}

}  // namespace torvane::test
