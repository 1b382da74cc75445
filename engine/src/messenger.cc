/*
 * Routes method calls between invokers and per-channel handlers through the GLib main loop.
 * torvane_messenger_invoke packs each call into a TorvaneMethodCall and queues dispatch_call as an
 * idle. dispatch_call looks up the channel's HandlerEntry and runs it, or answers not-implemented
 * when there is none. Every answer passes through take_answer, which records only the first, and
 * then schedule_delivery, which runs the invoker's callback on a later turn. The call's dispose
 * supplies a no-response answer when the last reference goes unanswered.
 */
#include "torvane/engine/messenger.h"

#include <map>
#include <memory>
#include <string>

#include "torvane/engine/callback_guard.h"

using torvane::engine::guard_callback;

namespace {

// One installed handler; destroying it releases the handler's user data. Shared so that a
// handler that replaces itself while running keeps its data alive until it returns.
struct HandlerEntry {
  TorvaneMethodHandler handler;
  gpointer user_data;
  GDestroyNotify destroy;

  // Copying is deleted, so each entry's user data is destroyed by exactly one destructor.
  HandlerEntry(TorvaneMethodHandler h, gpointer data, GDestroyNotify d)
      : handler(h), user_data(data), destroy(d) {}
  HandlerEntry(const HandlerEntry&) = delete;
  HandlerEntry& operator=(const HandlerEntry&) = delete;
  // Runs when the last shared_ptr drops: on replacement, removal or clearing, or after a running
  // dispatch that still holds a copy returns.
  ~HandlerEntry() {
    if (destroy != nullptr) destroy(user_data);
  }
};

using HandlerMap = std::map<std::string, std::shared_ptr<HandlerEntry>>;

}  // namespace

struct _TorvaneMessenger {
  GObject parent_instance;
  // GObject does not run C++ constructors on instance structs, so the map is created in init and
  // deleted in finalize.
  HandlerMap* handlers;
};

G_DEFINE_TYPE(TorvaneMessenger, torvane_messenger, G_TYPE_OBJECT)

struct _TorvaneMethodCall {
  GObject parent_instance;
  gchar* channel;
  gchar* method;
  GVariant* args;
  TorvaneInvokeCallback callback;
  gpointer user_data;
  // Set by the first answer; dispose and the exception path in dispatch_call test it so that no
  // second answer is produced.
  gboolean answered;
  // The answer, kept until the callback has run.
  GVariant* result;
  gchar* error_code;
  gchar* error_message;
};

G_DEFINE_TYPE(TorvaneMethodCall, torvane_method_call, G_TYPE_OBJECT)

