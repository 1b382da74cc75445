#include "native/src/core/call_dispatch.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "native/src/core/operation_table.h"
#include "native/src/core/worker_pool.h"
#include "native/src/logging/native_log.h"
#include "torvane/schema/codec.h"
#include "torvane/schema/operations.h"

namespace torvane::native::core {

void runCall(int32_t operation, int64_t replyPort, const uint8_t* arguments, size_t length) {
  Reply reply(replyPort);
  const schema::OperationInfo* info = schema::findOperation(operation);
  try {
    wire::WireReader reader(arguments, length);
    runOperation(operation, reader, reply);
  } catch (const TunnelFailureException& e) {
    if (info && info->error == schema::ErrorType::tunnelFailure) {
      reply.error([&](wire::WireWriter& w) { wire::writeValue(w, e.failure()); });
    } else {
      reply.fault(e.what());
    }
  } catch (const NativeErrorException& e) {
    // A tunnel start can only report a TunnelFailure; any other text is a fault there.
    if (info && info->error == schema::ErrorType::tunnelFailure) {
      reply.fault(e.what());
    } else {
      const std::string text = e.what();
      reply.error([&](wire::WireWriter& w) { w.writeString(text); });
    }
  } catch (const std::exception& e) {
    logging::logError(std::string("Operation ") + (info ? info->name : std::to_string(operation)) +
                      " failed inside the native core: " + e.what());
    reply.fault(e.what());
  } catch (...) {
    reply.fault("Unknown failure inside the native core");
  }
  if (!reply.sent()) reply.fault("The operation ended without a reply");
}

void dispatchCall(int32_t operation, int64_t replyPort, uint8_t* buffer, int32_t capacity,
                  int32_t length) {
  // The buffer is ours from here; keep the bytes and free it at once. Bytes past its capacity
  // are not the caller's to give: such a call is refused before anything is read.
  if (length < 0 || capacity < 0 || length > capacity || (!buffer && length > 0)) {
    std::free(buffer);
    Reply(replyPort).fault("A malformed call to operation " + std::to_string(operation) + ": " +
                           std::to_string(length) + " argument bytes in a buffer of " +
                           std::to_string(capacity));
    return;
  }
  auto arguments = std::make_shared<std::vector<uint8_t>>();
  if (buffer && length > 0) arguments->assign(buffer, buffer + length);
  std::free(buffer);
  const bool accepted = WorkerPool::shared().submit([operation, replyPort, arguments] {
    runCall(operation, replyPort, arguments->data(), arguments->size());
  });
  if (!accepted) {
    Reply(replyPort).fault("The native core is shutting down");
  }
}

}  // namespace torvane::native::core
