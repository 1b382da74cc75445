// The binding to the native core: its failures, the reply ports and the call transport, and
// NativeCore, the entry class that loads and checks the library. Written by hand, like the rest of
// this folder; what the schema generates is the operation functions and codecs it includes
// (app/generated/ in the build tree).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "app/src/bridge/api/bridge_generated.io.h"
#include "platform/async/failure.h"
#include "platform/async/future.h"
#include "platform/async/stream.h"
#include "torvane/schema/records.h"
#include "torvane/schema/wire.h"

namespace torvane::app::bridge {

namespace wire = torvane::wire;

// The failure of an ordinary native operation, carrying the native core's text.
class NativeError : public async::Failure {
 public:
  explicit NativeError(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }
  std::string printed() const override { return "NativeError(" + text_ + ")"; }

 private:
  std::string text_;
};

// A fault inside the native core (reply action 3).
class NativeFault : public async::Failure {
 public:
  explicit NativeFault(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }
  std::string printed() const override { return "NativeFault(" + text_ + ")"; }

 private:
  std::string text_;
};

// The failure of startConnection: the record, raised as an error. Printed, it shows only its type
// name.
class TunnelFailureError : public async::Failure {
 public:
  explicit TunnelFailureError(TunnelFailure failure) : failure_(std::move(failure)) {}
  const TunnelFailure& failure() const { return failure_; }
  std::string printed() const override { return "TunnelFailure"; }

 private:
  TunnelFailure failure_;
};

// The application keeps unsigned 64-bit sizes and times as signed values, saturating.
inline int64_t toSignedSaturated(uint64_t value) {
  constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  return static_cast<int64_t>(value > kMax ? kMax : value);
}

template <class T>
using Decoder = T (*)(wire::WireReader&);

// Turns the payload of an error reply into the failure; an operation without one has no decoder.
struct ErrorDecoder {
  std::exception_ptr (*decode)(wire::WireReader&) = nullptr;
};

namespace ports {

// Handles one message of a port on the UI thread; returns true to keep the port open.
using PortHandler = std::function<bool(const uint8_t* bytes, size_t length)>;

int64_t open(PortHandler handler);
void close(int64_t port);

}  // namespace ports

// The failure an action byte stands for, or null for success (0) and end of stream (2).
std::exception_ptr failureForAction(uint8_t action, wire::WireReader& payload, ErrorDecoder error,
                                    const uint8_t* message, size_t length);

template <class T>
void completeFromReply(const async::Completer<T>& completer, Decoder<T> success, ErrorDecoder error,
                       const uint8_t* bytes, size_t length) {
  try {
    wire::WireReader reader(bytes, length);
    const uint8_t action = reader.readU8();
    if (action == 0) {
      if constexpr (std::is_void_v<T>) {
        success(reader);
        completer.complete();
      } else {
        completer.complete(success(reader));
      }
      return;
    }
    std::exception_ptr failure = failureForAction(action, reader, error, bytes, length);
    if (!failure) {
      failure = std::make_exception_ptr(
          async::GenericFailure("Unexpected end-of-stream reply to an operation call"));
    }
    completer.completeError(failure);
  } catch (...) {
    completer.completeError(std::current_exception());
  }
}

// The application end of a progress stream: a port whose messages become the stream's items.
template <class T>
class ProgressSink {
 public:
  ProgressSink(Decoder<T> decode, ErrorDecoder error) {
    async::StreamController<T> controller;
    controller_ = controller;
    port_ = ports::open([controller, decode, error](const uint8_t* bytes, size_t length) {
      return deliver(controller, decode, error, bytes, length);
    });
    const int64_t port = port_;
    controller.setOnCancel([port] { ports::close(port); });
  }

  int64_t port() const { return port_; }
  async::Stream<T> stream() const { return controller_.stream(); }
  // Ends the stream with `failure` unless it has ended: the call that was to feed it failed,
  // refused (its arguments, say) before the stream began, and no message will come.
  void fail(std::exception_ptr failure) const {
    if (controller_.isClosed()) return;
    ports::close(port_);
    controller_.addError(std::move(failure));
    controller_.close();
  }

 private:
  static bool deliver(const async::StreamController<T>& controller, Decoder<T> decode,
                      ErrorDecoder error, const uint8_t* bytes, size_t length) {
    try {
      wire::WireReader reader(bytes, length);
      const uint8_t action = reader.readU8();
      if (action == 0) {
        controller.add(decode(reader));
        return true;
      }
      if (auto failure = failureForAction(action, reader, error, bytes, length)) {
        controller.addError(failure);
      }
    } catch (...) {
      controller.addError(std::current_exception());
    }
    controller.close();
    return false;
  }

  async::StreamController<T> controller_;
  int64_t port_ = 0;
};

// Native memory for one call's arguments, grown by the native core's resize and handed over whole.
class ArgumentBuffer {
 public:
  explicit ArgumentBuffer(NativeCoreWire& wire);
  ArgumentBuffer(const ArgumentBuffer&) = delete;
  ArgumentBuffer& operator=(const ArgumentBuffer&) = delete;

  wire::WireWriter& writer() { return writer_; }
  // From here the buffer belongs to the native core.
  void dispatch(int32_t operation, int64_t replyPort);

 private:
  NativeCoreWire& wire_;
  wire::WireWriter writer_;
};

// Creates the reply port of each call and turns the reply into the result.
class ReplyHandler {
 public:
  using CallStep = std::function<void(int64_t replyPort)>;

  template <class T>
  async::Future<T> execute(Decoder<T> success, ErrorDecoder error, const CallStep& step) {
    async::Completer<T> completer;
    const int64_t port = ports::open([completer, success, error](const uint8_t* b, size_t n) {
      completeFromReply(completer, success, error, b, n);
      return false;
    });
    try {
      step(port);
    } catch (...) {
      ports::close(port);
      throw;
    }
    return completer.future();
  }

  // The call of a stream operation: its reply says only whether the call was taken, and a
  // failure there ends the stream, which is what the caller waits for.
  template <class T>
  void executeFeeding(const ProgressSink<T>& sink, Decoder<void> taken, ErrorDecoder error,
                      const CallStep& step) {
    try {
      execute<void>(taken, error, step).then([sink](const async::Future<void>& call) {
        if (call.hasError()) sink.fail(call.error());
      });
    } catch (...) {
      sink.fail(std::current_exception());
    }
  }

  template <class T>
  ProgressSink<T> createProgressSink(Decoder<T> decode, ErrorDecoder error) {
    return ProgressSink<T>(decode, error);
  }
};

}  // namespace torvane::app::bridge

#include "app/generated/native_core_api.h"

namespace torvane::app::bridge {

// The binding's entry class: one object, whose binding state is set once by init() and never
// cleared.
class NativeCore {
 public:
  static NativeCore& instance();

  // Opens the library, checks its build identity and hands it the host functions.
  static async::Future<void> init();

  bool isInitialised() const { return binding_ != nullptr; }
  // The operations; a StateError when the binding has not been initialised.
  NativeCoreApi& api();

 private:
  struct Binding;
  NativeCore() = default;
  void initialise();

  std::unique_ptr<Binding> binding_;
};

}  // namespace torvane::app::bridge
