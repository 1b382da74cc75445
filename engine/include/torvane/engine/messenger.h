// Named message channels between the application library and the native plug-ins.
//
// A channel carries method calls with an optional GVariant payload. Whoever serves a channel
// registers one handler for it; anyone holding the messenger can invoke a method on it. Calls are
// dispatched and answered on the GLib main loop: the invoker's callback always runs in a later
// main-loop turn than the invocation, exactly once. Use from the main thread only.
#pragma once

#include <glib-object.h>

G_BEGIN_DECLS

#define TORVANE_TYPE_MESSENGER (torvane_messenger_get_type())
G_DECLARE_FINAL_TYPE(TorvaneMessenger, torvane_messenger, TORVANE, MESSENGER, GObject)

#define TORVANE_TYPE_METHOD_CALL (torvane_method_call_get_type())
G_DECLARE_FINAL_TYPE(TorvaneMethodCall, torvane_method_call, TORVANE, METHOD_CALL, GObject)

// Error code given to the invoker when no handler serves the channel, or the handler answered
// with torvane_method_call_respond_not_implemented().
#define TORVANE_ERROR_NOT_IMPLEMENTED "not_implemented"
// Error code given to the invoker when the handler released the call without answering it.
#define TORVANE_ERROR_NO_RESPONSE "no_response"
// Error code given to the invoker when the handler threw instead of answering.
#define TORVANE_ERROR_HANDLER_FAILED "handler_failed"

// Serves one channel. `args` may be NULL and is borrowed for the duration of the call. `call` is
// borrowed too: take a reference (g_object_ref) to answer after returning.
typedef void (*TorvaneMethodHandler)(const gchar* method, GVariant* args, TorvaneMethodCall* call,
                                     gpointer user_data);

// Receives the answer of an invoked method: on success `error_code` is NULL and `result` the
// handler's result (may be NULL); on failure `result` is NULL. All three are borrowed.
typedef void (*TorvaneInvokeCallback)(GVariant* result, const gchar* error_code,
                                      const gchar* error_message, gpointer user_data);

TorvaneMessenger* torvane_messenger_new(void);

// Installs `handler` for `channel`, replacing (and destroying the user data of) any earlier one.
// A NULL handler removes the channel's handler. `destroy` is called on `user_data` when the
// handler is replaced or removed, or when the messenger is disposed.
void torvane_messenger_set_method_handler(TorvaneMessenger* messenger, const gchar* channel,
                                          TorvaneMethodHandler handler, gpointer user_data,
                                          GDestroyNotify destroy);

// Removes every handler (their destroy notifiers run). Later invocations answer
// TORVANE_ERROR_NOT_IMPLEMENTED.
void torvane_messenger_clear_handlers(TorvaneMessenger* messenger);

// Invokes `method` on `channel`. A floating `args` is sunk. `callback` may be NULL when the
// answer does not matter.
void torvane_messenger_invoke(TorvaneMessenger* messenger, const gchar* channel,
                              const gchar* method, GVariant* args, TorvaneInvokeCallback callback,
                              gpointer user_data);

const gchar* torvane_method_call_get_channel(TorvaneMethodCall* call);
const gchar* torvane_method_call_get_method(TorvaneMethodCall* call);

// Each call is answered once; later answers are ignored with a warning. A floating `result` is
// sunk; NULL means "no value".
void torvane_method_call_respond_success(TorvaneMethodCall* call, GVariant* result);
void torvane_method_call_respond_error(TorvaneMethodCall* call, const gchar* code,
                                       const gchar* message);
void torvane_method_call_respond_not_implemented(TorvaneMethodCall* call);

G_END_DECLS
