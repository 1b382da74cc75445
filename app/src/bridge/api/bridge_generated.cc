/*
 * Carries calls to the native core and their replies back. An ArgumentBuffer writes arguments into
 * memory the native core allocates; dispatch hands that memory over together with a reply port.
 * The native core posts replies from any thread through postFromNative, which queues them in a
 * mutex-guarded inbox. deliverInbox drains that inbox on the UI thread and passes each message to
 * its port's handler, closing the port when the handler returns false. NativeCore::initialise
 * loads the library, checks its build identity, then registers the post function, the host table
 * and a once-per-process shutdown hook.
 */
#include "app/src/bridge/api/bridge_generated.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "platform/async/microtask.h"
#include "torvane/schema/operations.h"

namespace torvane::app::bridge {
namespace {

// The message object every native core posts: one malloc block, released here with free().
struct NcMessage {
  int32_t length;
  // The bytes follow the length in the same block; a negative length is read as zero on delivery.
  uint8_t bytes[];
};

struct Inbox {
  std::mutex mutex;
  std::deque<std::pair<int64_t, NcMessage*>> messages;
};

Inbox& inbox() {
  // Never deleted, so the inbox stays usable up to process end, including for posts from native
  // threads.
  static auto* box = new Inbox();
  return *box;
}

// UI thread only.
std::unordered_map<int64_t, ports::PortHandler>& openPorts() {
  static auto* table = new std::unordered_map<int64_t, ports::PortHandler>();
  return *table;
}
// Touched only on the UI thread, so it needs no lock. It starts at 1, so 0 is never an open port.
int64_t nextPort = 1;

void deliverInbox() {
  // Messages are swapped out under the lock and handled outside it. Posts arriving meanwhile find
  // an empty queue and schedule another delivery.
  std::deque<std::pair<int64_t, NcMessage*>> messages;
  {
    std::lock_guard lock(inbox().mutex);
    messages.swap(inbox().messages);
  }
  for (auto& [port, message] : messages) {
    // A message for a closed or unknown port is dropped but still freed.
    auto it = openPorts().find(port);
    if (it != openPorts().end()) {
      // The handler may open or close ports: keep it alive outside the table.
      ports::PortHandler handler = it->second;
      // A negative length is treated as an empty payload.
      const size_t length = message->length < 0 ? 0 : static_cast<size_t>(message->length);
      bool keepOpen = false;
      try {
        keepOpen = handler(message->bytes, length);
      } catch (...) {
        async::logUnhandledError("native reply", std::current_exception());
      }
      // The erase goes by port, not iterator, because the handler may have changed the table. A
      // throwing handler also closes its port.
      if (!keepOpen) openPorts().erase(port);
    }
    // The block is freed in every case, so a handler must not keep the bytes pointer.
    std::free(message);
  }
}

std::string hexBytes(const uint8_t* bytes, size_t length) {
  std::string text;
  char digits[4];
  for (size_t i = 0; i < length; ++i) {
    // Bytes 0x01 0xAB give "01 AB"; four chars hold a space, two digits and the terminator.
    std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X", bytes[i]);
    text += digits;
  }
  return text;
}

// The host's post function handed to the native core: any thread; queues the message for the UI
// thread.
bool postFromNative(int64_t port, void* message) {
  // A null message is refused with false.
  if (!message) return false;
  bool wake;
  {
    std::lock_guard lock(inbox().mutex);
    // Delivery is scheduled only when the queue was empty; otherwise a deliverInbox is already
    // pending.
    wake = inbox().messages.empty();
    inbox().messages.emplace_back(port, static_cast<NcMessage*>(message));
  }
  if (wake) async::postToMainThread(deliverInbox);
  return true;
}

}  // namespace

namespace ports {

int64_t open(PortHandler handler) {
  // Port numbers only grow, so a closed port's number is never reused.
  const int64_t port = nextPort++;
  openPorts().emplace(port, std::move(handler));
  return port;
}

// Closing an unknown or already closed port does nothing.
void close(int64_t port) {
  openPorts().erase(port);
}

}  // namespace ports

std::exception_ptr failureForAction(uint8_t action, wire::WireReader& payload, ErrorDecoder error,
                                    const uint8_t* message, size_t length) {
  switch (action) {
    // Action 1 is an error reply, decoded by the operation's error decoder; without one, the
    // failure carries the whole message in hex.
    case 1:
      if (error.decode) return error.decode(payload);
      return std::make_exception_ptr(async::GenericFailure(
          "An error reply arrived for an operation without an error decoder: " +
          hexBytes(message, length)));
    case 2:
      // End of stream is not a failure; callers decide what it means.
      return nullptr;
    case 3:
      return std::make_exception_ptr(NativeFault(payload.readString()));
    default:
      return std::make_exception_ptr(
          async::GenericFailure("Unsupported message (action=" + std::to_string(action) + ")"));
  }
}

// The buffer starts at 8 bytes; a failed resize throws from inside the writer, and a failed first
// allocation is caught below.
ArgumentBuffer::ArgumentBuffer(NativeCoreWire& wire)
    : wire_(wire),
      writer_(wire.nc_buffer_new(8), 8,
              [&wire](uint8_t* buffer, int32_t oldCapacity, int32_t newCapacity) {
                uint8_t* grown = wire.nc_buffer_resize(buffer, oldCapacity, newCapacity);
                if (!grown)
                  throw async::GenericFailure("The native core could not grow an argument buffer");
                return grown;
              }) {
  if (!writer_.buffer())
    throw async::GenericFailure("The native core could not allocate an argument buffer");
}

void ArgumentBuffer::dispatch(int32_t operation, int64_t replyPort) {
  // Capacity and length are read before release, which gives up the buffer, so the call does not
  // depend on the order its arguments are evaluated in.
  const int32_t capacity = writer_.capacity();
  const int32_t length = writer_.length();
  wire_.nc_dispatch(operation, replyPort, writer_.release(), capacity, length);
}

struct NativeCore::Binding {
  // wire and handler are declared before api, so both exist when api is built with references to
  // them.
  explicit Binding(NativeCoreWire w) : wire(std::move(w)), api(handler, wire) {}
  NativeCoreWire wire;
  ReplyHandler handler;
  NativeCoreApiImpl api;
};

namespace {

// Reserved for later host functions; the native core reads nothing from it.
struct HostApiTable {
  int32_t version = 1;
} hostApiTable;

void (*shutdownHook)(void*) = nullptr;

void runShutdownHook() {
  if (auto hook = shutdownHook) {
    // The hook is cleared before it runs, so it runs at most once.
    shutdownHook = nullptr;
    hook(nullptr);
  }
}

}  // namespace

NativeCore& NativeCore::instance() {
  static auto* core = new NativeCore();
  return *core;
}

async::Future<void> NativeCore::init() {
  // Any failure becomes a failed future rather than an exception thrown to the caller.
  try {
    instance().initialise();
    return async::Future<void>::ready();
  } catch (...) {
    return async::Future<void>::failed(std::current_exception());
  }
}

void NativeCore::initialise() {
  if (binding_) throw async::StateError("NativeCore must not be initialised twice");
  NativeCoreWire wire = NativeCoreWire::fromExternalLibrary(openNativeLibrary());
  const int32_t nativeIdentity = wire.nc_build_identity();
  // A mismatch throws before anything is handed to the library, leaving the binding unset.
  if (nativeIdentity != schema::kBuildIdentity) {
    throw async::StateError(
        "The native core does not match this application: the application was built for identity " +
        std::to_string(schema::kBuildIdentity) + " and the native core reports " +
        std::to_string(nativeIdentity) +
        ". The two sides were built from different sources and must be rebuilt together.");
  }
  auto binding = std::make_unique<Binding>(std::move(wire));
  binding->wire.nc_store_post_function(&postFromNative);
  binding->wire.nc_init_host_api(&hostApiTable);
  // The hook is created and registered with atexit only once per process.
  static bool shutdownHookCreated = false;
  if (!shutdownHookCreated) {
    shutdownHook = binding->wire.nc_create_shutdown_hook();
    shutdownHookCreated = true;
    std::atexit(runShutdownHook);
  }
  // binding_ is set last, so isInitialised is true only after every step succeeded.
  binding_ = std::move(binding);
}

NativeCoreApi& NativeCore::api() {
  if (!binding_) {
    throw async::StateError(
        "The native core binding has not been initialised: await NativeCore::init() first");
  }
  return binding_->api;
}

}  // namespace torvane::app::bridge
