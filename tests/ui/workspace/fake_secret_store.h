// The secret store plug-in kept in memory, on the messenger of a screen test's preference store;
// its reads or its writes can be made to fail.
#pragma once

#include <map>
#include <string>

#include "torvane/engine/messenger.h"

namespace torvane::app::features::workspace {

class FakeSecretStore {
 public:
  explicit FakeSecretStore(TorvaneMessenger* messenger);

  std::map<std::string, std::string> secrets;
  // Every later "read" fails; every later "write" and "delete" fails and changes nothing.
  bool failReads = false;
  bool failWrites = false;

 private:
  static void handle(const char* method, GVariant* args, TorvaneMethodCall* call, void* self);
};

}  // namespace torvane::app::features::workspace
