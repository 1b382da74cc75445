/*
 * Stands in for the secure-storage channel by registering a handler on the messenger and answering
 * read, write and delete from the in-memory secrets map, keyed by each call's key argument. Tests
 * seed and inspect that map directly, and set failReads, or failWrites for writes and deletes, to
 * get a "locked" error instead.
 */
#include "tests/ui/workspace/fake_secret_store.h"

#include "app/src/plugins/channel_names.h"
#include "app/src/plugins/method_arguments.h"

namespace torvane::app::features::workspace {

FakeSecretStore::FakeSecretStore(TorvaneMessenger* messenger) {
  torvane_messenger_set_method_handler(messenger, plugins::kSecureStorageChannel, &handle, this,
                                       nullptr);
}

void FakeSecretStore::handle(const char* method, GVariant* args, TorvaneMethodCall* call,
                             void* data) {
  auto* self = static_cast<FakeSecretStore*>(data);
  const std::string name = method;
  // A call with no key argument is treated as a call for the empty key.
  const std::string key = plugins::stringArgument(args, "key").value_or("");
  if (name == "read") {
    if (self->failReads) {
      torvane_method_call_respond_error(call, "locked", "the keyring is locked");
      return;
    }
    const auto found = self->secrets.find(key);
    // A missing key gets a success with an empty maybe, not an error, so the caller sees no stored
    // value.
    GVariant* value =
        found == self->secrets.end()
            ? g_variant_new_maybe(G_VARIANT_TYPE_STRING, nullptr)
            : g_variant_new_maybe(nullptr, g_variant_new_string(found->second.c_str()));
    torvane_method_call_respond_success(call, value);
    return;
  }
  // This is checked before the method name, so every method other than read fails while failWrites
  // is set.
  if (self->failWrites) {
    torvane_method_call_respond_error(call, "locked", "the keyring is locked");
    return;
  }
  if (name == "write") {
    self->secrets[key] = plugins::stringArgument(args, "value").value_or("");
  } else if (name == "delete") {
    self->secrets.erase(key);
  }
  // Methods other than write and delete also get a success, with no value.
  torvane_method_call_respond_success(call, nullptr);
}

}  // namespace torvane::app::features::workspace
