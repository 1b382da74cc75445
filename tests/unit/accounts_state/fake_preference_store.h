// A preference store plug-in kept in memory: what it holds survives a "restart" of the
// application side, and its writes can be made to fail.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/src/services/preferences.h"
#include "torvane/engine/messenger.h"

namespace torvane::app::testing {

class FakePreferenceStore {
 public:
  FakePreferenceStore();
  ~FakePreferenceStore();
  FakePreferenceStore(const FakePreferenceStore&) = delete;
  FakePreferenceStore& operator=(const FakePreferenceStore&) = delete;

  TorvaneMessenger* messenger() const { return messenger_; }

  // What the store holds, as the application reads it at start.
  void put(const std::string& key, Preferences::Value value);
  std::optional<Preferences::Value> stored(const std::string& key) const;
  bool holds(const std::string& key) const { return values_.contains(key); }

  // Every later "set" and "remove" fails and changes nothing.
  void failWrites(bool fail) { failWrites_ = fail; }
  int writes() const { return writes_; }

  // The application side's copy, loaded from the store as at a start.
  std::shared_ptr<Preferences> load() const;

 private:
  static void handle(const char* method, GVariant* args, TorvaneMethodCall* call, void* self);

  TorvaneMessenger* messenger_;
  std::map<std::string, Preferences::Value> values_;
  bool failWrites_ = false;
  int writes_ = 0;
};

}  // namespace torvane::app::testing
