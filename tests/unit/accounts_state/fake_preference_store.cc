#include "tests/unit/accounts_state/fake_preference_store.h"

#include "app/src/plugins/channel_names.h"
#include "app/src/plugins/method_arguments.h"
#include "tests/fixtures/main_loop/await_future.h"

namespace torvane::app::testing {

namespace {

GVariant* variantOf(const Preferences::Value& value) {
  if (const auto* text = std::get_if<std::string>(&value))
    return g_variant_new_string(text->c_str());
  if (const auto* flag = std::get_if<bool>(&value)) return g_variant_new_boolean(*flag);
  if (const auto* number = std::get_if<std::int64_t>(&value)) return g_variant_new_int64(*number);
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE_STRING_ARRAY);
  for (const std::string& element : std::get<std::vector<std::string>>(value)) {
    g_variant_builder_add(&list, "s", element.c_str());
  }
  return g_variant_builder_end(&list);
}

Preferences::Value valueOf(GVariant* value) {
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
    return std::string(g_variant_get_string(value, nullptr));
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
    return static_cast<bool>(g_variant_get_boolean(value));
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT64)) {
    return static_cast<std::int64_t>(g_variant_get_int64(value));
  }
  std::vector<std::string> list;
  GVariantIter iter;
  const gchar* element = nullptr;
  g_variant_iter_init(&iter, value);
  while (g_variant_iter_next(&iter, "&s", &element)) list.emplace_back(element);
  return list;
}

}  // namespace

FakePreferenceStore::FakePreferenceStore() : messenger_(torvane_messenger_new()) {
  torvane_messenger_set_method_handler(messenger_, kPreferenceStoreChannel, &handle, this, nullptr);
}

FakePreferenceStore::~FakePreferenceStore() {
  g_object_unref(messenger_);
}

void FakePreferenceStore::put(const std::string& key, Preferences::Value value) {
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
  if (name == "getAll") {
    GVariantBuilder all;
    g_variant_builder_init(&all, G_VARIANT_TYPE_VARDICT);
    for (const auto& [key, value] : self->values_) {
      g_variant_builder_add(&all, "{sv}", key.c_str(), variantOf(value));
    }
    torvane_method_call_respond_success(call, g_variant_builder_end(&all));
    return;
  }
  if (self->failWrites_) {
    torvane_method_call_respond_error(call, "write_failed", "the disk is full");
    return;
  }
  ++self->writes_;
  const std::optional<std::string> key = stringArgument(args, "key");
  GVariant* boxed = name == "set" ? lookupArgument(args, "value") : nullptr;
  if (name == "set" && key && boxed) {
    GVariant* value = g_variant_is_of_type(boxed, G_VARIANT_TYPE_VARIANT)
                          ? g_variant_get_variant(boxed)
                          : g_variant_ref(boxed);
    self->values_.insert_or_assign(*key, valueOf(value));
    g_variant_unref(value);
    g_variant_unref(boxed);
  } else if (name == "remove" && key) {
    self->values_.erase(*key);
  }
  torvane_method_call_respond_success(call, nullptr);
}

}  // namespace torvane::app::testing