namespace {

// Runs under the reference that schedule_delivery took; g_object_unref releases it once this
// source is removed. A NULL callback just drops the answer.
gboolean deliver_answer(gpointer data) {
  auto* call = TORVANE_METHOD_CALL(data);
  if (call->callback != nullptr) {
    guard_callback("torvane_messenger_invoke callback", [call] {
      call->callback(call->result, call->error_code, call->error_message, call->user_data);
    });
  }
  return G_SOURCE_REMOVE;
}

// Answers are always delivered from a later main-loop turn, never inside the responder's stack.
void schedule_delivery(TorvaneMethodCall* call) {
  // The reference is owned by the idle source and released by its destroy notify, so the call
  // outlives any reference held by the responder.
  g_idle_add_full(G_PRIORITY_DEFAULT, deliver_answer, g_object_ref(call), g_object_unref);
}

// Stores the answer; FALSE when the call had been answered already.
gboolean take_answer(TorvaneMethodCall* call, GVariant* result, const gchar* code,
                     const gchar* message) {
  if (call->answered) {
    g_warning("Method %s on channel %s answered twice; the second answer is ignored", call->method,
              call->channel);
    // Consumes a floating result so it does not leak; for a result that is not floating, the sink
    // adds a reference and the unref removes it, leaving the caller's reference untouched.
    if (result != nullptr) g_variant_unref(g_variant_ref_sink(result));
    return FALSE;
  }
  call->answered = TRUE;
  // NULL results are stored as NULL, which reaches the callback as "no value".
  call->result = result != nullptr ? g_variant_ref_sink(result) : nullptr;
  call->error_code = g_strdup(code);
  call->error_message = g_strdup(message);
  return TRUE;
}

// Runs when the last reference other than those held by a pending delivery goes away, for example
// when free_pending_dispatch drops its reference after a handler returned without answering or
// keeping the call.
void torvane_method_call_dispose(GObject* object) {
  auto* call = TORVANE_METHOD_CALL(object);
  // A handler that drops the call unanswered must still give the invoker its one answer.
  if (!call->answered) {
    g_autofree gchar* message =
        g_strdup_printf("The handler of channel %s released method %s without answering",
                        call->channel, call->method);
    take_answer(call, nullptr, TORVANE_ERROR_NO_RESPONSE, message);
    // The reference that schedule_delivery takes here keeps the call alive past this dispose until
    // deliver_answer has run; finalize follows when that reference is released.
    schedule_delivery(call);
  }
  G_OBJECT_CLASS(torvane_method_call_parent_class)->dispose(object);
}

void torvane_method_call_finalize(GObject* object) {
  auto* call = TORVANE_METHOD_CALL(object);
  g_free(call->channel);
  g_free(call->method);
  g_clear_pointer(&call->args, g_variant_unref);
  g_clear_pointer(&call->result, g_variant_unref);
  g_free(call->error_code);
  g_free(call->error_message);
  G_OBJECT_CLASS(torvane_method_call_parent_class)->finalize(object);
}

// Owns one reference to each of the messenger and the call; free_pending_dispatch releases both
// once the idle source is gone.
struct PendingDispatch {
  TorvaneMessenger* messenger;
  TorvaneMethodCall* call;
};

void free_pending_dispatch(gpointer data) {
  auto* pending = static_cast<PendingDispatch*>(data);
  g_object_unref(pending->messenger);
  g_object_unref(pending->call);
  delete pending;
}

// Copying the shared_ptr keeps the entry, and so its user data, alive even if the handler replaces
// or removes its own channel while it runs.
gboolean dispatch_call(gpointer data) {
  auto* pending = static_cast<PendingDispatch*>(data);
  TorvaneMethodCall* call = pending->call;
  std::shared_ptr<HandlerEntry> entry;
  if (pending->messenger->handlers != nullptr) {
    auto found = pending->messenger->handlers->find(call->channel);
    if (found != pending->messenger->handlers->end()) entry = found->second;
  }
  if (!entry) {
    torvane_method_call_respond_not_implemented(call);
    return G_SOURCE_REMOVE;
  }
  try {
    // The handler may answer now, or keep its own reference and answer later; if it does neither,
    // the reference drop in free_pending_dispatch triggers dispose's no-response answer.
    entry->handler(call->method, call->args, call, entry->user_data);
  } catch (const std::exception& error) {
    // An exception thrown after the handler already answered leaves that answer in place.
    if (!call->answered)
      torvane_method_call_respond_error(call, TORVANE_ERROR_HANDLER_FAILED, error.what());
  } catch (...) {
    if (!call->answered)
      torvane_method_call_respond_error(call, TORVANE_ERROR_HANDLER_FAILED, "unknown exception");
  }
  return G_SOURCE_REMOVE;
}

void torvane_messenger_dispose(GObject* object) {
  torvane_messenger_clear_handlers(TORVANE_MESSENGER(object));
  G_OBJECT_CLASS(torvane_messenger_parent_class)->dispose(object);
}

void torvane_messenger_finalize(GObject* object) {
  // Dispose has already emptied the map through clear_handlers; here only the container itself is
  // freed.
  auto* messenger = TORVANE_MESSENGER(object);
  delete messenger->handlers;
  G_OBJECT_CLASS(torvane_messenger_parent_class)->finalize(object);
}

}  // namespace

static void torvane_method_call_class_init(TorvaneMethodCallClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = torvane_method_call_dispose;
  G_OBJECT_CLASS(klass)->finalize = torvane_method_call_finalize;
}

static void torvane_method_call_init(TorvaneMethodCall*) {}

static void torvane_messenger_class_init(TorvaneMessengerClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = torvane_messenger_dispose;
  G_OBJECT_CLASS(klass)->finalize = torvane_messenger_finalize;
}

static void torvane_messenger_init(TorvaneMessenger* self) {
  self->handlers = new HandlerMap();
}

