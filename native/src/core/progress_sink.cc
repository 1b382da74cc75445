/*
 * Parses a sink's port text and turns a stream's failure into its last message.
 */
#include "native/src/core/progress_sink.h"

#include <charconv>

#include "native/src/core/native_errors.h"

namespace torvane::native::core {

int64_t parseSinkPort(const std::string& text) {
  int64_t port = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The whole text must be one integer: "12a" stops at 'a' and "" parses nothing, so both throw.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
    throw NativeErrorException("Invalid progress port: '" + text + "'");
  }
  return port;
}

// Rethrowing sorts the failure by type: only NativeErrorException becomes an error, anything else
// a fault carrying its text.
void postStreamFailure(int64_t port, std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const NativeErrorException& e) {
    const std::string text = e.what();
    postMessage(port, Action::error, [&](wire::WireWriter& w) { w.writeString(text); });
  } catch (const std::exception& e) {
    const std::string text = e.what();
    postMessage(port, Action::fault, [&](wire::WireWriter& w) { w.writeString(text); });
  } catch (...) {
    postMessage(port, Action::fault,
                [](wire::WireWriter& w) { w.writeString("Unknown native failure"); });
  }
}

}  // namespace torvane::native::core
