#include "app/src/services/preferences.h"

#include <glib.h>

#include <utility>

#include "app/src/plugins/channel_names.h"
#include "app/src/plugins/method_arguments.h"
#include "platform/async/failure.h"

namespace torvane::app {

std::optional<Preferences::Value> Preferences::fromVariant(GVariant* value) {
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
    return Preferences::Value(std::string(g_variant_get_string(value, nullptr)));
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
    return Preferences::Value(static_cast<bool>(g_variant_get_boolean(value)));
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT64)) {
    return Preferences::Value(static_cast<std::int64_t>(g_variant_get_int64(value)));
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
    std::vector<std::string> list;
    GVariantIter iter;
    const gchar* element = nullptr;
    g_variant_iter_init(&iter, value);
    while (g_variant_iter_next(&iter, "&s", &element)) list.emplace_back(element);
    return Preferences::Value(std::move(list));
  }
  return std::nullopt;
}

GVariant* Preferences::toVariant(const Preferences::Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    return g_variant_new_string(text->c_str());
  }
  if (const auto* flag = std::get_if<bool>(&value)) return g_variant_new_boolean(*flag);
  if (const auto* number = std::get_if<std::int64_t>(&value)) return g_variant_new_int64(*number);
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE_STRING_ARRAY);
  for (const std::string& element : std::get<std::vector<std::string>>(value)) {
    g_variant_builder_add(&list, "s", element.c_str());
  }
  return g_variant_builder_end(&list);
}

namespace {

template <class T>
std::optional<T> typed(const std::map<std::string, Preferences::Value>& values,
                       const std::string& key, const char* kind) {
  const auto found = values.find(key);
  if (found == values.end()) return std::nullopt;
  if (const T* value = std::get_if<T>(&found->second)) return *value;
  g_warning("The preference \"%s\" does not hold %s; it is taken as not set", key.c_str(), kind);
  return std::nullopt;
}

async::Future<void> save(sys::ChannelClient channel, std::string method, std::string key,
                         sys::VariantRef args) {
  try {
    co_await channel.invoke(method, args.get());
  } catch (...) {
    g_warning("Preference \"%s\" not saved: %s", key.c_str(),
              async::printedForm(std::current_exception()).c_str());
    throw;
  }
}

async::Future<std::shared_ptr<Preferences>> loadFrom(sys::ChannelClient channel) {
  sys::VariantRef all = co_await channel.invoke("getAll");
  std::map<std::string, Preferences::Value> values;
  if (all && g_variant_is_of_type(all.get(), G_VARIANT_TYPE_VARDICT)) {
    GVariantIter iter;
    const gchar* key = nullptr;
    GVariant* stored = nullptr;
    g_variant_iter_init(&iter, all.get());
    while (g_variant_iter_next(&iter, "{&sv}", &key, &stored)) {
      if (auto value = Preferences::fromVariant(stored)) values.emplace(key, std::move(*value));
      g_variant_unref(stored);
    }
  }
  std::optional<PreferenceLoadProblem> problem;
  try {
    sys::VariantRef told = co_await channel.invoke("takeLoadProblem");
    problem = loadProblemFromVariant(told.get());
  } catch (...) {
    // A store that cannot tell is no reason to start without preferences.
    g_warning("The preference store did not say how its file loaded: %s",
              async::printedForm(std::current_exception()).c_str());
  }
  co_return std::make_shared<Preferences>(std::move(channel), std::move(values),
                                          std::move(problem));
}

}  // namespace

async::Future<std::shared_ptr<Preferences>> Preferences::load(sys::ChannelClient channel) {
  return loadFrom(std::move(channel));
}

async::Future<std::shared_ptr<Preferences>> Preferences::instance() {
  static std::optional<async::Future<std::shared_ptr<Preferences>>> loading;
  if (!loading) {
    loading = load(sys::ChannelClient(sys::defaultMessenger(), kPreferenceStoreChannel));
  }
  return *loading;
}

Preferences::Preferences(sys::ChannelClient channel, std::map<std::string, Value> values,
                         std::optional<PreferenceLoadProblem> loadProblem)
    : channel_(std::move(channel)),
      values_(std::move(values)),
      loadProblem_(std::move(loadProblem)) {}

std::optional<PreferenceLoadProblem> Preferences::takeLoadProblem() {
  return std::exchange(loadProblem_, std::nullopt);
}

bool Preferences::containsKey(const std::string& key) const {
  return values_.contains(key);
}

std::optional<std::string> Preferences::getString(const std::string& key) const {
  return typed<std::string>(values_, key, "a text");
}

std::optional<std::vector<std::string>> Preferences::getStringList(const std::string& key) const {
  return typed<std::vector<std::string>>(values_, key, "a list of texts");
}

std::optional<std::int64_t> Preferences::getInt(const std::string& key) const {
  return typed<std::int64_t>(values_, key, "an integer");
}

std::optional<bool> Preferences::getBool(const std::string& key) const {
  return typed<bool>(values_, key, "a boolean");
}

async::Future<void> Preferences::setString(const std::string& key, std::string value) {
  return set(key, std::move(value));
}

async::Future<void> Preferences::setStringList(const std::string& key,
                                               std::vector<std::string> value) {
  return set(key, std::move(value));
}

async::Future<void> Preferences::setInt(const std::string& key, std::int64_t value) {
  return set(key, value);
}

async::Future<void> Preferences::setBool(const std::string& key, bool value) {
  return set(key, value);
}

async::Future<void> Preferences::set(const std::string& key, Value value) {
  sys::VariantRef args = sys::adoptVariant(
      methodArguments({{"key", g_variant_new_string(key.c_str())}, {"value", toVariant(value)}}));
  values_.insert_or_assign(key, std::move(value));
  return save(channel_, "set", key, std::move(args));
}

async::Future<void> Preferences::remove(const std::string& key) {
  values_.erase(key);
  return save(channel_, "remove", key,
              sys::adoptVariant(methodArguments({{"key", g_variant_new_string(key.c_str())}})));
}

}  // namespace torvane::app
