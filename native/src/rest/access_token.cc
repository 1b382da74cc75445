#include "native/src/rest/access_token.h"

#include <algorithm>
#include <chrono>

#include "native/src/cli_files/cli_answers.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/shared_cli_read.h"
#include "native/src/text/trimmed.h"

namespace torvane::native::rest {
namespace {

// It goes into a request header: printable ASCII without spaces, nothing that ends the line.
bool usableInHeader(const std::string& token) {
  return !token.empty() &&
         std::ranges::all_of(token, [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

// The CLI refreshes a kept token five minutes before it expires; one kept for longer than this
// is what it would print, and it still serves the calls of the next minutes.
constexpr std::chrono::minutes kKeptTokenGoodFor{10};

std::string readAccessToken() {
  if (auto kept = cli_files::keptAccessTokenInFiles(kKeptTokenGoodFor);
      kept && usableInHeader(kept->token)) {
    return std::move(kept->token);
  }
  const std::vector<std::string> args{"auth", "print-access-token"};
  const auto result = gcloud::runGcloud(args, std::chrono::seconds(60));
  if (!result.succeeded()) {
    throw core::NativeErrorException("Cannot get an access token from the Google Cloud CLI: " +
                                     gcloud::gcloudFailureText(args, result));
  }
  auto token = text::trimmed(result.output);
  if (!usableInHeader(token)) {
    throw core::NativeErrorException(
        "UNAUTHENTICATED: the Google Cloud CLI printed no usable access token");
  }
  return token;
}

// Never destroyed: a read may still run in the background while the process exits.
gcloud::SharedCliRead<std::string>& tokenRead() {
  static auto* read = new gcloud::SharedCliRead<std::string>(readAccessToken);
  return *read;
}

}  // namespace

std::string cliAccessToken() {
  return tokenRead().get();
}

void readAccessTokenAhead() {
  tokenRead().readAhead();
}

void forgetAccessToken() {
  tokenRead().forget();
}

}  // namespace torvane::native::rest
