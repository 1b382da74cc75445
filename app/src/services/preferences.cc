/*
 * Loads every preference from the store plug-in into a map, then serves typed reads from it and
 * sends each change to the plug-in. Two maps are kept: values_ holds each key's newest change and
 * is updated before the store answers, and stored_ holds only what the store confirmed. Each
 * change gets a number per key, and a failed save rolls values_ back to stored_ only if that
 * change is still the newest. instance() keeps one load future for the whole process.
 */
#include "app/src/services/preferences.h"

#include <glib.h>

#include <utility>

#include "app/src/plugins/channel_names.h"
#include "app/src/plugins/method_arguments.h"
#include "app/src/plugins/preference_store/preference_variant.h"
#include "platform/async/failure.h"

namespace torvane::app::services {

namespace {

template <class T>
std::optional<T> typed(const std::map<std::string, Preferences::Value>& values,
                       const std::string& key, const char* kind) {
  // A missing key and a value of another kind both give none, but only the mismatch is logged.
  const auto found = values.find(key);
  if (found == values.end()) return std::nullopt;
  if (const T* value = std::get_if<T>(&found->second)) return *value;
  g_warning("The preference \"%s\" does not hold %s; it is taken as not set", key.c_str(), kind);
  return std::nullopt;
}

void putOrErase(std::map<std::string, Preferences::Value>& into, const std::string& key,
                const std::optional<Preferences::Value>& value) {
  // An empty optional means removal, so one helper serves both set and remove on either map.
  if (value) {
    into.insert_or_assign(key, *value);
  } else {
    into.erase(key);
  }
}

async::Future<std::shared_ptr<Preferences>> loadFrom(plugins::ChannelClient channel) {
  // This call is not inside the try below, so a failure of "getAll" fails the whole load.
  plugins::VariantRef all = co_await channel.invoke("getAll");
  std::map<std::string, Preferences::Value> values;
  // An empty answer, or one that is not a string-to-variant dictionary, leaves the copy empty
  // instead of failing.
  if (all && g_variant_is_of_type(all.get(), G_VARIANT_TYPE_VARDICT)) {
    GVariantIter iter;
    const gchar* key = nullptr;
    GVariant* stored = nullptr;
    g_variant_iter_init(&iter, all.get());
    // "&s" borrows the key from the dictionary, but "v" hands over a new reference, which is why
    // each stored value is unreferenced after use.
    while (g_variant_iter_next(&iter, "{&sv}", &key, &stored)) {
      // Values that preferenceValueFromVariant cannot convert are skipped, and emplace keeps the
      // first entry if a key repeats.
      if (auto value = plugins::preferenceValueFromVariant(stored))
        values.emplace(key, std::move(*value));
      g_variant_unref(stored);
    }
  }
  std::optional<plugins::PreferenceLoadProblem> problem;
  try {
    plugins::VariantRef told = co_await channel.invoke("takeLoadProblem");
    problem = plugins::loadProblemFromVariant(told.get());
  } catch (...) {
    // A store that cannot tell is no reason to start without preferences.
    g_warning("The preference store did not say how its file loaded: %s",
              async::printedForm(std::current_exception()).c_str());
  }
  co_return std::make_shared<Preferences>(std::move(channel), std::move(values),
                                          std::move(problem));
}

}  // namespace

async::Future<std::shared_ptr<Preferences>> Preferences::load(plugins::ChannelClient channel) {
  return loadFrom(std::move(channel));
}

async::Future<std::shared_ptr<Preferences>> Preferences::instance() {
  // The first call starts the load; later calls return a copy of the same future and never start
  // another.
  static std::optional<async::Future<std::shared_ptr<Preferences>>> loading;
  if (!loading) {
    loading =
        load(plugins::ChannelClient(plugins::defaultMessenger(), plugins::kPreferenceStoreChannel));
  }
  return *loading;
}

Preferences::Preferences(plugins::ChannelClient channel, std::map<std::string, Value> values,
                         std::optional<plugins::PreferenceLoadProblem> loadProblem)
    : channel_(std::move(channel)),
      values_(values),
      stored_(std::move(values)),
      loadProblem_(std::move(loadProblem)) {}

std::optional<plugins::PreferenceLoadProblem> Preferences::takeLoadProblem() {
  // std::exchange leaves none behind, so only the first caller receives the problem.
  return std::exchange(loadProblem_, std::nullopt);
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

std::vector<std::string> Preferences::readStringList(const std::string& key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return {};
  if (const auto* list = std::get_if<std::vector<std::string>>(&found->second)) return *list;
  // Throwing here instead of returning an empty list keeps callers from saving over a value they
  // could not read.
  throw async::GenericFailure("the preference \"" + key + "\" does not hold a list of texts");
}

async::Future<void> Preferences::setString(const std::string& key, std::string value) {
  return change(key, Value(std::move(value)));
}

async::Future<void> Preferences::setStringList(const std::string& key,
                                               std::vector<std::string> value) {
  return change(key, Value(std::move(value)));
}

async::Future<void> Preferences::setInt(const std::string& key, std::int64_t value) {
  return change(key, Value(value));
}

async::Future<void> Preferences::setBool(const std::string& key, bool value) {
  return change(key, Value(value));
}

async::Future<void> Preferences::remove(const std::string& key) {
  return change(key, std::nullopt);
}

async::Future<void> Preferences::change(std::string key, std::optional<Value> value) {
  // This reference keeps the object alive across the co_await below.
  const std::shared_ptr<Preferences> self = shared_from_this();
  GVariant* keyArgument = g_variant_new_string(key.c_str());
  plugins::VariantRef args = plugins::adoptVariant(
      value ? plugins::methodArguments(
                  {{"key", keyArgument}, {"value", plugins::preferenceValueToVariant(*value)}})
            : plugins::methodArguments({{"key", keyArgument}}));
  // Numbering and applying the change happen before the store is asked, so getters see the new
  // value at once.
  const std::uint64_t number = ++changes_;
  newestChange_[key] = number;
  putOrErase(values_, key, value);
  try {
    co_await channel_.invoke(value ? "set" : "remove", args.get());
  } catch (...) {
    g_warning("Preference \"%s\" not saved: %s", key.c_str(),
              async::printedForm(std::current_exception()).c_str());
    // The store undid it; a newer change decides what the key holds once it is answered.
    if (newestChange_[key] == number) {
      const auto stored = stored_.find(key);
      putOrErase(values_, key,
                 stored == stored_.end() ? std::nullopt : std::optional(stored->second));
    }
    // The failure still reaches the caller after the rollback.
    throw;
  }
  // stored_ moves only after the store has confirmed the change.
  putOrErase(stored_, key, value);
}

}  // namespace torvane::app::services
