// Opens one tunnel (instance vm-held, port 22), prints "PORT=<local port>", then, by its argument:
// "exit" returns from main, "wait" waits to be killed, "shutdown" runs the shutdown work, prints
// "SHUT" and waits.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/core/shutdown.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  try {
    const uint16_t port =
        torvane::native::ops::startConnection("project-one", "europe-west1-b", "vm-held", 22);
    std::printf("PORT=%u\n", static_cast<unsigned>(port));
    std::fflush(stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  if (std::strcmp(argv[1], "exit") == 0) return 0;
  if (std::strcmp(argv[1], "shutdown") == 0) {
    torvane::native::core::runShutdown();
    std::printf("SHUT\n");
    std::fflush(stdout);
  }
  while (true) ::pause();
}
