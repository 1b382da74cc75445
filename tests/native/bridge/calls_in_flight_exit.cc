// Loads libnative.so from the directory in argv[1] as a host does, sends a burst of calls of
// several kinds, runs the shutdown hook while they are in flight, then exit(0)s. A native core
// that touches destroyed state after the hook crashes here instead of exiting with 0.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<int> replies{0};

bool post(int64_t, void* message) {
  replies.fetch_add(1);
  std::free(message);
  return true;
}

template <class Function>
Function exported(void* library, const char* name) {
  void* symbol = ::dlsym(library, name);
  if (!symbol) {
    std::fprintf(stderr, "missing %s\n", name);
    std::exit(3);
  }
  return reinterpret_cast<Function>(symbol);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // The host's own exit work, which runs after the library's static destructors: calls that end
  // meanwhile would find the native core's state destroyed.
  std::atexit([] { ::usleep(1'000'000); });
  const std::string path = std::string(argv[1]) + "/libnative.so";
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "%s\n", ::dlerror());
    return 3;
  }
  using StorePost = void (*)(bool (*)(int64_t, void*));
  using HookMaker = void (*(*)(void))(void*);
  using BufferNew = uint8_t* (*)(int32_t);
  using Dispatch = void (*)(int32_t, int64_t, uint8_t*, int32_t, int32_t);
  exported<StorePost>(library, "nc_store_post_function")(post);
  const auto shutdownHook = exported<HookMaker>(library, "nc_create_shutdown_hook")();
  const auto bufferNew = exported<BufferNew>(library, "nc_buffer_new");
  const auto dispatch = exported<Dispatch>(library, "nc_dispatch");

  // Listings through the CLI, the CLI's presence, a client list, a name check that fails at once.
  const auto withText = [&](int32_t operation, int64_t port, const char* text) {
    const auto length = static_cast<uint32_t>(std::strlen(text));
    uint8_t* buffer = bufferNew(64);
    std::memcpy(buffer, &length, 4);
    std::memcpy(buffer + 4, text, length);
    dispatch(operation, port, buffer, 64, static_cast<int32_t>(4 + length));
  };
  for (int i = 0; i < 300; ++i) {
    switch (i % 6) {
      case 0:
        withText(54, i, "my-project");
        break;
      case 1:
        withText(92, i, "not an account");
        break;
      default: {
        const int32_t withoutArguments[] = {56, 5, 29, 27};
        dispatch(withoutArguments[i % 4], i, bufferNew(8), 8, 0);
      }
    }
  }
  ::usleep(200'000);
  shutdownHook(nullptr);
  std::printf("replies before exit: %d\n", replies.load());
  std::fflush(stdout);
  std::exit(0);
}
