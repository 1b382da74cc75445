// The application's side of the preference store: a copy of every preference, loaded once, read
// at once; each change updates the copy at once and is saved by the store plug-in.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <glib.h>

#include "app/src/plugins/channel_client.h"
#include "app/src/plugins/preference_store/preference_load_problem.h"
#include "app/src/plugins/preference_store/preference_variant.h"
#include "platform/async/future.h"

namespace torvane::app::services {

class Preferences : public std::enable_shared_from_this<Preferences> {
 public:
  using Value = plugins::PreferenceValue;

  // Reads every preference from the store plug-in behind `channel`.
  static async::Future<std::shared_ptr<Preferences>> load(plugins::ChannelClient channel);
  // The process's one copy, loaded on first use through the default messenger.
  static async::Future<std::shared_ptr<Preferences>> instance();

  Preferences(plugins::ChannelClient channel, std::map<std::string, Value> values,
              std::optional<plugins::PreferenceLoadProblem> loadProblem = std::nullopt);

  // What went wrong when the store loaded its file, for the user to be told once: the first
  // call hands it over, later ones give none.
  std::optional<plugins::PreferenceLoadProblem> takeLoadProblem();

  // None when the key is missing; a value of another kind counts as missing (and is logged).
  std::optional<std::string> getString(const std::string& key) const;
  std::optional<std::vector<std::string>> getStringList(const std::string& key) const;
  std::optional<std::int64_t> getInt(const std::string& key) const;
  std::optional<bool> getBool(const std::string& key) const;
  // The list under the key, empty when the key is missing; throws async::GenericFailure when the
  // key holds another kind, so that what was not read is never written over.
  std::vector<std::string> readStringList(const std::string& key) const;

  // Each completes when the store has saved the change, and fails (after a log line) when it
  // could not: the key then reads again as the store holds it, unless a newer change of it is
  // on its way.
  async::Future<void> setString(const std::string& key, std::string value);
  async::Future<void> setStringList(const std::string& key, std::vector<std::string> value);
  async::Future<void> setInt(const std::string& key, std::int64_t value);
  async::Future<void> setBool(const std::string& key, bool value);
  async::Future<void> remove(const std::string& key);

 private:
  // `value` none removes the key.
  async::Future<void> change(std::string key, std::optional<Value> value);

  plugins::ChannelClient channel_;
  // What the getters read: the newest change of each key, saved or on its way.
  std::map<std::string, Value> values_;
  // What the store has saved.
  std::map<std::string, Value> stored_;
  // The number of the newest change of each key.
  std::map<std::string, std::uint64_t> newestChange_;
  std::uint64_t changes_ = 0;
  std::optional<plugins::PreferenceLoadProblem> loadProblem_;
};

}  // namespace torvane::app::services
