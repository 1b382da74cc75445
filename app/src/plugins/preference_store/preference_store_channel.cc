/*
 * Serves the preference store channel over one heap-allocated Store handed to the messenger with
 * freeStore as its destroy function. Store::preferences loads the file on first use and keeps the
 * values, the pending load problem and whether writing is allowed. handle dispatches each method.
 * Every change snapshots the values, edits them in place and goes through saveOrRestore, which
 * writes the file and answers the call, or rolls back and answers with an error.
 */
#include "app/src/plugins/preference_store/preference_store_channel.h"

#include <string>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/src/plugins/channel_names.h"
#include "app/src/plugins/method_arguments.h"
#include "app/src/plugins/preference_store/preference_file.h"
#include "app/src/plugins/preference_store/preference_variant.h"
#include "torvane/engine/callback_guard.h"

namespace torvane::app::plugins {

namespace {

struct Store {
  Store(std::filesystem::path path, async::Clock& clock) : file(std::move(path), clock) {}

  nlohmann::json& preferences() {
    // The file is loaded once and never again. A file that could not be read stays unwritable for
    // the life of the store.
    if (!loaded) {
      PreferenceFile::Loaded read = file.load();
      values = std::move(read.preferences);
      problem = std::move(read.problem);
      writable = read.writable;
      loaded = true;
    }
    return values;
  }

  PreferenceFile file;
  nlohmann::json values;
  std::optional<PreferenceLoadProblem> problem;
  bool writable = true;
  bool loaded = false;
};

// Saves the preferences as they are now; when that fails, they go back to `before`, what the
// file holds, so that no later write saves a change that was answered as failed.
void saveOrRestore(Store& store, nlohmann::json before, TorvaneMethodCall* call) {
  if (!store.writable) {
    // The values roll back before the error reply, so the change answered as failed is gone from
    // memory too.
    store.preferences() = std::move(before);
    // The file that could not be read is not replaced.
    torvane_method_call_respond_error(call, kWriteFailedError,
                                      ("the preference file " + store.file.path().string() +
                                       " could not be read, so it is not replaced")
                                          .c_str());
    return;
  }
  try {
    store.file.write(store.preferences());
    torvane_method_call_respond_success(call, nullptr);
  } catch (const std::system_error& error) {
    // Restored before the error reply, so a following getAll shows what the file still holds.
    store.preferences() = std::move(before);
    g_warning("Preferences not saved: %s", error.what());
    torvane_method_call_respond_error(call, kWriteFailedError, error.what());
  }
}

void handle(Store& store, const std::string& method, GVariant* args, TorvaneMethodCall* call) {
  if (method == "getAll") {
    torvane_method_call_respond_success(call, preferencesToVariant(store.preferences()));
    return;
  }
  if (method == "takeLoadProblem") {
    // Forces the load, so the problem is known even when this is the first call.
    store.preferences();
    torvane_method_call_respond_success(call, loadProblemToVariant(store.problem));
    // Cleared after answering, so a second call gets an empty map.
    store.problem.reset();
    return;
  }
  if (method == "clear") {
    // `before` takes the old values by exchange, leaving an empty object to be saved.
    nlohmann::json before = std::exchange(store.preferences(), nlohmann::json::object());
    saveOrRestore(store, std::move(before), call);
    return;
  }
  if (method != "set" && method != "remove") {
    torvane_method_call_respond_not_implemented(call);
    return;
  }
  const auto key = stringArgument(args, "key");
  if (!key) {
    torvane_method_call_respond_error(call, kInvalidArgumentsError,
                                      (method + " needs a \"key\" string").c_str());
    return;
  }
  // A full copy of the values taken before the edit, kept for rollback.
  nlohmann::json before = store.preferences();
  if (method == "remove") {
    // Removing an absent key still writes the file and answers success.
    store.preferences().erase(*key);
    saveOrRestore(store, std::move(before), call);
    return;
  }
  g_autoptr(GVariant) given = lookupArgument(args, "value");
  // A value boxed as `v` is unwrapped once, and an unboxed one gets a new reference. Either way
  // g_autoptr releases one owned reference.
  g_autoptr(GVariant) inner =
      given != nullptr && g_variant_is_of_type(given, G_VARIANT_TYPE_VARIANT)
          ? g_variant_get_variant(given)
          : (given != nullptr ? g_variant_ref(given) : nullptr);
  // preferenceFromVariant decides which types are accepted; anything it rejects leaves the store
  // untouched.
  const auto value = inner != nullptr ? preferenceFromVariant(inner) : std::nullopt;
  if (!value) {
    torvane_method_call_respond_error(
        call, kInvalidArgumentsError,
        "set needs a \"value\" that is a string, a string list, an integer or a boolean");
    return;
  }
  // Any value already under the key is replaced, whatever its kind.
  store.preferences()[*key] = *value;
  saveOrRestore(store, std::move(before), call);
}

void onCall(const gchar* method, GVariant* args, TorvaneMethodCall* call, gpointer data) {
  engine::guard_callback("preference store",
                         [&] { handle(*static_cast<Store*>(data), method, args, call); });
}

void freeStore(gpointer data) {
  delete static_cast<Store*>(data);
}

}  // namespace

void servePreferenceStore(TorvaneMessenger* messenger, std::filesystem::path file,
                          async::Clock& clock) {
  torvane_messenger_set_method_handler(messenger, kPreferenceStoreChannel, onCall,
                                       new Store(std::move(file), clock), freeStore);
}

}  // namespace torvane::app::plugins
