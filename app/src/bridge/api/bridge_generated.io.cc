/*
 * Opens the native core library chosen by the search and calls its exports through function
 * pointers resolved by name. openNativeLibrary turns the chosen target into a dlopen handle and
 * keeps the choice's description for failure texts. fromExternalLibrary wraps that handle in a
 * NativeCoreWire. Each nc_ method hands lookup its own cache field, casts the returned pointer to
 * the export's signature and calls it.
 */
#include "app/src/bridge/api/bridge_generated.io.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>

#include "app/src/bridge/api/native_library_search.h"
#include "platform/async/failure.h"

namespace torvane::app::bridge {
namespace {

// Takes up to 32 frames and writes one indented line for each, or returns an empty string when the
// symbol array cannot be built. The array is a single malloc block, so one free releases it.
std::string stackTrace() {
  void* frames[32];
  const int count = backtrace(frames, 32);
  char** symbols = backtrace_symbols(frames, count);
  std::string trace;
  for (int i = 0; symbols && i < count; ++i) trace += std::string("  ") + symbols[i] + "\n";
  std::free(symbols);
  return trace;
}

}  // namespace

OpenedLibrary openNativeLibrary() {
  const NativeLibraryChoice choice = chooseNativeLibrary(currentNativeLibrarySearch());
  OpenedLibrary library;
  library.debugDescription = choice.description;
  const char* target = choice.target.c_str();
  // Clears any earlier loader error, so that a failure below reports only this call.
  dlerror();
  // RTLD_NOW binds every symbol now, so a library with unresolved symbols fails here rather than
  // at a later call.
  library.handle = dlopen(target, RTLD_NOW | RTLD_LOCAL);
  if (!library.handle) {
    const char* reason = dlerror();
    throw async::GenericFailure(reason ? reason : std::string("dlopen failed for ") + target);
  }
  return library;
}

NativeCoreWire NativeCoreWire::fromExternalLibrary(OpenedLibrary library) {
  return NativeCoreWire(std::move(library));
}

void* NativeCoreWire::lookup(const char* name, void*& cache, bool essential) {
  // Only a found symbol is cached; a missing one is searched for again on its next call.
  if (cache) return cache;
  dlerror();
  void* symbol = dlsym(library_.handle, name);
  if (!symbol) {
    const char* reason = dlerror();
    const std::string failure = reason ? reason : std::string("symbol not found: ") + name;
    // Only nc_build_identity and nc_store_post_function pass true.
    if (essential) {
      throw async::ArgumentError(
          failure +
          "\nThis usually means that the native library was not loaded correctly.\nLibrary: " +
          library_.debugDescription + "\n" + stackTrace());
    }
    throw async::GenericFailure(failure);
  }
  cache = symbol;
  return symbol;
}

int32_t NativeCoreWire::nc_build_identity() {
  return reinterpret_cast<int32_t (*)()>(lookup("nc_build_identity", buildIdentity_, true))();
}

void NativeCoreWire::nc_store_post_function(NativePostFunction post) {
  reinterpret_cast<void (*)(NativePostFunction)>(
      lookup("nc_store_post_function", storePostFunction_, true))(post);
}

intptr_t NativeCoreWire::nc_init_host_api(void* table) {
  return reinterpret_cast<intptr_t (*)(void*)>(lookup("nc_init_host_api", initHostApi_, false))(
      table);
}

// Returns the hook pointer that the export gives; the hook itself is not called here.
void (*NativeCoreWire::nc_create_shutdown_hook())(void*) {
  using Hook = void (*)(void*);
  return reinterpret_cast<Hook (*)()>(
      lookup("nc_create_shutdown_hook", createShutdownHook_, false))();
}

uint8_t* NativeCoreWire::nc_buffer_new(int32_t capacity) {
  return reinterpret_cast<uint8_t* (*)(int32_t)>(lookup("nc_buffer_new", bufferNew_, false))(
      capacity);
}

uint8_t* NativeCoreWire::nc_buffer_resize(uint8_t* buffer, int32_t oldCapacity,
                                          int32_t newCapacity) {
  return reinterpret_cast<uint8_t* (*)(uint8_t*, int32_t, int32_t)>(
      lookup("nc_buffer_resize", bufferResize_, false))(buffer, oldCapacity, newCapacity);
}

void NativeCoreWire::nc_dispatch(int32_t operation, int64_t replyPort, uint8_t* buffer,
                                 int32_t capacity, int32_t length) {
  reinterpret_cast<void (*)(int32_t, int64_t, uint8_t*, int32_t, int32_t)>(
      lookup("nc_dispatch", dispatch_, false))(operation, replyPort, buffer, capacity, length);
}

}  // namespace torvane::app::bridge
