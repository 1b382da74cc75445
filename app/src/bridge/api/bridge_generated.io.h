// The low-level wire to the native core library: the opened library and its seven exports.
// Written by hand; nothing generates it.
#pragma once

#include <cstdint>
#include <string>

namespace torvane::app::bridge {

using NativePostFunction = bool (*)(int64_t port, void* message);

// The library opened for the binding, as found by the search below.
struct OpenedLibrary {
  void* handle = nullptr;
  // How it was opened, for failure texts.
  std::string debugDescription;
};

// Opens the library that chooseNativeLibrary (native_library_search.h) picks, else the bare name
// through the system's library search. A loader failure is thrown unchanged (a GenericFailure
// with the loader's text).
OpenedLibrary openNativeLibrary();

// Each export is looked up by name at its first use.
class NativeCoreWire {
 public:
  static NativeCoreWire fromExternalLibrary(OpenedLibrary library);

  int32_t nc_build_identity();
  void nc_store_post_function(NativePostFunction post);
  intptr_t nc_init_host_api(void* table);
  void (*nc_create_shutdown_hook())(void*);
  uint8_t* nc_buffer_new(int32_t capacity);
  uint8_t* nc_buffer_resize(uint8_t* buffer, int32_t oldCapacity, int32_t newCapacity);
  void nc_dispatch(int32_t operation, int64_t replyPort, uint8_t* buffer, int32_t capacity,
                   int32_t length);

  const std::string& debugDescription() const { return library_.debugDescription; }

 private:
  explicit NativeCoreWire(OpenedLibrary library) : library_(std::move(library)) {}
  // `essential` exports report a missing symbol as an argument error with the loading hint.
  void* lookup(const char* name, void*& cache, bool essential);

  OpenedLibrary library_;
  void* buildIdentity_ = nullptr;
  void* storePostFunction_ = nullptr;
  void* initHostApi_ = nullptr;
  void* createShutdownHook_ = nullptr;
  void* bufferNew_ = nullptr;
  void* bufferResize_ = nullptr;
  void* dispatch_ = nullptr;
};

}  // namespace torvane::app::bridge
