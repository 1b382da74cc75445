/*
 * Writes framed failure blocks to the debug log one line at a time. logSftpError prints a title
 * line, the operation, host:port and user name, the caller's lines, the failure's demangled type
 * and printed form, a fixed note that no stack trace exists, and a closing rule as wide as the
 * caller asks. logPreviewError writes a shorter block with a fixed width of 37.
 */
#include "app/src/features/sftp/browser/sftp_error_log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/async/failure.h"
#include "platform/sys/debug_log.h"

namespace torvane::app::features::sftp {
namespace {

// Counts of 0 or less give an empty string; 37 gives 37 signs, even though each sign takes several
// bytes in UTF-8.
std::string repeated(const std::string& sign, int count) {
  std::string line;
  for (int i = 0; i < count; ++i) line += sign;
  return line;
}

// Rethrowing makes the failure the current exception, so the Itanium ABI call can report its type;
// if demangling fails, the mangled name is returned.
std::string typeNameOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) return "unknown";
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? demangled.get() : type->name();
  }
}

// C++ failures carry no stack trace of where they were raised.
constexpr const char* kNoStackTrace = "(not recorded)";

}  // namespace

void logSftpError(const SftpErrorBlock& block, const SftpEndpoint& endpoint,
                  const std::exception_ptr& failure) {
  sys::debugLog("═══ SFTP ERROR: " + block.title + " ═══");
  sys::debugLog("Operation: " + block.operation);
  sys::debugLog("Host: " + endpoint.host + ":" + std::to_string(endpoint.port));
  sys::debugLog("Username: " + endpoint.username);
  for (const std::string& line : block.lines) sys::debugLog(line);
  sys::debugLog("Error Type: " + typeNameOf(failure));
  sys::debugLog("Error Message: " + async::printedForm(failure));
  sys::debugLog(std::string("Stack Trace:\n") + kNoStackTrace);
  sys::debugLog(repeated("═", block.closingWidth));
}

void logPreviewError(const std::string& fileName, const std::exception_ptr& failure) {
  sys::debugLog("═══ SFTP ERROR: Preview Download ═══");
  sys::debugLog("File: " + fileName);
  sys::debugLog("Error: " + async::printedForm(failure));
  sys::debugLog(std::string("Stack: ") + kNoStackTrace);
  sys::debugLog(repeated("═", 37));
}

}  // namespace torvane::app::features::sftp