TorvaneMessenger* torvane_messenger_new(void) {
  return TORVANE_MESSENGER(g_object_new(TORVANE_TYPE_MESSENGER, nullptr));
}

void torvane_messenger_set_method_handler(TorvaneMessenger* messenger, const gchar* channel,
                                          TorvaneMethodHandler handler, gpointer user_data,
                                          GDestroyNotify destroy) {
  g_return_if_fail(TORVANE_IS_MESSENGER(messenger));
  g_return_if_fail(channel != nullptr);
  // Take the old entry out first: its destroy notifier may call back into the messenger.
  std::shared_ptr<HandlerEntry> replaced;
  auto found = messenger->handlers->find(channel);
  if (found != messenger->handlers->end()) {
    replaced = std::move(found->second);
    messenger->handlers->erase(found);
  }
  // The new entry is in place before `replaced` is released at return, so a destroy notifier that
  // looks up this channel sees the new handler.
  if (handler != nullptr) {
    (*messenger->handlers)[channel] = std::make_shared<HandlerEntry>(handler, user_data, destroy);
  } else if (destroy != nullptr) {
    // With no handler to own it, the user data is released immediately.
    destroy(user_data);
  }
}

void torvane_messenger_clear_handlers(TorvaneMessenger* messenger) {
  g_return_if_fail(TORVANE_IS_MESSENGER(messenger));
  // Swapping empties the messenger's map first; the old entries are destroyed when `removed` goes
  // out of scope, so notifiers that re-enter the messenger find no handlers. Calling this on an
  // already empty map does nothing, so repeated disposes are harmless.
  HandlerMap removed;
  removed.swap(*messenger->handlers);
}

void torvane_messenger_invoke(TorvaneMessenger* messenger, const gchar* channel,
                              const gchar* method, GVariant* args, TorvaneInvokeCallback callback,
                              gpointer user_data) {
  g_return_if_fail(TORVANE_IS_MESSENGER(messenger));
  g_return_if_fail(channel != nullptr && method != nullptr);
  // The call's only reference passes into PendingDispatch, so the call lives at least until
  // dispatch_call has run.
  auto* call = TORVANE_METHOD_CALL(g_object_new(TORVANE_TYPE_METHOD_CALL, nullptr));
  call->channel = g_strdup(channel);
  call->method = g_strdup(method);
  // A floating `args` is taken over; a non-floating one gets an extra reference, which finalize
  // releases.
  call->args = args != nullptr ? g_variant_ref_sink(args) : nullptr;
  call->callback = callback;
  call->user_data = user_data;
  auto* pending = new PendingDispatch{TORVANE_MESSENGER(g_object_ref(messenger)), call};
  // Dispatch is always deferred, so a handler never runs inside the invoker's stack.
  g_idle_add_full(G_PRIORITY_DEFAULT, dispatch_call, pending, free_pending_dispatch);
}

const gchar* torvane_method_call_get_channel(TorvaneMethodCall* call) {
  g_return_val_if_fail(TORVANE_IS_METHOD_CALL(call), nullptr);
  return call->channel;
}

const gchar* torvane_method_call_get_method(TorvaneMethodCall* call) {
  g_return_val_if_fail(TORVANE_IS_METHOD_CALL(call), nullptr);
  return call->method;
}

void torvane_method_call_respond_success(TorvaneMethodCall* call, GVariant* result) {
  g_return_if_fail(TORVANE_IS_METHOD_CALL(call));
  if (take_answer(call, result, nullptr, nullptr)) schedule_delivery(call);
}

void torvane_method_call_respond_error(TorvaneMethodCall* call, const gchar* code,
                                       const gchar* message) {
  g_return_if_fail(TORVANE_IS_METHOD_CALL(call));
  g_return_if_fail(code != nullptr);
  if (take_answer(call, nullptr, code, message)) schedule_delivery(call);
}

void torvane_method_call_respond_not_implemented(TorvaneMethodCall* call) {
  g_return_if_fail(TORVANE_IS_METHOD_CALL(call));
  // For method "open" on channel "files", this produces "No handler for method open on channel
  // files".
  g_autofree gchar* message =
      g_strdup_printf("No handler for method %s on channel %s", call->method, call->channel);
  torvane_method_call_respond_error(call, TORVANE_ERROR_NOT_IMPLEMENTED, message);
}
