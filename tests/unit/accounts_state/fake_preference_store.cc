/*
 * Serves the preference channel from an in-memory map, so tests can seed values, read back what
 * the application wrote, and make writes fail. The constructor registers the static handler on a
 * new messenger with this object as its user data, so the object must outlive any call routed
 * through that messenger. getAll is answered straight from the map. Every other method counts as a
 * write: while failWrites is on it gets an error before the counter moves, otherwise set stores
 * the decoded value and remove erases the key. load builds an application-side Preferences over
 * the same messenger and waits for it with awaitFuture, as an application start would.
 */
#include "tests/unit/accounts_state/fake_preference_store.h"

#include "app/src/plugins/channel_names.h"
#include "app/src/plugins/method_arguments.h"
#include "tests/fixtures/main_loop/await_future.h"

namespace torvane::app::testing {

FakePreferenceStore::FakePreferenceStore() : messenger_(torvane_messenger_new()) {
  torvane_messenger_set_method_handler(messenger_, kPreferenceStoreChannel, &handle, this, nullptr);
}

FakePreferenceStore::~FakePreferenceStore() {
  g_object_unref(messenger_);
}

void FakePreferenceStore::put(const std::string& key, Preferences::Value value) {
  // insert_or_assign replaces an earlier value for the same key, so the last put wins.
  values_.insert_or_assign(key, std::move(value));
}

std::optional<Preferences::Value> FakePreferenceStore::stored(const std::string& key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::shared_ptr<Preferences> FakePreferenceStore::load() const {
  return torvane::testing::awaitFuture(
             Preferences::load(sys::ChannelClient(messenger_, kPreferenceStoreChannel)))
      .value();
}

void FakePreferenceStore::handle(const char* method, GVariant* args, TorvaneMethodCall* call,
                                 void* data) {
  auto* self = static_cast<FakePreferenceStore*>(data);
  const std::string name = method;
  // getAll is handled before the failWrites check, so reads keep working while writes fail.
  if (name == "getAll") {
    GVariantBuilder all;
    // An a{sv} dictionary; entries are added in std::map order, which is sorted by key.
    g_variant_builder_init(&all, G_VARIANT_TYPE_VARDICT);
    for (const auto& [key, value] : self->values_) {
      g_variant_builder_add(&all, "{sv}", key.c_str(), Preferences::toVariant(value));
    }
    torvane_method_call_respond_success(call, g_variant_builder_end(&all));
    return;
  }
  // Any method other than getAll reaches this point, including names that are neither set nor
  // remove.
  if (self->failWrites_) {
    torvane_method_call_respond_error(call, "write_failed", "the disk is full");
    return;
  }
  // Counted before the method and arguments are checked, so writes() counts calls, not changes.
  ++self->writes_;
  const std::optional<std::string> key = stringArgument(args, "key");
  GVariant* boxed = name == "set" ? lookupArgument(args, "value") : nullptr;
  if (name == "set" && key && boxed) {
    // The value may arrive wrapped in an extra variant; both branches leave `value` holding its
    // own reference, which is dropped after decoding.
    GVariant* value = g_variant_is_of_type(boxed, G_VARIANT_TYPE_VARIANT)
                          ? g_variant_get_variant(boxed)
                          : g_variant_ref(boxed);
    // A value fromVariant cannot decode leaves the map unchanged, and the call is still answered
    // with success.
    if (auto stored = Preferences::fromVariant(value))
      self->values_.insert_or_assign(*key, *stored);
    g_variant_unref(value);
    g_variant_unref(boxed);
  } else if (name == "remove" && key) {
    self->values_.erase(*key);
  }
  // Success with no payload for every counted call, whether or not anything changed.
  torvane_method_call_respond_success(call, nullptr);
}

}  // namespace torvane::app::testing
