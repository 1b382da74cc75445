// Another run of the native core for the cleanup tests: writes a connection file and a secret
// file, prints their paths, and holds them until it is ended by a signal.
#include <unistd.h>

#include <iostream>

#include "native/src/launches/connection_files.h"

int main() {
  using namespace torvane::native;
  const auto connection =
      torvane::native::launches::writeConnectionFile("vm-other-window", ".remmina", "[remmina]\n");
  const torvane::native::launches::SecretFile secret("not-yet-read");
  std::cout << connection.string() << "\n" << secret.path().string() << std::endl;
  ::pause();
}
