/*
 * Builds a one-line error text from an HTTP status and a response body: a JSON error object gives
 * the status, the API's status code or its first reason, and its message; any other body is
 * quoted, cut to 300 bytes and made plain ASCII.
 */
#include "native/src/rest/api_error.h"

#include <nlohmann/json.hpp>

#include "native/src/gcloud/json_fields.h"

namespace torvane::native::rest {
namespace {

constexpr size_t kMaxQuotedBody = 300;

// The reason of the first entry in error.errors that has one, or empty when none does.
std::string reasonOf(const nlohmann::json& error) {
  for (const auto& detail : gcloud::arrayAt(error, "errors")) {
    if (auto reason = gcloud::optionalText(detail, "reason")) return *reason;
  }
  return {};
}

}  // namespace

std::string apiErrorText(long httpStatus, const std::string& responseBody) {
  std::string text = std::to_string(httpStatus);
  const auto body = nlohmann::json::parse(responseBody, nullptr, false);
  // Example: 404 with {"error":{"status":"NOT_FOUND","message":"gone"}} gives "404 NOT_FOUND:
  // gone".
  if (body.is_object() && body.contains("error") && body["error"].is_object()) {
    const auto& error = body["error"];
    auto code = gcloud::textOr(error, "status");
    if (code.empty()) code = reasonOf(error);
    if (!code.empty()) text += " " + code;
    const auto message = gcloud::textOr(error, "message");
    return message.empty() ? text : text + ": " + message;
  }
  std::string quoted = responseBody.substr(0, kMaxQuotedBody);
  // Whatever a proxy or server sent, the text stays one line of plain ASCII.
  for (char& c : quoted) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) c = ' ';
    if (byte >= 0x80) c = '?';
  }
  return quoted.empty() ? text + " (empty response)" : text + ": " + quoted;
}

}  // namespace torvane::native::rest
