#include "app/src/features/common/failure_words.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>

#include "app/src/features/common/gcp_error_message.h"
#include "app/src/services/cli_error_cause.h"
#include "app/src/services/unwrapped_failure.h"
#include "app/src/state/accounts/gcp_error_type.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::common {
namespace {

using services::unwrappedFailure;

// The printed forms of the failures a screen may be given, each where its raw text starts.
constexpr std::array<std::string_view, 5> kPrintedStarts{
    "NativeError(", "NativeFault(", "ChannelError(", "FileSystemException: ", "Exception: "};

// The CLI's marks: its error lines and the report it prints when it crashed.
constexpr std::string_view kCliError = "ERROR: ";
constexpr std::string_view kCliCrash = "gcloud crashed (";

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string_view firstLine(std::string_view text) {
  text = trimmed(text);
  return trimmed(text.substr(0, text.find('\n')));
}

// Where the printed failure starts in the text; npos when there is none. The CLI's own text, given
// without a printed form, starts at its first error mark when the words before it are on its line.
size_t printedStart(std::string_view text) {
  size_t start = std::string_view::npos;
  for (const std::string_view mark : kPrintedStarts) start = std::min(start, text.find(mark));
  if (start != std::string_view::npos) return start;
  const size_t cli = text.find(kCliError);
  if (cli != std::string_view::npos && cli > 0 &&
      text.substr(0, cli).find('\n') == std::string_view::npos) {
    return cli;
  }
  return start;
}

bool saidByCli(std::string_view text) {
  return text.find(kCliError) != std::string_view::npos;
}

// What the CLI prints when it gave up without saying why, and what that means: a password reset
// that brought no password back.
struct UnsaidCause {
  std::string_view mark;
  const char* cause;
};
constexpr const char* kNoWindowsPassword =
    ui::N_("No Windows password came back: the VM may not be a Windows VM.");
constexpr std::array kUnsaidCauses{
    UnsaidCause{"Resetting and retrieving password for [", kNoWindowsPassword},
    UnsaidCause{"reset-windows-password returned no password", kNoWindowsPassword},
};

// Its cause when the text is one the CLI prints without one.
std::optional<std::string> unsaidCause(const std::string& text) {
  for (const UnsaidCause& unsaid : kUnsaidCauses) {
    if (text.find(unsaid.mark) != std::string::npos) return ui::tr(unsaid.cause);
  }
  return std::nullopt;
}

// Whether the text says this machine's own connection failed. "connect" alone, which sorts a
// text as a network failure, is also in what the far end refused ("failed to connect to
// backend": nothing listened on the VM's port), where the words would blame the user's network.
bool ownConnectionFailed(std::string_view text) {
  std::string lowered(text);
  std::ranges::transform(lowered, lowered.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array kOwnConnection{std::string_view("name resolution"),
                                      std::string_view("name or service not known"),
                                      std::string_view("network is unreachable"),
                                      std::string_view("no route to host"),
                                      std::string_view("timed out"),
                                      std::string_view("timeout"),
                                      std::string_view("failed to establish a new connection"),
                                      std::string_view("connection reset"),
                                      std::string_view("connection aborted"),
                                      std::string_view("max retries exceeded"),
                                      std::string_view("proxy"),
                                      std::string_view("network error"),
                                      std::string_view("offline")};
  return std::ranges::any_of(kOwnConnection, [&](std::string_view phrase) {
    return lowered.find(phrase) != std::string::npos;
  });
}

}  // namespace

std::string failureCause(const std::string& printed) {
  const std::string text = unwrappedFailure(printed);
  const state::GcpErrorType type = state::classifyGcpError(text);
  const bool network = type == state::GcpErrorType::network;
  if (type != state::GcpErrorType::unknown && (!network || ownConnectionFailed(text))) {
    return *gcpErrorMessage(type);
  }
  if (std::string message = services::cliErrorCause(text); !message.empty()) return message;
  if (text.find(kCliCrash) != std::string::npos)
    return ui::tr("The gcloud CLI stopped unexpectedly.");
  return unsaidCause(text).value_or(std::string(firstLine(text)));
}

FailureWords failureWords(const std::string& shown) {
  const size_t start = printedStart(shown);
  if (start == std::string::npos && !saidByCli(shown)) return {shown, {}};
  // A lead a holder wrote in English is translated here, where it is shown.
  const std::string lead =
      start == std::string::npos ? std::string() : ui::tr(shown.substr(0, start));
  const std::string printed = start == std::string::npos ? shown : shown.substr(start);
  std::string words = lead + failureCause(printed);
  std::string details = unwrappedFailure(printed);
  if (details == words) details.clear();
  return {std::move(words), std::move(details)};
}

}  // namespace torvane::app::features::common
