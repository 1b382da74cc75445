/*
 * Waits for a Compute zone operation by calling its wait method in a loop until the returned
 * operation says DONE or a deadline passes. Any error in the finished operation then becomes an
 * exception, with the text that operationErrorText builds.
 */
#include "native/src/rest/zone_operation.h"

#include <regex>
#include <thread>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/rest/http_client.h"

namespace torvane::native::rest {
namespace {

using Clock = std::chrono::steady_clock;

// The wait method returns when the operation ends or after about two minutes; should it answer
// sooner with the operation still running, this keeps the next question from following at once.
constexpr auto kPauseBetweenQuestions = std::chrono::milliseconds(500);

void requireOperationName(const std::string& name) {
  // The name goes into the URL path, so it must start with a letter or digit and hold at most 128
  // letters, digits, "_" or "-".
  static const std::regex rule("^[A-Za-z0-9][A-Za-z0-9_-]{0,127}$");
  if (!std::regex_match(name, rule)) {
    throw core::NativeErrorException("The Compute API returned an operation without a usable name");
  }
}

}  // namespace

std::string operationErrorText(const nlohmann::json& operation) {
  if (!operation.is_object() || !operation.contains("error")) return {};
  std::string text;
  const auto status = gcloud::optionalUnsigned(operation, "httpErrorStatusCode");
  // Each entry of error.errors adds "status code: message", joined by "; ", and an entry without a
  // code reads "ERROR: ...". With no entries, the text falls back to httpErrorMessage.
  for (const auto& error : gcloud::arrayAt(operation["error"], "errors")) {
    if (!text.empty()) text += "; ";
    if (status) text += std::to_string(*status) + " ";
    text += gcloud::textOr(error, "code", "ERROR") + ": " + gcloud::textOr(error, "message");
  }
  if (text.empty()) text = gcloud::textOr(operation, "httpErrorMessage", "the operation failed");
  return text;
}

void waitForZoneOperation(const ComputeClient& client, const std::string& projectId,
                          const std::string& zone, nlohmann::json operation,
                          const std::string& what, std::chrono::seconds limit,
                          std::chrono::seconds requestTimeout) {
  const auto deadline = Clock::now() + limit;
  // Each answer replaces `operation`, so the loop judges the latest state. The deadline is checked
  // before every question, also after a time-out.
  while (gcloud::textOr(operation, "status") != "DONE") {
    if (Clock::now() >= deadline) {
      throw core::NativeErrorException(what + " did not finish within " +
                                       std::to_string(limit.count()) + " s (timeout)");
    }
    const auto name = gcloud::textOr(operation, "name");
    requireOperationName(name);
    const auto asked = Clock::now();
    try {
      operation =
          client.post("projects/" + projectId + "/zones/" + zone + "/operations/" + name + "/wait",
                      nullptr, requestTimeout);
    } catch (const HttpTimeoutException&) {
      // No answer yet is no failure: the operation still runs, so it is asked about again.
      continue;
    }
    // A full 500 ms pause follows only an answer that came back within 500 ms while the operation
    // still ran; after a slower one, the operation is asked about again at once.
    if (gcloud::textOr(operation, "status") != "DONE" &&
        Clock::now() - asked < kPauseBetweenQuestions) {
      std::this_thread::sleep_for(kPauseBetweenQuestions);
    }
  }
  if (const auto error = operationErrorText(operation); !error.empty()) {
    throw core::NativeErrorException(what + " failed: " + error);
  }
}

}  // namespace torvane::native::rest
