/*
 * Serves the secure storage channel by passing each method to libsecret's asynchronous password
 * calls and answering from their completion callbacks. handle checks the method and its arguments,
 * takes a reference on the method call, and starts a lookup, store, clear or clearv with the
 * channel's cancellable. Each completion callback answers and then releases that reference. The
 * Channel belongs to the messenger's handler and exists to cancel calls still running when the
 * handler goes away.
 */
#include "secure_storage_channel.h"

#include <libsecret/secret.h>

#include <string>

#include "method_args.h"
#include "secret_errors.h"
#include "secret_schema.h"
#include "torvane/engine/callback_guard.h"
#include "torvane/plugins/secure_storage_plugin.h"

namespace torvane::plugins::secure_storage {

namespace {

// Cancels the keyring calls still running when the channel goes away.
struct Channel {
  // One cancellable shared by every call of the channel, so cancelling it ends all of them at
  // once.
  GCancellable* cancellable = g_cancellable_new();
};

void free_channel(gpointer data) {
  auto* channel = static_cast<Channel*>(data);
  // Cancelled before the unref, so calls still running finish with a cancellation error while
  // their method calls are still held.
  g_cancellable_cancel(channel->cancellable);
  g_object_unref(channel->cancellable);
  delete channel;
}

void respond_failure(TorvaneMethodCall* call, const GError* error) {
  torvane_method_call_respond_error(call, error_code_for(error), error_message_for(error).c_str());
}

void on_read_done(GObject*, GAsyncResult* result, gpointer data) {
  engine::guard_callback("secure storage: read", [result, data] {
    // Adopts the reference taken by keep(), so it is released on every return path of the lambda.
    g_autoptr(TorvaneMethodCall) call = TORVANE_METHOD_CALL(data);
    g_autoptr(GError) error = nullptr;
    // An error and a null value differ: null without an error means no item has the key.
    gchar* value = secret_password_lookup_finish(result, &error);
    if (error != nullptr) {
      respond_failure(call, error);
      return;
    }
    // A missing item answers as an empty maybe, `ms` Nothing. The string is copied into the
    // variant, so the password can be freed first.
    GVariant* found = value != nullptr ? g_variant_new_string(value) : nullptr;
    secret_password_free(value);
    torvane_method_call_respond_success(call, g_variant_new_maybe(G_VARIANT_TYPE_STRING, found));
  });
}

void on_write_done(GObject*, GAsyncResult* result, gpointer data) {
  engine::guard_callback("secure storage: write", [result, data] {
    g_autoptr(TorvaneMethodCall) call = TORVANE_METHOD_CALL(data);
    g_autoptr(GError) error = nullptr;
    // FALSE comes with `error` set, so the failure can be answered.
    if (!secret_password_store_finish(result, &error)) {
      respond_failure(call, error);
      return;
    }
    torvane_method_call_respond_success(call, nullptr);
  });
}

void on_delete_done(GObject*, GAsyncResult* result, gpointer data) {
  engine::guard_callback("secure storage: delete", [result, data] {
    g_autoptr(TorvaneMethodCall) call = TORVANE_METHOD_CALL(data);
    g_autoptr(GError) error = nullptr;
    // FALSE without an error means there was nothing to delete.
    secret_password_clear_finish(result, &error);
    if (error != nullptr) {
      respond_failure(call, error);
      return;
    }
    torvane_method_call_respond_success(call, nullptr);
  });
}

// Each keyring call holds its method call until answered; the channel itself is not needed then.
gpointer keep(TorvaneMethodCall* call) {
  // The extra reference keeps the call alive until its completion callback runs, even after
  // handle() returns.
  return g_object_ref(call);
}

void handle(const gchar* method, GVariant* args, TorvaneMethodCall* call, gpointer data) {
  auto* channel = static_cast<Channel*>(data);
  const std::string name = method;
  if (name == "deleteAll") {
    // An empty attribute table matches every item of the schema.
    g_autoptr(GHashTable) every_item = g_hash_table_new(g_str_hash, g_str_equal);
    // Reads no arguments. It completes through on_delete_done, so clearing an empty keyring
    // answers success.
    secret_password_clearv(secret_schema(), every_item, channel->cancellable, on_delete_done,
                           keep(call));
    return;
  }
  // Unknown methods are answered before any argument is read.
  if (name != "read" && name != "write" && name != "delete") {
    torvane_method_call_respond_not_implemented(call);
    return;
  }
  const auto key = lookup_string(args, "key");
  // A missing key, a non-string key and an empty key are all rejected.
  if (!key || key->empty()) {
    respond_invalid_arguments(call, name + " needs a non-empty \"key\" string");
    return;
  }
  if (name == "read") {
    secret_password_lookup(secret_schema(), channel->cancellable, on_read_done, keep(call), "key",
                           key->c_str(), nullptr);
  } else if (name == "delete") {
    secret_password_clear(secret_schema(), channel->cancellable, on_delete_done, keep(call), "key",
                          key->c_str(), nullptr);
  } else {
    const auto value = lookup_string(args, "value");
    // Only a missing or non-string value is rejected; an empty string is stored.
    if (!value) {
      respond_invalid_arguments(call, "write needs a \"value\" string");
      return;
    }
    // Key "token" gives the label "Torvane: token", the name keyring tools show for the item.
    const std::string label = "Torvane: " + *key;
    // Stored in the default collection. An item with the same schema and key is replaced.
    secret_password_store(secret_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value->c_str(),
                          channel->cancellable, on_write_done, keep(call), "key", key->c_str(),
                          nullptr);
  }
}

}  // namespace

void serve_secure_storage(TorvaneMessenger* messenger) {
  // free_channel is given as the destroy function for the Channel.
  torvane_messenger_set_method_handler(messenger, TORVANE_SECURE_STORAGE_CHANNEL, handle,
                                       new Channel(), free_channel);
}

}  // namespace torvane::plugins::secure_storage
